/*
 * Registers four document handlers that run the same chain: settle the exchange folder, let the
 * user choose a file, then hand its path and the document's selection or waypoints to the exchange
 * function. The folder step comes first because the proposed names carry no folder. Imports change
 * the document and so refresh its views afterwards; exports do not.
 */
#include "desk/app/exchange_commands.h"

#include "desk/app/app_quilldesk.h"
#include "desk/app/map_document.h"
#include "desk/exchange/conduit_directory.h"
#include "desk/exchange/subset_file.h"
#include "desk/exchange/waypoint_file.h"

namespace quill {

namespace {

// One description and pattern pair in which the pattern serves as its own description;
// qt_name_filters would turn it into "*.dat (*.dat)".
const char dat_filter[] = "*.dat\n*.dat\n";
const char dat_extension[] = "dat";

// A file of the exchange folder chosen for writing; false when the user
// stops (no folder and no going on, or Cancel).
bool choose_export_file(app_quilldesk& app, const char* proposed, std::string& path)
{
    const quill_settings& settings = app.settings();
    // On a false answer no file dialog opens and the caller writes nothing.
    if (!check_conduit_directory(settings.pilot_dir, settings.pilot_name, app.ui()))
        return false;
    path = proposed;  // in the current folder
    return app.ui().choose_save_file(path, dat_filter, dat_extension);
}

bool choose_import_file(app_quilldesk& app, const char* proposed, std::string& path)
{
    const quill_settings& settings = app.settings();
    // Only where the dialog starts; no question when the folder is missing.
    enter_conduit_directory(settings.pilot_dir, settings.pilot_name);
    path = proposed;
    return app.ui().choose_open_file(path, dat_filter);
}

}  // namespace

// The handlers keep a reference to app, so app must live as long as they can be called. The
// document is handed in at each call and is not kept.
void register_exchange_commands(app_quilldesk& app)
{
    app.register_document_handler(cmd_export_subset, [&app](map_document& document) {
        std::string path;
        if (choose_export_file(app, subset_file_name, path))
            export_subset(path, document.doc().selection, app.ui());
    });
    app.register_document_handler(cmd_import_subset, [&app](map_document& document) {
        std::string path;
        // Leaving here on Cancel keeps the document and its views untouched.
        if (!choose_import_file(app, subset_file_name, path))
            return;
        import_subset(path, document.doc().selection, app.ui());
        // Done after the import returns, so the views draw the selection as it then stands.
        document.update_all_views();
    });
    // Same steps as the subset export, but on the waypoint list and under its own proposed file
    // name.
    app.register_document_handler(cmd_export_waypoints, [&app](map_document& document) {
        std::string path;
        if (choose_export_file(app, waypoint_file_name, path))
            export_waypoints(path, document.doc().waypoints, app.ui());
    });
    app.register_document_handler(cmd_import_waypoints, [&app](map_document& document) {
        std::string path;
        if (!choose_import_file(app, waypoint_file_name, path))
            return;
        // The document's own list is passed, so what is read goes straight into it.
        import_waypoints(path, document.doc().waypoints, app.ui());
        document.update_all_views();
    });
}

}  // namespace quill
