#pragma once
// Fields of the fixed-column text records that the preparation readers take
// in: 1-based inclusive columns, numbers as signed decimals.
#include <charconv>
#include <cstdint>
#include <string_view>

namespace quill {

// Columns first..last of a record, cut to what the record holds.
inline std::string_view column_text(std::string_view record, size_t first, size_t last)
{
    if (first < 1 || first > record.size() || last < first)
        return {};
    const size_t end = last < record.size() ? last : record.size();
    return record.substr(first - 1, end - first + 1);
}

// A signed decimal read from the start of a field (leading blanks and tabs
// skipped, then an optional sign and digits); a field that does not start
// with a number gives 0.
inline int64_t parse_decimal(std::string_view field)
{
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    const bool negative = i < field.size() && field[i] == '-';
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        ++i;
    // Fields are a few digits wide: more than 18 are not read, so the value
    // always fits. Unsigned, so that a second sign is not taken.
    const std::string_view digits = field.substr(i, 18);
    uint64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return negative ? -int64_t(value) : int64_t(value);
}

inline int64_t column_number(std::string_view record, size_t first, size_t last)
{
    return parse_decimal(column_text(record, first, last));
}

}  // namespace quill
