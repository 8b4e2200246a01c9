#pragma once
// The point lines the handheld sends when asked for all its points:
//   *<number>,<unused>,<hhmmss>,<latitude>,<longitude>\r\n
// with the local time of day and micro-degrees.
#include <string>
#include <vector>

namespace quill::gps {

// One line per breadcrumb of the trail file, in the file's order. False
// (with the reason) when the file cannot be read or holds a bad line.
bool handheld_lines_from_trail(const std::string& path, std::vector<std::string>& lines, std::string& error_text);

}  // namespace quill::gps
