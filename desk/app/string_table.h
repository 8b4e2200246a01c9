#pragma once
// The program's string table: texts by resource id (window captions,
// document strings, command prompts and tool tips).
#include <string>

namespace quill {

// The text of a string resource, or "" when there is none.
std::string load_string(int id);

}  // namespace quill
