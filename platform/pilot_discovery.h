#pragma once
// Finding the handheld's desktop folder and its active user: the folder from
// the "Pilot Desktop" settings ("Core"/"Path"), the user from users.dat in
// that folder. Messages are appended to error_text, one "\r\n" line each.
#include "platform/settings_store.h"

#include <cstdint>
#include <string>

namespace quill {

// Where the sync software keeps its settings: section "Core", value "Path";
// section "Hotsync Manager", values "Install%d".
constexpr const char* pilot_core_section = "Core";
constexpr const char* pilot_path_key = "Path";
constexpr const char* pilot_hotsync_section = "Hotsync Manager";

// Desktop program: pilot_dir becomes the stored path plus a separator. A
// store without the value counts as a key that cannot be opened.
bool find_pilot_dir(const settings_store& pilot_settings, std::string& pilot_dir, std::string& error_text);
// Desktop program: makes pilot_dir the current directory, reads users.dat
// there and sets pilot_name to the chosen user's name.
bool find_pilot_user(const std::string& pilot_dir, std::string& pilot_name, std::string& error_text);

// Installer: the directory is taken as stored, without a separator added;
// a missing value leaves it as it was.
bool find_pilot_dir_installer(const settings_store& pilot_settings, std::string& pilot_dir,
                              std::string& error_text);
// Installer: also answers the user number from the users.dat header.
bool find_pilot_user_installer(const std::string& pilot_dir, std::string& user_name, uint16_t& user_number,
                               std::string& error_text);

// The users.dat the readers above expect, for the sync stand-in and tests:
// a 17-byte header (user count at 0, user number at 13), then per user a
// first text, the name and the active flag.
struct users_dat_entry {
    std::string first_text;
    std::string name;
    bool active = false;
};
std::string build_users_dat(const users_dat_entry* entries, size_t count, uint16_t user_number);

}  // namespace quill
