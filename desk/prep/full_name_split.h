#pragma once
// The full street name of a TIGER/Line EDGES record ("S Capitol St SE") cut
// into the parts a 2000-era type 1 record keeps in separate columns.
#include <string>
#include <string_view>

namespace quill {

struct street_name_parts {
    std::string prefix_direction, name, type, suffix_direction;
};

// From the end: a direction abbreviation is the suffix direction, then a
// type as the Census abbreviates it is the type; then from the front a
// direction abbreviation is the prefix direction. Each is taken only while
// a name stays, so "N St NW" keeps "N" as its name. Full words ("East
// Capitol St") and a type in front ("Avenue A", "US Hwy 17") stay in the
// name, and so does a direction right after a spelt-out type in front
// ("Avenue N"). Words keep their spelling; runs of spaces become one.
street_name_parts split_full_name(std::string_view full_name);

}  // namespace quill
