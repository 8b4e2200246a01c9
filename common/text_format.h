#pragma once
// printf-style formatting into std::string, for the system's fixed message texts.
#include <string>

namespace quill {

#if defined(__GNUC__)
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
#else
std::string format_text(const char* format, ...);
#endif

}  // namespace quill
