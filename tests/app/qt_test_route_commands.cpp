// The trail, waypoint and route commands in the running program: enabled by
// what the document holds, each opening its dialog.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/app_fixture.h"
#include "desk/app/map_document.h"
#include "desk/routes/qt/dialog_route.h"
#include "desk/routes/qt/dialog_trail.h"
#include "desk/routes/qt/dialog_waypoints.h"

namespace quill::test {
namespace {

// Both tests call start() before they use these helpers, because doc() takes the front of the
// document list and front() on an empty list is undefined.
class route_commands_test : public app_test {
protected:
    doc_quilldesk& doc() { return app->documents().front()->doc(); }
    bool enabled(int id) { return frame().router().state_of(id).enabled; }
};

// Holds the same commands against empty lists and then against one breadcrumb and one waypoint, so
// the change in state comes from the document alone.
TEST_F(route_commands_test, enabled_by_the_documents_lists_and_open_their_dialogs)
{
    start();
    for (int id : {cmd_view_trail, cmd_file_save, cmd_file_save_as, cmd_view_waypoints, cmd_clear_waypoints,
                   cmd_route_from_waypoints, cmd_show_routes})
        EXPECT_FALSE(enabled(id)) << id;

    // Coordinates are whole millionths of a degree, latitude first: 38897700 is 38.8977 degrees
    // north.
    append_breadcrumb(doc().trail, std::make_unique<breadcrumb>(0, 38897700, -77036500));
    append_waypoint(doc().waypoints, 38897700, -77036500, "White House");
    for (int id : {cmd_view_trail, cmd_file_save, cmd_file_save_as, cmd_view_waypoints, cmd_clear_waypoints,
                   cmd_route_from_waypoints})
        EXPECT_TRUE(enabled(id)) << id;
    // A waypoint is enough to start a route, but showing routes stays disabled because none has
    // been made yet.
    EXPECT_FALSE(enabled(cmd_show_routes));

    std::string shown;
    // The handler is set before run(), since a modal dialog holds run() until it closes; the
    // handler must therefore close it itself. The text is copied out while the dialog still
    // exists.
    when_modal<dialog_trail>([&](dialog_trail* d) {
        shown = d->list()->item(0)->text().toStdString();
        d->accept();
    });
    ASSERT_TRUE(frame().run(cmd_view_trail));
    EXPECT_NE(shown.find("38897700 -77036500"), std::string::npos) << shown;

    when_modal<dialog_waypoints>([&](dialog_waypoints* d) {
        shown = d->list()->item(0)->text().toStdString();
        d->accept();
    });
    ASSERT_TRUE(frame().run(cmd_view_waypoints));
    EXPECT_EQ(shown, "1 38897700 -77036500 White House");

    // The empty map has no street: the leg has nothing to snap to.
    when_modal<dialog_route>([&](dialog_route* d) {
        // The separator lets one comparison cover both labels: a bare "|" means that each is
        // empty.
        shown = d->step_label()->text().toStdString() + "|" + d->snap_label()->text().toStdString();
        d->reject();
    });
    ASSERT_TRUE(frame().run(cmd_route_from_waypoints));
    EXPECT_EQ(shown, "|");
}

// A trail edited in its dialog and written with Save As, then Save.
TEST_F(route_commands_test, trail_edited_then_saved_as_and_saved)
{
    start();
    // The three latitudes end in 700, 701 and 702, so each breadcrumb can be recognised later in
    // the written file.
    for (int i = 0; i < 3; ++i)
        append_breadcrumb(doc().trail, std::make_unique<breadcrumb>(914000000 + 60 * i, 38897700 + i, -77036500));
    when_modal<dialog_trail>([](dialog_trail* d) {
        QListWidget* list = d->list();
        // An item view takes mouse events on its viewport, and visualItemRect() answers in
        // viewport coordinates. Row 1 is the middle breadcrumb, 38897701.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(d->delete_button(), Qt::LeftButton);
        d->accept();
    });
    ASSERT_TRUE(frame().run(cmd_view_trail));
    ASSERT_EQ(doc().trail.count(), 2);

    const std::string path = dir.file("walk.csv");
    when_modal<QFileDialog>([path](QFileDialog* d) {
        d->selectFile(QString::fromStdString(path));
        // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(frame().run(cmd_file_save_as));
    std::string bytes = read_file_bytes(path);
    // A record takes 50 bytes with its line end, so two remaining breadcrumbs give 100.
    EXPECT_EQ(bytes.size(), 2 * 50u);
    EXPECT_NE(bytes.find(",  38897700, -77036500,     0\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(",  38897702, -77036500,     0\r\n"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("38897701"), std::string::npos) << bytes;

    // Save writes to the same file without asking.
    append_breadcrumb(doc().trail, std::make_unique<breadcrumb>(914000600, 38897800, -77036500));
    ASSERT_TRUE(frame().run(cmd_file_save));
    bytes = read_file_bytes(path);
    // 150 bytes shows the file was rewritten whole; appending three records to the old two would
    // give 250.
    EXPECT_EQ(bytes.size(), 3 * 50u);
    EXPECT_NE(bytes.find(",  38897800, -77036500,     0\r\n"), std::string::npos) << bytes;
}

}  // namespace
}  // namespace quill::test
