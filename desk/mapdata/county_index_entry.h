#pragma once
// One county of the county index: its box and where its records start in
// each data file.
//
// "County.index" record, 56 bytes, all int32 little-endian: state, county,
// min x, max x, min y, max y (note the box order), then the eight offsets.
#include <cstdint>

#include "platform/binary_file.h"
#include "common/geo_types.h"
#include "common/linked_list.h"

namespace quill {

// Slot 0 is "Points.binary"; slots 1..7 are the layer files TigerA1..TigerA7.
constexpr int data_file_count = 8;
constexpr int points_file_slot = 0;
constexpr int32_t no_offset = -1;
constexpr size_t county_record_size = 56;

class county_index_entry : public linked_item {
public:
    int32_t state = 0;
    int32_t county = 0;
    int32_t min_x = empty_box_min;
    int32_t min_y = empty_box_min;
    int32_t max_x = empty_box_max;
    int32_t max_y = empty_box_max;
    int32_t offsets[data_file_count] = {no_offset, no_offset, no_offset, no_offset,
                                        no_offset, no_offset, no_offset, no_offset};

    // State codes of the map run to 78 and county codes have three digits.
    static constexpr int32_t max_state_code = 78;
    static constexpr int32_t max_county_code = 999;

    // Whether a record with these codes is of this county. County codes
    // repeat from state to state, so both must be equal; a county's run in
    // a data file ends at its first record of which this is false.
    bool is_county(int32_t state_code, int32_t county_code) const
    {
        return state == state_code && county == county_code;
    }

    void copy_from(const county_index_entry& other);

    // Inclusive on every edge.
    bool contains(int32_t x, int32_t y) const { return x >= min_x && x <= max_x && y >= min_y && y <= max_y; }
    bool overlaps(const geo_box& box) const { return boxes_overlap(box, min_x, min_y, max_x, max_y); }

    // The 56-byte record; reading fails (entry unchanged) when fewer remain.
    bool read(binary_reader& file);
    bool write(binary_writer& file) const;
    void encode(unsigned char* record) const;
    void decode(const unsigned char* record);
};

using county_list = typed_list<county_index_entry>;

// An index holds one entry per county: at most one for each code pair of
// states 0..78 (0 for data without a county) and counties 0..999.
constexpr int64_t max_county_index_entries =
    int64_t(county_index_entry::max_state_code + 1) * (county_index_entry::max_county_code + 1);

}  // namespace quill
