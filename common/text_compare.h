#pragma once
// Comparing the names of the map files: single-byte texts whose letter case
// is folded for the ASCII letters only, so a result never depends on the
// user's locale or on how a byte above 127 would be read; and the fields of
// the files they come from, without the blanks that pad them.
#include <string>
#include <string_view>

namespace quill {

inline char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The text with A-Z folded to a-z.
std::string ascii_lowered(std::string_view text);

// Equal byte for byte once A-Z are folded to a-z.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// <0, 0 or >0 as a sorts before, with or after b once A-Z are folded
// (bytes compared as unsigned).
int compare_ignoring_ascii_case(std::string_view a, std::string_view b);

// The text without the spaces and tabs around it.
inline std::string_view trim_blanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace quill
