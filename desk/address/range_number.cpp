/*
 * Matches a typed house number against one address range and expresses the result as a number
 * between two ends, the terms house_point works in. Plain ranges are compared as numbers; ranges
 * with a flag set, or typed numbers without a value, are compared by their text. nearest_range_end
 * measures how far a number is from the closer numeric end.
 */
#include "desk/address/range_number.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "common/text_compare.h"
#include "desk/address/house_point.h"

namespace quill {

namespace {

std::optional<int32_t> whole_number(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be figures: "12A" stops early and is refused. from_chars accepts a minus
    // sign, so that is ruled out separately, which also refuses "12--34" as a hyphenated number.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || text[0] == '-')
        return std::nullopt;
    return value;
}

struct hyphenated {
    int32_t a, b;
};

// "A-B": figures, one hyphen, figures.
std::optional<hyphenated> read_hyphenated(std::string_view text)
{
    const size_t hyphen = text.find('-');
    if (hyphen == std::string_view::npos)
        return std::nullopt;
    const auto a = whole_number(text.substr(0, hyphen));
    const auto b = whole_number(text.substr(hyphen + 1));
    if (!a || !b)
        return std::nullopt;
    return hyphenated{*a, *b};
}

}  // namespace

std::optional<range_spot> spot_in_range(const address_table& table, const address_range& range,
                                        std::string_view typed, std::optional<int32_t> value)
{
    if (value && (range.flags & address_range::all_flags) == 0) {
        if (number_in_range(*value, int32_t(range.from), int32_t(range.to)))
            return range_spot{int32_t(range.from), int32_t(range.to), *value};
        return std::nullopt;
    }
    const std::string from = table.from_text(range), to = table.to_text(range);
    // Text has no position of its own, so the range becomes 0 to 1 and the matching end is 0 or 1,
    // the start or the finish of the chain.
    if (equal_ignoring_ascii_case(typed, from))
        return range_spot{0, 1, 0};
    if (equal_ignoring_ascii_case(typed, to))
        return range_spot{0, 1, 1};
    const auto wanted = read_hyphenated(typed);
    const auto low = read_hyphenated(from), high = read_hyphenated(to);
    // "12-34" lies in "12-20" to "12-40": the first parts agree, and 34 is within 20 to 40 and
    // even like both ends. The second parts then serve as the range.
    if (wanted && low && high && low->a == wanted->a && high->a == wanted->a &&
        number_in_range(wanted->b, low->b, high->b))
        return range_spot{low->b, high->b, wanted->b};
    return std::nullopt;
}

std::optional<nearest_end> nearest_range_end(const address_range& range, int32_t value)
{
    std::optional<nearest_end> best;
    const auto consider = [&](bool is_text, uint32_t end, int32_t number) {
        if (is_text)
            return;
        // Taken in 64 bits, as the ends are unsigned and the value signed. For 120 in 100 to 198
        // the distances are 20 and 78, so the from end wins; on a tie it stays. Two text ends give
        // no result.
        const int64_t distance = std::abs(int64_t(end) - value);
        if (!best || distance < best->distance)
            best = nearest_end{{0, 1, number}, distance};
    };
    consider(range.flags & address_range::from_is_text, range.from, 0);
    consider(range.flags & address_range::to_is_text, range.to, 1);
    return best;
}

std::optional<int32_t> leading_number(std::string_view typed)
{
    size_t digits = 0;
    while (digits < typed.size() && typed[digits] >= '0' && typed[digits] <= '9')
        ++digits;
    // "221-B" gives 221. A text that starts with no figure passes an empty piece on and gets
    // nothing, as does a number beyond 32 bits.
    return whole_number(typed.substr(0, digits));
}

}  // namespace quill
