/*
 * Reads an ordinal into a number first and spells it afterwards, so that words and figures end in
 * the same form. read_ordinal tries the first word as figures, then as one written word, and only
 * then the first two words together. Zero means "no ordinal" in all the helpers, which works
 * because no ordinal read here has the value 0.
 */
#include "desk/address/ordinal_words.h"

#include <charconv>

#include "common/text_compare.h"

namespace quill {

namespace {

// Indexed by value: the ordinals written as one word, 1 to 19.
constexpr std::string_view small_ordinals[] = {
    "",        "first",      "second",     "third",      "fourth",       "fifth",     "sixth",
    "seventh", "eighth",     "ninth",      "tenth",      "eleventh",     "twelfth",   "thirteenth",
    "fourteenth", "fifteenth", "sixteenth", "seventeenth", "eighteenth", "nineteenth",
};
// Indexed by value / 10, from 2.
constexpr std::string_view tens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
constexpr std::string_view tens_ordinals[] = {"",          "",          "twentieth", "thirtieth", "fortieth",
                                              "fiftieth",  "sixtieth",  "seventieth", "eightieth", "ninetieth"};

// The search starts at first to pass over the empty entries at the front of the tables, which an
// empty word would otherwise equal.
template <size_t N>
int index_in(const std::string_view (&table)[N], std::string_view word, int first)
{
    for (int i = first; i < int(N); ++i)
        if (equal_ignoring_ascii_case(word, table[i]))
            return i;
    return 0;
}

int unit_ordinal(std::string_view word)  // 1..9, or 0
{
    const int value = index_in(small_ordinals, word, 1);
    // Ten to nineteen are refused as units, so "twenty-eleventh" is no ordinal.
    return value <= 9 ? value : 0;
}

// 1..99 for an ordinal in words written as one word ("twenty-first"
// included); 0 otherwise.
int ordinal_in_words(std::string_view word)
{
    if (const int value = index_in(small_ordinals, word, 1))
        return value;
    if (const int ten = index_in(tens_ordinals, word, 2))
        return 10 * ten;
    const size_t hyphen = word.find('-');
    if (hyphen == std::string_view::npos)
        return 0;
    // "twenty-first" gives 2 and 1, so 21. Both halves must be found: "twenty-" leaves an empty
    // unit, which yields 0.
    const int ten = index_in(tens, word.substr(0, hyphen), 2);
    const int unit = unit_ordinal(word.substr(hyphen + 1));
    return ten && unit ? 10 * ten + unit : 0;
}

// The value of figures followed by an ordinal suffix in any case, the
// old "2d" and "3d" and a wrong suffix ("21th") included; 0 otherwise.
long ordinal_in_figures(std::string_view word)
{
    long value = 0;
    // Parsing stops at the first character that is no figure, leaving "st" of "21st" as the
    // suffix. A bare "21" leaves nothing and is no ordinal; a number too large for long is an
    // error and gives 0 as well.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || value <= 0)
        return 0;
    const std::string_view suffix = word.substr(size_t(end - word.data()));
    for (std::string_view known : {"st", "nd", "rd", "th", "d"})
        if (equal_ignoring_ascii_case(suffix, known))
            return value;
    return 0;
}

std::string_view suffix_of(long value)
{
    // The teens come before the last figure is looked at: 112 is "112th", though 2 alone would
    // give "nd".
    if (value % 100 >= 11 && value % 100 <= 13)
        return "th";
    switch (value % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
    }
}

}  // namespace

size_t read_ordinal(std::span<const std::string_view> words, std::string& form)
{
    if (words.empty())
        return 0;
    size_t taken = 1;
    long value = ordinal_in_figures(words[0]);
    if (!value)
        value = ordinal_in_words(words[0]);
    // The pair is tried only when the first word is no ordinal itself, so "twentieth first" takes
    // one word and leaves the second to the caller.
    if (!value && words.size() >= 2) {
        const int ten = index_in(tens, words[0], 2);
        const int unit = unit_ordinal(words[1]);
        if (ten && unit) {
            value = 10 * ten + unit;
            taken = 2;
        }
    }
    if (!value)
        return 0;
    // The suffix is made anew from the value, which turns "2d" into "2nd" and "21th" into "21st".
    form = std::to_string(value);
    form += suffix_of(value);
    return taken;
}

}  // namespace quill
