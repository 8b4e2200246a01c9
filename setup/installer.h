#pragma once
// The work of the installer, free of any window: finding the handheld's
// desktop folder and user, and the installation itself (the conduit into
// the desktop folder, the user's exchange folder "qm", the handheld
// application into the user's Install folder, the install flag).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/settings_store.h"

namespace quill {

inline constexpr char prc_file_name[] = "Quillmap.prc";
// The conduit library as this platform names it.
#ifdef _WIN32
inline constexpr char conduit_file_name[] = "QuillCond.dll";
#else
inline constexpr char conduit_file_name[] = "libQuillCond.so";
#endif

// The installer's phases: before the checks, ready to install, errors shown.
constexpr int phase_start = 0;
constexpr int phase_ready = 1;
constexpr int phase_errors = 7;

struct installer_state {
    installer_state();

    std::string prc_name = prc_file_name;
    std::string source_dir;  // the installer's own folder, ending in the separator
    std::string pilot_dir;   // the desktop software's folder, as its settings hold it
    std::string user_name;
    std::string user_dir;    // the user's exchange folder as shown
    uint16_t user_number = 0;
    int phase = phase_start;

    // The step texts of the dialog.
    std::string go_text() const;
};

// Finds the desktop folder and the active user; on success user_dir is set
// and the phase is phase_ready, otherwise error_text says why.
bool check_installation(const settings_store& pilot_settings, installer_state& state, std::string& error_text);

// Sets "Install<n>" of the sync software's "Hotsync Manager" settings to 1;
// false when the value cannot be written.
using install_flag_writer = std::function<bool(const std::string& key)>;

// The installation. Each file is copied under a temporary name beside its
// target and renamed over it, so a copy that fails leaves no part of a file
// behind. A failing step stops the rest; what the steps before it did stays
// done. The flag is set only after both files are in place.
bool run_installation(const installer_state& state, const install_flag_writer& set_flag, std::string& error_text);

// Copies source over target through the one file replacement (replacing_file).
bool copy_whole_file(const std::string& source, const std::string& target);

}  // namespace quill
