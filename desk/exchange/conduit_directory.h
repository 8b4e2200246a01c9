#pragma once
// The exchange directory of the handheld user: the desktop program writes
// Place.dat and waypoint.dat there, and the conduit loads them at the next
// sync.
#include <string>

#include "common/user_interaction.h"

namespace quill {

extern const char conduit_directory_question[];

// pilot_dir (ending in the separator) + pilot_name + "/qm".
std::string conduit_directory(const std::string& pilot_dir, const std::string& pilot_name);

// Makes the exchange directory the current directory; false when it cannot.
// A user name that is not one plain path component is never entered.
bool enter_conduit_directory(const std::string& pilot_dir, const std::string& pilot_name);

// Enters the exchange directory and checks that it is the current directory
// now. When it is not, asks whether to go on anyway (the file dialogs then
// start wherever the current directory is). Answers whether to go on.
bool check_conduit_directory(const std::string& pilot_dir, const std::string& pilot_name, user_interaction& ui);

}  // namespace quill
