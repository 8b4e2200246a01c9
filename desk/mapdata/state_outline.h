#pragma once
// A state outline polygon, in memory and as a record of the outline files
// ("States Low Detail.binary", "States High Detail.binary").
//
// Record layout, little-endian: state (int32), point count N (int32), then N
// points of int32 x (longitude), int32 y (latitude). Bounds are not stored.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/binary_file.h"
#include "common/geo_types.h"
#include "common/linked_list.h"
#include "desk/mapdata/county_index_entry.h"

namespace quill {

inline constexpr char states_low_detail_file_name[] = "States Low Detail.binary";
inline constexpr char states_high_detail_file_name[] = "States High Detail.binary";
constexpr size_t state_outline_head_size = 8;
// The outlines of all states come to thousands (the bundled map's to 1134);
// a file of more is damaged, and is refused before its records, each an
// allocation, take many times the memory of the file.
constexpr int max_state_outlines = 1 << 20;

enum class outline_read {
    ok,
    end_of_file,  // no bytes left where a record would start
    damaged,      // an error line was added
};

class state_outline : public linked_item {
public:
    int32_t state = 0;
    std::vector<geo_point> points;
    int32_t min_x = empty_box_min, min_y = empty_box_min;
    int32_t max_x = empty_box_max, max_y = empty_box_max;

    int32_t point_count() const { return int32_t(points.size()); }

    // State 0, no points, empty bounds.
    void reset();
    void copy_from(const state_outline& other);
    // Appends other's points after these and widens the bounds by other's;
    // false, leaving this outline as it was, when memory runs out.
    bool merge(const state_outline& other);
    void compute_bounds();

    // Reads the record at the reader's position; a damaged or cut record (a
    // state code that is not one of the map's 1..78 included) appends one
    // error line and leaves the outline reset.
    outline_read read(binary_reader& file, std::string& error_text);
    bool write_state_outline(binary_writer& file) const;
};

using state_outline_list = typed_list<state_outline>;

// Empties list and reads every record in file order. False when the file
// cannot be opened or a record is damaged; the records before it stay. A
// file of more than max_state_outlines records is refused whole (the list
// left empty).
bool load_state_outlines(state_outline_list& list, const std::string& path, std::string& error_text);

}  // namespace quill
