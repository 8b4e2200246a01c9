#pragma once
// Builds expected record bytes field by field, so tests state a file layout
// independently of the writers under test.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace quill::test {

inline std::string le32(std::initializer_list<int64_t> values)
{
    std::string out;
    for (int64_t v : values) {
        const uint32_t u = uint32_t(v);
        for (int shift = 0; shift < 32; shift += 8)
            out += char((u >> shift) & 0xFF);
    }
    return out;
}

// A fixed-size text field: the text, then NUL up to size.
inline std::string padded(const std::string& text, size_t size)
{
    std::string out = text;
    out.resize(size, '\0');
    return out;
}

}  // namespace quill::test
