#pragma once
// The program's side of the serial link: the monitor windows of the
// documents and the Serial Configuration command.
#include "common/command_ids.h"

namespace quill {

class app_quilldesk;

// Gives the application its monitor view.
void register_serial_link(app_quilldesk& app);

// Serial Configuration: enabled while no document receives from the port.
command_state serial_configuration_state(app_quilldesk& app);
void run_serial_configuration(app_quilldesk& app);

}  // namespace quill
