// The trail, waypoint and route commands in the running program: enabled by
// what the document holds, each opening its dialog.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>

#include "app/app_fixture.h"
#include "desk/app/map_document.h"
#include "desk/routes/qt/dialog_route.h"
#include "desk/routes/qt/dialog_trail.h"
#include "desk/routes/qt/dialog_waypoints.h"

namespace quill::test {
namespace {

class route_commands_test : public app_test {
protected:
    doc_quilldesk& doc() { return app->documents().front()->doc(); }
    bool enabled(int id) { return frame().router().state_of(id).enabled; }
};

TEST_F(route_commands_test, enabled_by_the_documents_lists_and_open_their_dialogs)
{
    start();
    for (int id : {cmd_view_trail, cmd_file_save, cmd_file_save_as, cmd_view_waypoints, cmd_clear_waypoints,
                   cmd_route_from_waypoints, cmd_show_routes})
        EXPECT_FALSE(enabled(id)) << id;

    append_breadcrumb(doc().trail, std::make_unique<breadcrumb>(0, 38897700, -77036500));
    append_waypoint(doc().waypoints, 38897700, -77036500, "White House");
    for (int id : {cmd_view_trail, cmd_file_save, cmd_file_save_as, cmd_view_waypoints, cmd_clear_waypoints,
                   cmd_route_from_waypoints})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(cmd_show_routes));

    std::string shown;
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
        shown = d->step_label()->text().toStdString() + "|" + d->snap_label()->text().toStdString();
        d->reject();
    });
    ASSERT_TRUE(frame().run(cmd_route_from_waypoints));
    EXPECT_EQ(shown, "|");
}

}  // namespace
}  // namespace quill::test
