#include "platform/text_encodings.h"

#include <cerrno>

#include <iconv.h>

namespace quill {

bool single_byte_code_points(const char* name, std::array<int32_t, 256>& code_points)
{
    const iconv_t to_utf32 = iconv_open("UTF-32LE", name);
    if (to_utf32 == iconv_t(-1))
        return false;
    bool single_byte = true;
    for (int b = 0; b < 256 && single_byte; ++b) {
        iconv(to_utf32, nullptr, nullptr, nullptr, nullptr);  // the initial state
        char in = char(b);
        unsigned char out[8];
        char* in_at = &in;
        char* out_at = reinterpret_cast<char*>(out);
        size_t in_left = 1, out_left = sizeof out;
        if (iconv(to_utf32, &in_at, &in_left, &out_at, &out_left) == size_t(-1)) {
            code_points[size_t(b)] = -1;
            single_byte = errno == EILSEQ;  // a byte that starts a longer character: not single-byte
            continue;
        }
        if (sizeof out - out_left != 4) {
            single_byte = false;  // a byte of no character, or of several: a stateful set
            continue;
        }
        code_points[size_t(b)] = int32_t(out[0] | out[1] << 8 | out[2] << 16 | uint32_t(out[3]) << 24);
    }
    iconv_close(to_utf32);
    return single_byte;
}

}  // namespace quill
