// Find Address in the program on the bundled map: the menu opens the
// dialog, View moves the map window to the match and marks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/app_fixture.h"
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
    }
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
    // The window's layout settles first, as it has before a user can ask.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    QApplication::processEvents();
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

}  // namespace
}  // namespace quill
