#include "desk/prep/full_name_split.h"

#include "common/street_words.h"
#include "common/text_compare.h"

namespace quill {

namespace {

// The Census abbreviates the types it writes after a name: the standard
// abbreviation, or in the 2000-era files their own; a full word or another
// spelling is part of the name.
bool is_census_type(std::string_view word)
{
    const street_type_word* row = find_street_type(word);
    return row && (equal_ignoring_ascii_case(word, row->abbreviation) ||
                   (!row->census_2000.empty() && equal_ignoring_ascii_case(word, row->census_2000)));
}

// The types the Census writes in front of a name are spelled out: "Avenue
// N" and "W Avenue N" are avenues called N, not avenues with a direction.
bool is_type_in_front(std::string_view word)
{
    return find_street_type(word) && !is_census_type(word);
}

}  // namespace

street_name_parts split_full_name(std::string_view full_name)
{
    const std::vector<std::string_view> words = name_words(full_name);
    street_name_parts parts;
    // The name is words[first, last).
    size_t first = 0, last = words.size();
    if (last - first > 1 && is_direction_abbreviation(words[last - 1])) {
        const size_t name_start = is_direction_abbreviation(words[first]) ? first + 1 : first;
        if (!(last - 1 - name_start == 1 && is_type_in_front(words[name_start])))
            parts.suffix_direction = words[--last];
    }
    if (last - first > 1 && is_census_type(words[last - 1]))
        parts.type = words[--last];
    if (last - first > 1 && is_direction_abbreviation(words[first]))
        parts.prefix_direction = words[first++];
    for (size_t i = first; i < last; ++i) {
        if (i > first)
            parts.name += ' ';
        parts.name += words[i];
    }
    return parts;
}

}  // namespace quill
