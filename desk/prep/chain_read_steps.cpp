/*
 * Turns one chain's fields into a record of its own and formats the texts of a read. The functions
 * share no state, and the texts are built with std::to_chars in stack buffers.
 */
#include "desk/prep/chain_read_steps.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace quill {

// Without printf: it may be due for many chains.
void report_fips_missing(std::string& report, int32_t tlid)
{
    // The longest int32_t, -2147483648, takes 11 characters, so the conversion always fits.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, long(tlid)).ptr;
    report.append("County FIPS missing: TLID=").append(digits, end).append("\r\n");
}

std::unique_ptr<tiger_record> make_chain_record(const chain_fields& f)
{
    auto record = std::make_unique<tiger_record>();
    record->segments.push_back({f.tlid, 2, false});
    record->take_fields_of(f);
    // From goes first and to last: the join cases compare first and last nodes, so this order
    // decides how the chain joins.
    record->nodes.assign({f.from, f.to});
    // compute_bounds over the two nodes.
    record->min_x = std::min(f.from.x, f.to.x);
    record->max_x = std::max(f.from.x, f.to.x);
    record->min_y = std::min(f.from.y, f.to.y);
    record->max_y = std::max(f.from.y, f.to.y);
    return record;
}

// Without printf, as it is due so often.
std::string read_status(long read, long kept, long combined)
{
    // The labels take 21 characters and three 64-bit values at most 20 each, 81 in all.
    char text[96];
    char* p = text;
    auto put = [&p](const char* label, long value, int width) {
        const size_t n = std::strlen(label);
        std::memcpy(p, label, n);
        p += n;
        char digits[24];
        const int length = int(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
        // Pads on the left: 500 at width 12 gets nine blanks. A longer value is not cut.
        for (int i = length; i < width; ++i)
            *p++ = ' ';
        std::memcpy(p, digits, size_t(length));
        p += length;
    };
    put("read=", read, 12);
    put(" kept=", kept, 12);
    put(" combined=", combined, 0);
    return std::string(text, p);
}

}  // namespace quill
