/*
 * Ties each find and list command to a modal dialog run on the document the command was given.
 * Each handler is stored in the application's table under its command id, builds its dialog on the
 * stack, and reads the outcome after exec returns. The handlers differ mainly in when they redraw:
 * some after OK, some whenever the dialog reports a change, one every time and some not at all.
 */
#include "desk/app/dialog_commands.h"

#include "desk/app/CMainFrame.h"
#include "desk/app/app_quilldesk.h"
#include "desk/app/map_document.h"
#include "desk/dialogs/qt/dialog_cities.h"
#include "desk/dialogs/qt/dialog_find_address.h"
#include "desk/dialogs/qt/dialog_find_city.h"
#include "desk/dialogs/qt/dialog_find_street.h"
#include "desk/dialogs/qt/dialog_index_list.h"
#include "desk/dialogs/qt/dialog_selection_list.h"
#include "desk/dialogs/qt/dialog_state.h"
#include "desk/dialogs/qt/dialog_street_list.h"
#include "desk/display/qt/view_quilldesk.h"

namespace quill {

// The handlers hold app by reference, which is sound because app itself owns the table they are
// stored in.
void register_dialog_commands(app_quilldesk& app)
{
    // A dialog that added streets redraws the map however it was closed, so
    // the map never hides a selection that was made.
    app.register_document_handler(cmd_find_street, [&app](map_document& document) {
        dialog_find_street dialog(app.main_frame(), document.doc(), app.settings().last_street_search, app.ui());
        if (dialog.exec() == QDialog::Accepted || dialog.added())
            document.update_all_views();
    });
    app.register_document_handler(cmd_find_address, [&app](map_document& document) {
        dialog_find_address dialog(app.main_frame(), document.doc(), document.map_view(), app.addresses(),
                                   app.settings().last_address_search);
        dialog.exec();
        // The result of exec is not used here: changed() alone decides, so a change is drawn even
        // after Cancel.
        if (dialog.changed())
            document.update_all_views();
    });
    app.register_document_handler(cmd_find_city, [&app](map_document& document) {
        dialog_find_city dialog(app.main_frame(), document.doc(), app.ui());
        if (dialog.exec() == QDialog::Accepted)
            document.update_all_views();
    });
    app.register_document_handler(cmd_street_list, [&app](map_document& document) {
        dialog_street_list dialog(app.main_frame(), document.doc(), app.ui());
        if (dialog.exec() == QDialog::Accepted || dialog.added())
            document.update_all_views();
    });
    app.register_document_handler(cmd_selection_list, [&app](map_document& document) {
        dialog_selection_list dialog(app.main_frame(), document.doc().selection, app.ui());
        dialog.exec();
        document.update_all_views();  // the changes stay after OK and Cancel alike
    });
    app.register_document_handler(cmd_city_list, [&app](map_document& document) {
        // Nothing is redrawn afterwards, and the result of exec is ignored.
        dialog_cities dialog(app.main_frame(), document.doc().places);
        dialog.exec();
    });
    app.register_document_handler(cmd_state, [&app](map_document& document) {
        dialog_state dialog(app.main_frame(), document.doc());
        // picked_state is read only after OK, once the dialog has closed; after Cancel show_state
        // is not called.
        if (dialog.exec() == QDialog::Accepted)
            document.doc().show_state(document.doc().picked_state);
    });
    app.register_document_handler(cmd_index_range_streets, [&app](map_document& document) {
        const view_quilldesk* view = document.map_view();
        // A document may have no map view, and the dialog is then given a scale of 0.0.
        dialog_index_list dialog(app.main_frame(), document.doc(), view ? double(view->geometry().m_scale) : 0.0);
        dialog.exec();
    });
}

}  // namespace quill
