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

// Whether the eight characters loaded little-endian into v are all digits.
[[gnu::always_inline]] inline bool are_eight_digits(uint64_t v)
{
    const uint64_t low = v - 0x3030303030303030ull;   // below '0' sets a top bit
    const uint64_t high = v + 0x4646464646464646ull;  // above '9' sets a top bit
    return ((low | high) & 0x8080808080808080ull) == 0 && (v & 0x8080808080808080ull) == 0;
}

// The number the eight digits loaded little-endian into v spell (the first
// character is the lowest byte).
[[gnu::always_inline]] inline uint64_t eight_digits_value(uint64_t v)
{
    uint64_t d = v - 0x3030303030303030ull;
    d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFull;      // pairs
    d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFull;    // fours
    d = (d * 10000 + (d >> 32)) & 0x00000000FFFFFFFFull;  // eight
    return d;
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
        if (are_eight_digits(v)) {
            value = int64_t(eight_digits_value(v));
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

// parse_decimal of the Width (8 to 16) characters at p, as TLIDs and
// coordinates are written: when they end in eight digits and only blanks,
// a sign and digits come before those, the number is read in one go.
template <size_t Width>
[[gnu::always_inline]] inline int64_t fixed_wide_number(const char* p)
{
    static_assert(Width >= 8 && Width <= 16);
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t tail;
        std::memcpy(&tail, p + Width - 8, 8);
        if (are_eight_digits(tail)) {
            constexpr size_t head = Width - 8;
            size_t i = 0;
            while (i < head && (p[i] == ' ' || p[i] == '\t'))
                ++i;
            bool negative = false;
            if (i < head && (p[i] == '+' || p[i] == '-')) {
                negative = p[i] == '-';
                ++i;
            }
            int64_t value = 0;
            for (; i < head && p[i] >= '0' && p[i] <= '9'; ++i)
                value = value * 10 + (p[i] - '0');
            if (i == head) {
                value = value * 100000000 + int64_t(eight_digits_value(tail));
                return negative ? -value : value;
            }
        }
    }
    return parse_decimal(std::string_view(p, Width));
}

// column_number for fields of 8 to 16 columns, through fixed_wide_number
// when the record holds the field whole.
[[gnu::always_inline]] inline int64_t wide_column_number(std::string_view record, size_t first, size_t last)
{
    if (first >= 1 && last <= record.size() && last >= first) {
        const char* p = record.data() + first - 1;
        switch (last - first + 1) {
        case 8: return fixed_wide_number<8>(p);
        case 9: return fixed_wide_number<9>(p);
        case 10: return fixed_wide_number<10>(p);
        case 11: return fixed_wide_number<11>(p);
        case 12: return fixed_wide_number<12>(p);
        case 13: return fixed_wide_number<13>(p);
        case 14: return fixed_wide_number<14>(p);
        case 15: return fixed_wide_number<15>(p);
        case 16: return fixed_wide_number<16>(p);
        default: break;
        }
    }
    return column_number(record, first, last);
}

// column_number for fields of up to 4 columns that the record holds whole,
// as the state and county codes are: digits only are read directly.
[[gnu::always_inline]] inline int64_t narrow_column_number(std::string_view record, size_t first, size_t last)
{
    if (first >= 1 && last >= first && last - first < 4 && last <= record.size()) {
        int64_t value = 0;
        size_t i = first - 1;
        for (; i < last && record[i] >= '0' && record[i] <= '9'; ++i)
            value = value * 10 + (record[i] - '0');
        if (i == last)
            return value;
    }
    return column_number(record, first, last);
}

}  // namespace quill
