#pragma once
// A named place with its population, in memory and as a record of
// "Points.binary".
//
// Record layout, 56 bytes, little-endian: state, county, y (latitude), x
// (longitude), population (all int32), then the name in 36 bytes padded with
// NUL. Latitude comes before longitude in the file. The places of one county
// stand together; the county index holds where each county's run starts.
#include <cstdint>
#include <string>

#include "platform/binary_file.h"
#include "common/linked_list.h"
#include "desk/mapdata/county_index_entry.h"

namespace quill {

inline constexpr char points_file_name[] = "Points.binary";
constexpr size_t place_record_size = 56;
constexpr size_t place_name_field = 36;
constexpr size_t place_name_max = 35;

class place_point : public linked_item {
public:
    int32_t state = -1;
    int32_t county = -1;
    int32_t x = 0;  // longitude
    int32_t y = 0;  // latitude
    int32_t population = 0;
    char name[place_name_field] = {};

    // Cut to 35 characters; the rest of the buffer is cleared.
    void set_name(const std::string& text);

    // Reads the next record; false, the place unchanged, when fewer than 56
    // bytes remain. The name is trimmed (see the source for the rules).
    bool read_place(binary_reader& file);
    // Writes one 56-byte record; the last name byte is always NUL.
    bool write_place(binary_writer& file) const;
};

using place_list = typed_list<place_point>;

// Empties list and reads the run of places of every county in counties whose
// places offset is set, in county order; a run ends at the first record of
// another county or at a record that cannot be read. False, with the open
// error line, only when the file cannot be opened.
bool load_places(place_list& list, const std::string& path, const county_list& counties,
                 std::string& error_text);

// Appends every place of the file whose trimmed name equals name, ignoring
// letter case, in file order. True when at least one was found; false with
// the open error line when the file cannot be opened.
bool find_places_by_name(place_list& list, const std::string& path, const std::string& name,
                         std::string& error_text);

}  // namespace quill
