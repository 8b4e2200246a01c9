#include "desk/mapdata/county_index_entry.h"

#include <algorithm>

namespace quill {

void county_index_entry::copy_from(const county_index_entry& other)
{
    state = other.state;
    county = other.county;
    min_x = other.min_x;
    min_y = other.min_y;
    max_x = other.max_x;
    max_y = other.max_y;
    std::copy(std::begin(other.offsets), std::end(other.offsets), std::begin(offsets));
}

}  // namespace quill
