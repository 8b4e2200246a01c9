#pragma once
// Reading the exchange text files: lines of a bounded length and decimal
// fields.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace quill {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using text_file = std::unique_ptr<std::FILE, file_closer>;

// Opens an existing file for reading; null when it cannot be opened or is a
// folder (which stdio would open and then read as empty).
text_file open_for_reading(const std::string& path);

// Reads one line (up to "\n", a "\r" before it dropped) and keeps at most
// max_chars characters of it; the rest of a longer line is skipped. False at
// the end of the file when no character was left.
bool read_text_line(std::FILE* file, size_t max_chars, std::string& line);

// A decimal number at the start of text after any white space: sign and
// digits. False when no digit follows or it does not fit 32 bits; used
// tells how many characters were taken.
bool parse_decimal(std::string_view text, int32_t& value, size_t* used = nullptr);

// The fixed-column field first..last (1-based, inclusive) as a decimal
// number; 0 when it does not convert or the line is shorter.
int32_t fixed_field(std::string_view line, size_t first, size_t last);

}  // namespace quill
