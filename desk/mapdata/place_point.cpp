#include "desk/mapdata/place_point.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/byte_order.h"
#include "common/text_compare.h"

namespace quill {

namespace {
const char open_error_text[] = "Error, unable to open point binary file ";
}  // namespace

void place_point::set_name(const std::string& text)
{
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text.data(), std::min(text.size(), place_name_max));
}

bool place_point::read_place(binary_reader& file)
{
    const unsigned char* record = file.take(place_record_size);
    if (!record)
        return false;
    state = get_le32s(record);
    county = get_le32s(record + 4);
    y = get_le32s(record + 8);
    x = get_le32s(record + 12);
    population = get_le32s(record + 16);

    // The name ends at its first NUL. A field without any NUL (never written
    // by the program) is taken whole, all 36 bytes, before trimming; what
    // still exceeds 35 characters after trimming loses its last character,
    // so the name always fits its buffer with its terminator.
    const char* field = reinterpret_cast<const char*>(record + 20);
    size_t end = 0;
    while (end < place_name_field && field[end] != '\0')
        ++end;
    size_t begin = 0;
    while (begin < end && (field[begin] == ' ' || field[begin] == '\t'))
        ++begin;
    while (end > begin && (field[end - 1] == ' ' || field[end - 1] == '\n'))
        --end;
    if (end - begin > place_name_max) {
        end = begin + place_name_max;
        while (end > begin && (field[end - 1] == ' ' || field[end - 1] == '\n'))
            --end;
    }
    std::memset(name, 0, sizeof name);
    std::memcpy(name, field + begin, end - begin);
    return true;
}

bool place_point::write_place(binary_writer& file) const
{
    unsigned char record[place_record_size];
    put_le32(record, uint32_t(state));
    put_le32(record + 4, uint32_t(county));
    put_le32(record + 8, uint32_t(y));
    put_le32(record + 12, uint32_t(x));
    put_le32(record + 16, uint32_t(population));
    std::memcpy(record + 20, name, place_name_field);
    record[place_record_size - 1] = 0;  // readers rely on a terminator
    return file.write(record, sizeof record);
}

bool load_places(place_list& list, const std::string& path, const county_list& counties,
                 std::string& error_text)
{
    list.clear();
    binary_reader file;
    if (!file.open(path)) {
        error_text += open_error_text + path + "\r\n";
        return false;
    }
    place_point* tail = nullptr;
    auto place = std::make_unique<place_point>();
    for (const county_index_entry& entry : counties) {
        const int32_t offset = entry.offsets[points_file_slot];
        // Only -1 means "no places"; any other negative offset is damage and
        // cannot be sought either.
        if (offset == no_offset || !file.seek(offset))
            continue;
        while (place->read_place(file)) {
            if (!entry.is_county(place->state, place->county))
                break;  // the next county's run starts here
            tail = list.insert_after(std::move(place), tail);
            place = std::make_unique<place_point>();
        }
    }
    return true;
}

bool find_places_by_name(place_list& list, const std::string& path, const std::string& name,
                         std::string& error_text)
{
    // The whole file is read once, in chunks: a national places file is
    // never held in memory.
    binary_reader file;
    if (!file.open_buffered(path)) {
        error_text += open_error_text + path + "\r\n";
        return false;
    }
    bool found = false;
    place_point* tail = list.last();
    auto place = std::make_unique<place_point>();
    while (place->read_place(file)) {
        if (!equal_ignoring_ascii_case(place->name, name))
            continue;
        tail = list.insert_after(std::move(place), tail);
        place = std::make_unique<place_point>();
        found = true;
    }
    return found;
}

}  // namespace quill
