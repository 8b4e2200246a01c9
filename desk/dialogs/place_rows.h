#pragma once
// Find City and Cities in View: the search of the places file by name, the
// rows that list places, and the area that View City shows.
#include <string>
#include <vector>

#include "common/geo_types.h"
#include "desk/mapdata/place_point.h"

namespace quill {

constexpr int32_t city_view_half_side = 25000;  // micro-degrees

// Empties results, then appends every place of data_dir + "Points.binary"
// whose name equals text (letter case ignored for ASCII letters), in file
// order. A file that cannot be read finds nothing.
bool find_cities(const std::string& data_dir, const std::string& text, place_list& results);

// "%s, %s": the name and its state's name (empty for a code without one).
std::string found_city_row(const place_point& place);
std::vector<std::string> found_city_rows(const place_list& places);

// 25,000 micro-degrees on each side of the place (kept inside the range of
// coordinates for a place of a damaged file).
geo_box city_view_box(const place_point& place);

// Cities in View: "%s\t\t%ld" with name and population, sorted by the text
// with letter case ignored for ASCII letters.
std::vector<std::string> cities_in_view_rows(const place_list& places);

}  // namespace quill
