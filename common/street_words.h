#pragma once
// The words of US street names: the eight directions and the street types
// with the postal standard abbreviation, the full word and the other
// spellings in use. Splitting the Census names and normalising a typed
// address both read this one table; lookups fold A-Z only.
#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace quill {

struct direction_word {
    std::string_view abbreviation;  // "NW"
    std::string_view full;          // "Northwest"
};

struct street_type_word {
    std::string_view abbreviation;  // the postal standard: "Pkwy"
    std::string_view full;          // "Parkway"
    // How the 2000-era Census files write the type where that is not the
    // standard ("Pky"); empty elsewhere.
    std::string_view census_2000;
    // Every other spelling; the places left over are empty.
    std::array<std::string_view, 6> variants;
};

std::span<const direction_word> direction_words();
std::span<const street_type_word> street_type_words();

// The row holding word in any of its spellings, case ignored; nullptr when
// no row does. Punctuation is not taken off: "St." is no spelling.
const direction_word* find_direction(std::string_view word);
const street_type_word* find_street_type(std::string_view word);

// Whether word is a direction's abbreviation ("nw"), not its full word.
bool is_direction_abbreviation(std::string_view word);

// The standard abbreviation of any spelling ("avenue", "Av" -> "Ave"), or
// empty when the word is none.
std::string_view standard_direction(std::string_view word);
std::string_view standard_street_type(std::string_view word);

// The words of a name: the runs of characters between spaces.
std::vector<std::string_view> name_words(std::string_view text);

}  // namespace quill
