#pragma once
// The program's string table: texts by resource id (window captions,
// document strings, command prompts and tool tips).
#include <string>

namespace quill {

// The text of a string resource, or "" when there is none.
std::string load_string(int id);

// A command's string is its status-line prompt, then after "\n" its tool tip.
std::string command_prompt(int id);
std::string command_tip(int id);

}  // namespace quill
