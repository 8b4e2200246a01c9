/*
 * Finds the desktop folder and its user, then installs in a fixed order: conduit, exchange folder,
 * handheld application, install flag. check_installation must succeed first, because
 * run_installation builds its target paths from the folder and user name it puts in the state. The
 * first failing step appends its message to error_text and ends the run.
 */
#include "setup/installer.h"

#include <filesystem>
#include <system_error>

#include "common/file_path.h"
#include "common/text_format.h"
#include "platform/install_paths.h"
#include "platform/pilot_discovery.h"
#include "platform/replacing_file.h"

namespace quill {

namespace fs = std::filesystem;

namespace {

const std::string separator(1, native_separator);

}  // namespace

// user_dir is built from pilot_dir, which works because pilot_dir is declared before it.
// "Username" stands in the path until a user is found.
installer_state::installer_state()
    : pilot_dir(default_pilot_dir() + separator), user_dir(pilot_dir + "Username" + separator + "qm" + separator)
{
}

std::string installer_state::go_text() const
{
    return format_text("Click Go to install %s and %s from directory %s.", prc_name.c_str(), conduit_file_name,
                       source_dir.c_str());
}

bool check_installation(const settings_store& pilot_settings, installer_state& state, std::string& error_text)
{
    // The user is looked for only once the folder is found, since that search starts from
    // pilot_dir.
    const bool found = find_pilot_dir_installer(pilot_settings, state.pilot_dir, error_text) &&
                       find_pilot_user_installer(state.pilot_dir, state.user_name, state.user_number, error_text);
    if (!found)
        return false;
    // For display; run_installation puts its own path together.
    state.user_dir = state.pilot_dir + separator + state.user_name + separator + "qm";
    state.phase = phase_ready;
    return true;
}

bool copy_whole_file(const std::string& source, const std::string& target)
{
    std::string why;
    return copy_file_into_place(source, target, why);
}

bool run_installation(const installer_state& state, const install_flag_writer& set_flag, std::string& error_text)
{
    // source_dir brings its own separator: "/inst/" gives "/inst/" plus the file name, while
    // without it the two names would run together.
    const std::string conduit_source = state.source_dir + conduit_file_name;
    if (!copy_whole_file(conduit_source, state.pilot_dir + separator + conduit_file_name)) {
        error_text += format_text("Unable to copy file %s to location %s.\r\n", conduit_source.c_str(),
                                  state.pilot_dir.c_str());
        return false;
    }

    // One level: the user's own folder must be there already.
    const std::string exchange = state.pilot_dir + separator + state.user_name + separator + "qm" + separator;
    std::error_code error;
    // A folder that already exists is no error, so installing again works. The is_directory test
    // then confirms that a folder is really there.
    fs::create_directory(exchange, error);
    if (error || !fs::is_directory(exchange, error)) {
        error_text += "Unable to create directory: " + exchange + "\r\n";
        return false;
    }

    const std::string prc_source = state.source_dir + state.prc_name;
    const std::string install_dir = state.pilot_dir + separator + state.user_name + separator + "Install";
    if (!copy_whole_file(prc_source, install_dir + separator + state.prc_name)) {
        error_text +=
            format_text("Unable to copy file %s to location %s.\r\n", prc_source.c_str(), install_dir.c_str());
        // The handheld application is not part of this installer's own files
        // everywhere; say so plainly when that is the reason.
        if (!fs::is_regular_file(prc_source, error))
            error_text += "The handheld application " + state.prc_name + " is not beside the installer in " +
                          state.source_dir + "; the conduit is installed, copy " + state.prc_name +
                          " into the Install folder by hand.\r\n";
        return false;
    }

    // User number 7 gives the key "Install7".
    if (!set_flag(format_text("Install%d", int(state.user_number)))) {
        error_text += "Unable to access registry key for hotsync manager.\r\n";
        return false;
    }
    return true;
}

}  // namespace quill
