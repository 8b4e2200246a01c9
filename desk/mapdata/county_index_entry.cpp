/*
 * Converts one county entry to and from its 56-byte index record. Reading and writing go through
 * decode and encode, which must agree on every byte position.
 */
#include "desk/mapdata/county_index_entry.h"

#include <algorithm>

#include "common/byte_order.h"

namespace quill {

// Copies the data fields and leaves the linked_item base alone, so an entry already in a list
// keeps its place there.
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

void county_index_entry::encode(unsigned char* record) const
{
    // File order, not member order: max x comes before min y.
    const int32_t fields[6] = {state, county, min_x, max_x, min_y, max_y};
    for (int i = 0; i < 6; ++i)
        put_le32(record + 4 * i, uint32_t(fields[i]));
    for (int i = 0; i < data_file_count; ++i)
        put_le32(record + 24 + 4 * i, uint32_t(offsets[i]));
}

void county_index_entry::decode(const unsigned char* record)
{
    state = get_le32s(record);
    county = get_le32s(record + 4);
    min_x = get_le32s(record + 8);
    max_x = get_le32s(record + 12);
    min_y = get_le32s(record + 16);
    max_y = get_le32s(record + 20);
    // The six fields fill bytes 0 to 23, so slot 3 starts at 24 + 4 * 3 = 36 and slot 7 ends at
    // 56. Codes are not checked here; has_valid_codes does that.
    for (int i = 0; i < data_file_count; ++i)
        offsets[i] = get_le32s(record + 24 + 4 * i);
}

bool county_index_entry::read(binary_reader& file)
{
    const unsigned char* record = file.take(county_record_size);
    if (!record)
        return false;
    decode(record);
    return true;
}

bool county_index_entry::write(binary_writer& file) const
{
    unsigned char record[county_record_size];
    encode(record);
    return file.write(record, sizeof record);
}

}  // namespace quill
