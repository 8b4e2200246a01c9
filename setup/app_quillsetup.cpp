/*
 * Connects the installer's parts: the dialog works on this object's state, reads the sync
 * software's settings, and receives write_install_flag as the callback for its installation step.
 */
#include "setup/app_quillsetup.h"

#include "platform/pilot_discovery.h"
#include "platform/qt/qsettings_store.h"
#include "setup/dialog_installer.h"

namespace quill {

bool write_install_flag(const std::string& key)
{
    qsettings_store settings(pilot_settings_organisation, pilot_settings_application);
    settings.set_int(pilot_hotsync_section, key, 1);
    return settings.flush();
}

app_quillsetup::app_quillsetup(std::string source_dir)
{
    state.source_dir = std::move(source_dir);
}

int app_quillsetup::run()
{
    qsettings_store pilot_settings(pilot_settings_organisation, pilot_settings_application);
    dialog_installer dialog(state, pilot_settings, write_install_flag);
    dialog.initialise();
    dialog.exec();
    // The status is 0 even when the installation failed.
    return 0;
}

}  // namespace quill
