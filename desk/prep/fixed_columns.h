#pragma once
// Fields of the fixed-column text records that the preparation readers take
// in: 1-based inclusive columns, numbers as signed decimals.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quill {

// Columns first..last of a record, cut to what the record holds.
[[gnu::always_inline]] inline std::string_view column_text(std::string_view record, size_t first, size_t last)
{
    if (first < 1 || first > record.size() || last < first)
        return {};
    const size_t end = last < record.size() ? last : record.size();
    return record.substr(first - 1, end - first + 1);
}

// A signed decimal read from the start of a field (leading blanks and tabs
// skipped, then an optional sign and digits); a field that does not start
// with a number gives 0.
[[gnu::always_inline]] inline int64_t parse_decimal(std::string_view field)
{
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    int64_t value = 0;
    int digits = 0;
    // Coordinates and TLIDs hold runs of eight digits and more: take eight
    // at once when all eight are digits, else go on one by one.
    if (std::endian::native == std::endian::little && field.size() - i >= 8) {
        uint64_t v;
        std::memcpy(&v, field.data() + i, 8);
        const uint64_t low = v - 0x3030303030303030ull;   // below '0' sets a top bit
        const uint64_t high = v + 0x4646464646464646ull;  // above '9' sets a top bit
        if (((low | high) & 0x8080808080808080ull) == 0 && (v & 0x8080808080808080ull) == 0) {
            // Little-endian: the first character is the lowest byte.
            uint64_t d = low;
            d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFull;      // pairs
            d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFull;    // fours
            d = (d * 10000 + (d >> 32)) & 0x00000000FFFFFFFFull;  // eight
            value = int64_t(d);
            i += 8;
            digits = 8;
        }
    }
    // Fields are at most a few digits wide; stop growing long before overflow.
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9' && digits < 18; ++i, ++digits)
        value = value * 10 + (field[i] - '0');
    return negative ? -value : value;
}

[[gnu::always_inline]] inline int64_t column_number(std::string_view record, size_t first, size_t last)
{
    return parse_decimal(column_text(record, first, last));
}

}  // namespace quill
