#pragma once
// The installer program: its own folder is where the conduit and the
// handheld application are taken from; it shows the installer's dialog and
// ends when the dialog closes.
#include <string>

#include "setup/installer.h"

namespace quill {

// "Install<n>" = 1 (an integer) in the sync software's own settings
// ("U.S. Robotics" / "Pilot Desktop", section "Hotsync Manager"); false when
// the settings cannot be written.
bool write_install_flag(const std::string& key);

class app_quillsetup {
public:
    // source_dir: the folder of the installer's files, ending in the separator.
    explicit app_quillsetup(std::string source_dir);

    // Shows the dialog until it closes; answers the program's exit status.
    int run();

    installer_state state;
};

}  // namespace quill
