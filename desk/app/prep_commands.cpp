/*
 * Binds the commands that prepare map data to handlers kept by the application. Each handler
 * passes the data its step needs, such as the document's counties or the data folder, to the
 * preparation code together with app.ui(). The handlers capture the application by reference, so
 * it must outlive them, and they read its folders only when a command runs, so a folder changed in
 * the Configuration sheet applies to the next run without registering again.
 */
#include "desk/app/prep_commands.h"

#include "desk/app/app_quilldesk.h"
#include "desk/app/map_document.h"
#include "desk/prep/boundary_processing.h"
#include "desk/prep/index_builder.h"
#include "desk/prep/place_processing.h"
#include "desk/prep/tiger_import.h"

namespace quill {

namespace {

void register_import(app_quilldesk& app, int id, tiger_import_kind kind)
{
    // kind is captured by value because this function has returned long before the command runs; a
    // reference to the parameter would dangle by then.
    app.register_document_handler(id, [&app, kind](map_document& document) {
        // The import works in the document's loaded street lists and leaves
        // them empty; the windows show that until the next load.
        command_import_tiger_county(kind, app.settings().tiger_dir, document.doc().layers, app.ui());
        document.update_all_views();
    });
}

}  // namespace

void register_prep_commands(app_quilldesk& app)
{
    register_import(app, cmd_import_tiger_county, tiger_import_kind::one_file);
    register_import(app, cmd_import_tiger_directory, tiger_import_kind::all_in_directory);
    register_import(app, cmd_import_tiger_append_directory, tiger_import_kind::append_all_in_directory);

    app.register_document_handler(cmd_get_points, [&app](map_document& document) {
        command_get_points(document.doc().counties, app.settings().data_dir, app.ui());
    });
    app.register_document_handler(cmd_build_indices, [&app](map_document& document) {
        build_indices(document.doc().counties, app.settings().tiger_dir, app.settings().data_dir, app.ui());
    });
    app.register_document_handler(cmd_export_county_indices, [&app](map_document& document) {
        command_export_county_indices(document.doc().counties, app.ui());
    });
    app.register_document_handler(cmd_process_state_boundaries, [&app](map_document&) {
        command_process_state_boundaries(app.settings().data_dir, app.ui());
    });
    app.register_document_handler(cmd_process_county_boundaries, [&app](map_document& document) {
        command_process_county_boundaries(document.doc().counties, app.ui());
    });
}

}  // namespace quill
