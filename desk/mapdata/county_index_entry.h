#pragma once
// One county of the county index: its box and where its records start in
// each data file.
#include <cstdint>

#include "common/geo_types.h"
#include "common/linked_list.h"

namespace quill {

// Slot 0 is "Points.binary"; slots 1..7 are the layer files TigerA1..TigerA7.
constexpr int data_file_count = 8;
constexpr int32_t no_offset = -1;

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

    void copy_from(const county_index_entry& other);
};

using county_list = typed_list<county_index_entry>;

}  // namespace quill
