/*
 * Runs the installer dialog on the program's installer_state and the sync software's per-user
 * settings, handing it write_install_flag as the callback that stores an install key.
 */
#include "setup/app_quillsetup.h"

#include <QSettings>

#include "platform/pilot_discovery.h"
#include "platform/qt/qsettings_store.h"
#include "setup/dialog_installer.h"

namespace quill {

bool write_install_flag(const std::string& key)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "U.S. Robotics", "Pilot Desktop");
    if (!settings.isWritable())
        return false;
    settings.setValue(QString::fromStdString(std::string(pilot_hotsync_section) + "/" + key), 1);
    // setValue may only hold the value in memory; sync writes it out, so the status read after it
    // covers the write as well.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

app_quillsetup::app_quillsetup(std::string source_dir)
{
    state.source_dir = std::move(source_dir);
}

int app_quillsetup::run()
{
    qsettings_store pilot_settings("U.S. Robotics", "Pilot Desktop");
    dialog_installer dialog(state, pilot_settings, write_install_flag);
    dialog.initialise();
    dialog.exec();
    return 0;
}

}  // namespace quill
