#pragma once
// Reading an address as a user types it ("1600 Pennsylvania Ave NW,
// Washington, DC 20500") into the parts a search looks up, and the key a
// typed street and a street of the map files are compared by.
//
// Case, periods and runs of spaces do not matter. From the end: a country
// as the last comma group is passed over, a five-digit number is the ZIP,
// a state code or name before it the state. A comma ends the street, and a
// unit word with its number ("Apt 2", "# 5") ends it before that. Without
// a comma the words decide: the first street type after the first word
// ends the street, with the numbers and the direction right after it ("US
// Hwy 17 N"), unless another type follows it ("Old Mill Rd"). What is left
// after the street and the unit is the city.
//
// What the words cannot tell apart without commas:
// - a street without a type word and the city after it: "100 Broadway
//   Seattle WA" reads the street "Broadway Seattle";
// - a type inside a name: "100 Rock Creek and Potomac Pkwy NW" reads the
//   street "Rock Crk" in the city "and Potomac Pkwy NW";
// - a direction after the type and a city that starts with one: "100 Main
//   St South Hill VA" reads "Main St S" in the city "Hill";
// - a city and a state of the same name: "100 Main St Washington" (and
//   "100 Main St, Washington") is in the state of Washington;
// - the codes that are street words too (CT Ct, KY Ky, MT Mt, NE, PR Pr):
//   the last word is the state only when a comma stands before it, or when
//   the word before it is no street type or direction and a type lies
//   further back ("100 Oak Ct" is a court, "100 Oak Ct Hartford CT" is in
//   Connecticut, "100 Main St NE" is north-east, "Omaha NE" in Nebraska);
// - a road numbered with five figures at the end: "Co Rd 10000" gives the
//   ZIP 10000;
// - a fraction right after the house number belongs to it: "123 1/2 Main
//   St", but "100 13 1/2 St NW" is the street "13 1/2 St NW".
// House numbers that start with a letter (the grid numbers "N6W23001") are
// not read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

struct parsed_address {
    std::string house_number;             // as typed: "1600", "221-B", "12-34", "123 1/2"
    std::optional<int32_t> house_value;   // when the number is figures alone
    // The street: directions and type as their postal abbreviations ("NW",
    // "Ave"), the name's words as typed with ordinals as figures ("16th").
    // Compare streets by street_key: where a word goes among the parts is
    // a guess the key does not depend on.
    std::string prefix_direction, name, type, suffix_direction;
    std::string unit;                     // "Apt 2": read so it is not taken for a name, not searched
    std::string city;
    std::string state;                    // the postal code: "DC"
    std::string zip;                      // five figures; the +4 of ZIP+4 dropped
    // Why the text cannot be searched, in words for the user; empty when it
    // can. With a problem the other parts are not to be used.
    std::string problem;

    bool searchable() const { return problem.empty(); }
};

// The text is UTF-8; the parts come back in Latin-1, as the map's names are.
parsed_address parse_address(std::string_view text);

// The normal form of a street name's parts: every word in lower case, each
// direction and type as its postal abbreviation wherever it stands, each
// ordinal as figures, the parts in order with one space between words.
// "Pennsylvania" "Ave" "NW" -> "pennsylvania ave nw"; "16th" "St" "NW" and
// "" "sixteenth" "street" "northwest" -> "16th st nw"; "" "East Capitol"
// "St" "" and "E" "Capitol" "St" "" -> "e capitol st". The parts are words
// separated by spaces, as the map files and parse_address give them.
std::string street_key(std::string_view prefix_direction, std::string_view name, std::string_view type,
                       std::string_view suffix_direction);

}  // namespace quill
