/*
 * Supplies the application with monitor views for its documents and runs the Serial Configuration
 * command. Both depend on which document is attached to the port.
 */
#include "desk/app/serial_link_commands.h"

#include "desk/app/CMainFrame.h"
#include "desk/app/app_quilldesk.h"
#include "desk/app/map_document.h"
#include "desk/app/window_help.h"
#include "desk/serial/qt/dialog_serial_configuration.h"
#include "desk/serial/qt/view_serial_port.h"
#include "platform/serial_device_list.h"

namespace quill {

void register_serial_link(app_quilldesk& app)
{
    // The lambda holds app by reference, so app must outlive the factory. The view is made without
    // a parent, so the caller has to take it over.
    app.set_monitor_view_factory([&app](map_document& document) -> QWidget* {
        // The handheld's points go into the document's trail.
        auto* view = new view_serial_port(app.serial(), document.doc(), app.ui());
        // A monitor opened again while its document receives goes on ticking.
        if (app.serial().attached() == &document.doc())
            view->start_timer();
        return view;
    });
}

command_state serial_configuration_state(app_quilldesk& app)
{
    // One attached document, whichever it is, disables the command.
    return {true, app.serial().attached() == nullptr, false};
}

void run_serial_configuration(app_quilldesk& app)
{
    dialog_serial_configuration dialog(app.serial(), list_serial_devices(), app.main_frame());
    // The dialog lives on the stack, so this connection ends with it.
    QObject::connect(&dialog, &dialog_serial_configuration::help_requested, &app,
                     [&app] { app.help_window()->show_topic("gps"); });
    dialog.exec();
}

}  // namespace quill
