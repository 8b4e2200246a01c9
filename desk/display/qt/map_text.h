#pragma once
// Texts of the map files on screen and back. Names in the map files are
// 8-bit; comments typed in the program may be UTF-8.
#include <QString>
#include <string>

namespace quill {

// Valid UTF-8 is read as UTF-8, anything else as Latin-1.
QString map_text(const std::string& text);

// A typed text as the map files hold names: Latin-1 when every character
// has a Latin-1 byte, else UTF-8.
std::string map_bytes(const QString& text);

}  // namespace quill
