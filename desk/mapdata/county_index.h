#pragma once
// "County.index": the counties that have map data, with their boxes and the
// offsets of their record runs, and the lookups on the loaded list.
#include <cstdint>
#include <string>

#include "common/geo_types.h"
#include "common/user_interaction.h"
#include "desk/mapdata/county_index_entry.h"

namespace quill {

inline constexpr char county_index_file_name[] = "County.index";

// Empties list and reads every whole 56-byte record of the file in order (a
// short tail is not a record). False, with the open error line, when the
// file cannot be opened, and with a line naming the file as damaged when it
// holds more records than a map has counties (max_county_index_entries).
bool load_county_index(county_list& list, const std::string& path, std::string& error_text);

// Replaces the file with one record per entry in list order and shows
// "Indices written %ld" through ui. Answers the number written: 0 when the
// file could not be written, and the earlier file is then left as it was.
long save_county_index(const county_list& list, const std::string& path, user_interaction& ui);

// The first entry with both codes equal, or null.
county_index_entry* find_county(const county_list& list, int32_t state, int32_t county);

// The first entry of the state, other than a whole-state entry (county 0),
// whose box holds the point (edges included), or null. Latitude first.
county_index_entry* find_county_at(const county_list& list, int32_t state, int32_t y, int32_t x);

// Appends a copy of every entry whose box overlaps box (touching counts) to
// out, in list order; answers how many.
int match_counties(const county_list& list, const geo_box& box, county_list& out);

}  // namespace quill
