// The map window in the running program: streets chosen with the mouse go
// out with Export Subset, become waypoints, grow into a corridor; the status
// bar shows the results and the position; the right button opens the map's
// context menu over either pane.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QContextMenuEvent>
#include <QLabel>
#include <QTest>

#include "app/app_fixture.h"
#include "desk/app/map_document.h"
#include "desk/app/window_split.h"
#include "desk/display/qt/shift_key.h"
#include "desk/display/qt/view_overall.h"
#include "desk/display/qt/view_quilldesk.h"
#include "display/map_window_fixture.h"

namespace quill::test {
namespace {

class map_window_program : public app_test {
protected:
    void SetUp() override
    {
        app_test::SetUp();
        write_small_map(dir);
        store.set_text("Settings", "PilotDir", dir.dir() + "pilot/");
        store.set_text("Settings", "PilotName", "Ann");
        const geo_box box = small_map_box();
        store.set_text("View", "Left", std::to_string(box.left));
        store.set_text("View", "Top", std::to_string(box.top));
        store.set_text("View", "Right", std::to_string(box.right));
        store.set_text("View", "Bottom", std::to_string(box.bottom));
        std::filesystem::create_directories(dir.dir() + "pilot/Ann/qm/");
        start();
        settle();
    }
    doc_quilldesk& doc() { return app->documents().front()->doc(); }
    window_split& window() { return *qobject_cast<window_split*>(frame().active_child()); }
    view_quilldesk& map() { return *window().map_pane(); }
    QPoint device(int32_t x, int32_t y) { return {map().to_device_x(x), map().to_device_y(y)}; }
};

TEST_F(map_window_program, clicked_streets_go_out_as_the_subset)
{
    ASSERT_FALSE(doc().layers[3].empty());
    // Mid-block on A St, then Shift on B St.
    QTest::mouseMove(&map(), device(map_x0 + 2000, map_y0));
    EXPECT_EQ(frame().status_pane(1)->text(), "Lat:38.89  Long:-77.05");
    QTest::mouseClick(&map(), Qt::LeftButton, {}, device(map_x0 + 2000, map_y0));
    QTest::mouseClick(&map(), Qt::LeftButton, Qt::ShiftModifier, device(map_x0 + 2000, map_y0 + 2000));
    EXPECT_EQ(frame().status_pane(0)->text(), "Added B St from layer 4.");
    EXPECT_EQ(doc().selection_count(), 2);

    when_modal<QFileDialog>([](QFileDialog* d) {
        d->selectFile(d->directory().filePath("Place.dat"));
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(frame().run(cmd_export_subset));
    const std::string place = read_file_bytes(dir.dir() + "pilot/Ann/qm/Place.dat");
    EXPECT_NE(place.find("A St"), std::string::npos);
    EXPECT_NE(place.find("B St"), std::string::npos);

    ASSERT_TRUE(frame().run(cmd_convert_selection));
    EXPECT_FALSE(doc().waypoints.empty());
    ASSERT_TRUE(frame().run(cmd_clear_waypoints));
    EXPECT_TRUE(doc().waypoints.empty());

    // The streets meeting A St and B St at their nodes join the selection.
    ASSERT_TRUE(frame().run(cmd_corridor_expansion));
    EXPECT_GT(doc().selection_count(), 2);
}

TEST_F(map_window_program, right_button_opens_the_context_menu_over_either_pane)
{
    for (QWidget* pane : {static_cast<QWidget*>(window().map_pane()), static_cast<QWidget*>(window().overview_pane())})
        for (auto reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
            QContextMenuEvent event(reason, QPoint(40, 40), pane->mapToGlobal(QPoint(40, 40)));
            QApplication::sendEvent(pane, &event);
            QMenu* menu = frame().context_menu();
            EXPECT_TRUE(menu->isVisible());
            menu->hide();
            settle();
        }
}

TEST_F(map_window_program, grab_subset_command_arms_the_map_and_shift_makes_it_add)
{
    // No Shift left over from an earlier test's events.
    QTest::keyRelease(&map(), Qt::Key_Shift);
    shift_down_or_pressed();
    ASSERT_TRUE(frame().run(cmd_grab_subset));
    EXPECT_EQ(map().m_toolMode, tool_grab);
    frame().run(cmd_select);
    // A tap of Shift just before the command counts.
    QTest::keyPress(&map(), Qt::Key_Shift);
    QTest::keyRelease(&map(), Qt::Key_Shift);
    ASSERT_TRUE(frame().run(cmd_grab_subset));
    EXPECT_EQ(map().m_toolMode, tool_grab_add);
}

}  // namespace
}  // namespace quill::test
