/*
 * Registers the handlers that open the trail, waypoint and route dialogs on the document a command
 * is aimed at. Each dialog lives on its handler's stack and runs to its end in exec(), so a redraw
 * after it shows the finished changes. The main window and ui() are asked for when the command
 * runs, not at registration.
 */
#include "desk/app/route_commands.h"

#include "desk/app/CMainFrame.h"
#include "desk/app/app_quilldesk.h"
#include "desk/app/map_document.h"
#include "desk/routes/qt/dialog_route.h"
#include "desk/routes/qt/dialog_trail.h"
#include "desk/routes/qt/dialog_waypoints.h"

namespace quill {

void register_route_commands(app_quilldesk& app)
{
    // The map windows show the trail, the waypoints and the selection, so
    // each dialog that may have changed them redraws them when it closes.
    app.register_document_handler(cmd_view_trail, [&app](map_document& document) {
        dialog_trail dialog(app.main_frame(), document.doc().trail, app.ui());
        dialog.exec();
        document.update_all_views();
    });
    app.register_document_handler(cmd_view_waypoints, [&app](map_document& document) {
        dialog_waypoints dialog(app.main_frame(), document.doc().waypoints, app.ui());
        dialog.exec();
        document.update_all_views();
    });
    app.register_document_handler(cmd_route_from_waypoints, [&app](map_document& document) {
        dialog_route dialog(app.main_frame(), document.doc(), app.ui());
        dialog.exec();
        document.update_all_views();
    });
    app.register_document_handler(cmd_show_routes, [&app](map_document& document) {
        dialog_route dialog(app.main_frame(), document.doc(), app.ui(), true);
        const bool ok = dialog.exec() == QDialog::Accepted;
        // A dialog closed without OK may still have changed the document, so both are tested; only
        // a cancel without changes skips the redraw.
        if (ok || dialog.changed_document())
            document.update_all_views();
    });
}

}  // namespace quill
