#pragma once
// What a map file holds, as text for a user: which file it is follows from
// its name.
#include <string>

namespace quill {

// Appends the description to text; false when the file cannot be read or
// its kind is unknown (a line says why).
bool describe_map_file(const std::string& path, std::string& text);

}  // namespace quill
