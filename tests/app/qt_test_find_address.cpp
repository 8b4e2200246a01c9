// Find Address in the program on the bundled map: the menu opens the
// dialog, View moves the map window to the match and marks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/app_fixture.h"
#include "desk/address/address_file.h"
#include "desk/app/map_document.h"
#include "desk/dialogs/qt/dialog_find_address.h"
#include "desk/display/qt/view_quilldesk.h"

namespace quill {
namespace {

using test::menu_action;
using test::when_modal;

class find_address_program : public test::app_test {
protected:
    void start_on(const std::string& street_dir)
    {
        store.set_text("Settings", "BinaryDataDir", QUILL_BUNDLED_MAP);
        store.set_text("Settings", "BinaryTigerDir", street_dir);
        start();
        document = app->documents().front();
        // The window's layout settles first, as it has before a user can ask.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
        QApplication::processEvents();
    }
    // The map window's first pane, with the White House in the middle.
    view_quilldesk& show_white_house()
    {
        view_quilldesk* view = document->map_view();
        document->doc().load_view(box_around(white_house, 400, view->geometry().m_drawRect), nullptr);
        document->update_all_views();
        QApplication::processEvents();
        return *view;
    }
    QPoint device(const view_quilldesk& view, geo_point p) { return {view.to_device_x(p.x), view.to_device_y(p.y)}; }

    static constexpr geo_point white_house{-77037369, 38898629};
    map_document* document = nullptr;
};

TEST_F(find_address_program, view_moves_the_map_window_to_the_white_house_and_marks_it)
{
    start_on(QUILL_BUNDLED_MAP);
    QMenu* edit = popup("&Edit");
    ASSERT_NE(edit, nullptr);
    QAction* item = menu_action(edit, cmd_find_address);
    ASSERT_NE(item, nullptr);
    frame().update_menu(edit);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(frame().status_pane(0)->text(), "Ready");

    geo_point found{};
    when_modal<dialog_find_address>([&](dialog_find_address* d) {
        QTest::keyClicks(d->address_edit(), "1600 Pennsylvania Ave NW");
        d->find_button()->click();
        if (!d->m_matches.empty())
            found = d->m_matches[0].point;
        d->view_button()->click();
        d->close_button()->click();
    });
    item->trigger();
    QApplication::processEvents();
    ASSERT_NE(found, geo_point{});
    EXPECT_EQ(app->settings().last_address_search, "1600 Pennsylvania Ave NW");

    view_quilldesk* view = document->map_view();
    ASSERT_NE(view, nullptr);
    const QImage& picture = view->picture();
    // The window trims the box to its shape about the same centre.
    const QPoint at(view->to_device_x(found.x), view->to_device_y(found.y));
    EXPECT_NEAR(at.x(), picture.width() / 2, 3);
    EXPECT_NEAR(at.y(), picture.height() / 2, 3);
    // The marker's red dot at the point.
    const QColor middle = picture.pixelColor(at);
    EXPECT_GT(middle.red(), 180) << middle.name().toStdString();
    EXPECT_LT(middle.green(), 60) << middle.name().toStdString();
    // Street level: about 400 m across the window's narrower way.
    const geo_box& box = document->doc().view_box;
    const double metres_x = (box.right - box.left) * 0.111195 * std::cos(found.y * 1e-6 * 3.14159265 / 180);
    const double metres_y = (box.top - box.bottom) * 0.111195;
    EXPECT_NEAR(std::min(metres_x, metres_y), 420, 25);
}

TEST_F(find_address_program, the_status_bar_shows_the_address_under_the_mouse)
{
    start_on(QUILL_BUNDLED_MAP);
    view_quilldesk& view = show_white_house();
    EXPECT_FALSE(frame().address_pane()->isVisible());  // the mouse has not moved yet
    QTest::mouseMove(&view, device(view, white_house));
    EXPECT_EQ(frame().status_pane(1)->text(), "Lat:38.90  Long:-77.04");
    EXPECT_EQ(frame().address_pane()->text(), "about 1600 Pennsylvania Ave NW, 20502");
    EXPECT_TRUE(frame().address_pane()->isVisible());

    // Across the avenue: the odd numbers' side.
    QTest::mouseMove(&view, device(view, {white_house.x, white_house.y + 250}));
    EXPECT_EQ(frame().address_pane()->text(), "about 1601 Pennsylvania Ave NW, 20006");
    // The South Lawn, 190 m from any street, has none.
    QTest::mouseMove(&view, device(view, {-77036500, 38897000}));
    EXPECT_FALSE(frame().address_pane()->isVisible());
}

TEST_F(find_address_program, a_map_without_its_table_shows_no_address_and_find_address_says_why)
{
    // The bundled map's files, its address table left out.
    test::temp_dir map;
    for (const auto& entry : std::filesystem::directory_iterator(QUILL_BUNDLED_MAP))
        if (entry.path().filename() != address_file_name)
            std::filesystem::copy_file(entry.path(), map.path() / entry.path().filename());
    start_on(map.dir());
    view_quilldesk& view = show_white_house();
    ASSERT_FALSE(document->doc().layers[3].empty());  // the streets are there
    QTest::mouseMove(&view, device(view, white_house));
    EXPECT_EQ(frame().status_pane(1)->text(), "Lat:38.90  Long:-77.04");
    EXPECT_FALSE(frame().address_pane()->isVisible());
    EXPECT_TRUE(frame().address_pane()->text().isEmpty());

    QString reason;
    when_modal<dialog_find_address>([&](dialog_find_address* d) {
        d->address_edit()->setText("1600 Pennsylvania Ave NW");
        d->find_button()->click();
        reason = d->reason_label()->text();
        d->close_button()->click();
    });
    EXPECT_TRUE(frame().run(cmd_find_address));
    EXPECT_EQ(reason, no_address_table_text);
}

}  // namespace
}  // namespace quill
