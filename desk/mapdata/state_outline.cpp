/*
 * Keeps state outlines as point lists with a bounding box, and reads and writes them as a head of
 * state and point count followed by x, y pairs. The box is not stored: read works it out again
 * from the points. Loading calls read until the file ends or a record is refused, and read tells
 * the two apart so that a damaged file is not taken for a complete one.
 */
#include "desk/mapdata/state_outline.h"

#include <algorithm>
#include <memory>
#include <new>

#include "common/byte_order.h"
#include "common/text_format.h"

namespace quill {

namespace {
const char no_memory_text[] = "Error, no memory for binary points\r\n";
const char points_error_text[] = "Error, unable to read points\r\n";
}  // namespace

void state_outline::reset()
{
    state = 0;
    // Swapping with a fresh vector lets go of the old buffer; clear would keep its capacity.
    std::vector<geo_point>().swap(points);
    // The empty box is inside out, so the first point compared sets all four edges.
    min_x = min_y = empty_box_min;
    max_x = max_y = empty_box_max;
}

void state_outline::copy_from(const state_outline& other)
{
    if (&other == this)
        return;
    state = other.state;
    points = other.points;
    min_x = other.min_x;
    min_y = other.min_y;
    max_x = other.max_x;
    max_y = other.max_y;
}

// Appends the other outline's points and keeps this one's state code. The joined vector is built
// apart and then swapped in, so a failed reserve leaves the outline unchanged, and merging an
// outline with itself works too.
bool state_outline::merge(const state_outline& other)
{
    std::vector<geo_point> joined;
    try {
        joined.reserve(points.size() + other.points.size());
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    joined.insert(joined.end(), points.begin(), points.end());
    joined.insert(joined.end(), other.points.begin(), other.points.end());
    points.swap(joined);
    min_x = std::min(min_x, other.min_x);
    min_y = std::min(min_y, other.min_y);
    max_x = std::max(max_x, other.max_x);
    max_y = std::max(max_y, other.max_y);
    return true;
}

void state_outline::compute_bounds()
{
    min_x = min_y = empty_box_min;
    max_x = max_y = empty_box_max;
    for (const geo_point& p : points) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
    }
}

outline_read state_outline::read(binary_reader& file, std::string& error_text)
{
    reset();
    if (file.remaining() == 0)
        return outline_read::end_of_file;
    // Both fields are decoded now: the next take may refill the buffer the
    // head points into.
    const unsigned char* head = file.take(state_outline_head_size);
    // A head cut short is a truncated file, not its end.
    const bool head_present = head != nullptr;
    const int32_t state_code = head ? get_le32s(head) : 0;
    // A head cut short gives -1, which the count check below reports as unreadable points.
    const int32_t declared = head ? get_le32s(head + 4) : -1;
    head = nullptr;
    if (head_present && (state_code < 1 || state_code > county_index_entry::max_state_code)) {
        error_text += format_text("Error, polygon binary file damaged: an outline of state %d\r\n", int(state_code));
        // Without a valid head the start of the next record is unknown, so the rest is skipped and
        // a further read finds the end of the file.
        file.seek(file.size());
        return outline_read::damaged;
    }
    // The count is checked against the bytes that remain before anything is
    // allocated, so a damaged count cannot ask for gigabytes.
    if (declared < 0 || int64_t(declared) * 8 > file.remaining()) {
        // With 80 bytes left a count of 10 passes and 11 is refused. The product is taken in 64
        // bits because a large count times 8 does not fit in 32.
        error_text += points_error_text;
        file.seek(file.size());
        return outline_read::damaged;
    }
    try {
        points.resize(size_t(declared));
    } catch (const std::bad_alloc&) {
        error_text += no_memory_text;
        reset();
        return outline_read::damaged;
    }
    const unsigned char* data = file.take(size_t(declared) * 8);
    if (!data) {
        error_text += points_error_text;
        reset();
        return outline_read::damaged;
    }
    state = state_code;
    for (int32_t i = 0; i < declared; ++i, data += 8)
        points[size_t(i)] = {get_le32s(data), get_le32s(data + 4)};
    compute_bounds();
    return outline_read::ok;
}

bool state_outline::write_state_outline(binary_writer& file) const
{
    // The record is built whole and goes out in one write, 8 bytes a point after the head.
    std::vector<unsigned char> record(state_outline_head_size + 8 * points.size());
    unsigned char* p = record.data();
    put_le32(p, uint32_t(state));
    put_le32(p + 4, uint32_t(points.size()));
    p += state_outline_head_size;
    for (const geo_point& point : points) {
        put_le32(p, uint32_t(point.x));
        put_le32(p + 4, uint32_t(point.y));
        p += 8;
    }
    return file.write(record.data(), record.size());
}

bool load_state_outlines(state_outline_list& list, const std::string& path, std::string& error_text)
{
    list.clear();
    binary_reader file;
    if (!file.open(path)) {
        error_text += "Error, unable to open polygon binary file " + path + "\r\n";
        return false;
    }
    state_outline* tail = nullptr;
    for (int count = 0;; ++count) {
        // Exactly the maximum is accepted when nothing follows: the read below then finds the end
        // and the load succeeds.
        if (count == max_state_outlines && file.remaining() > 0) {
            list.clear();
            error_text += format_text("Error, polygon binary file %s is damaged: more than %d outlines\r\n",
                                      path.c_str(), max_state_outlines);
            return false;
        }
        auto outline = std::make_unique<state_outline>();
        // Damage ends the load with false but leaves the outlines read so far in the list, unlike
        // the excess above, which empties it.
        const outline_read result = outline->read(file, error_text);
        if (result != outline_read::ok)
            return result == outline_read::end_of_file;
        tail = list.insert_after(std::move(outline), tail);
    }
}

}  // namespace quill
