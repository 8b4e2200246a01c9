#pragma once
// The character sets the system knows, for readers of files that name
// theirs (XML documents do in their declaration). POSIX iconv here.
#include <array>
#include <cstdint>

namespace quill {

// The Unicode code point of each byte of a single-byte character set (such
// as windows-1252 or KOI8-R), by its name; -1 for a byte it does not use.
// False when the system does not know the set or it is not single-byte.
bool single_byte_code_points(const char* name, std::array<int32_t, 256>& code_points);

}  // namespace quill
