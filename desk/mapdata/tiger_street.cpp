#include "desk/mapdata/tiger_street.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>

#include "common/byte_order.h"

namespace quill {

namespace {
const char no_memory_text[] = "Error, no memory for tiger street\r\n";
const char name_error_text[] = "Error, unable to read tiger street name\r\n";
const char nodes_error_text[] = "Error, unable to read tiger street nodes\r\n";

// Bytes per node after the first of a record: 8 raw, 6 or 4 with 16-bit
// deltas.
size_t node_entry_size(unsigned char flags)
{
    return 8 - 2 * size_t((flags & street_x_short) != 0) - 2 * size_t((flags & street_y_short) != 0);
}

// The name length a record's flags byte gives.
size_t record_name_length(unsigned char flags)
{
    return flags & 0x1F;
}

// The size of the record at p when it, and the 32 bytes from its name on,
// lie within the `available` bytes there and its node count is sound; else 0
// (such a record takes the checked path of read_checked).
size_t whole_record_size(const unsigned char* p, size_t available)
{
    constexpr size_t slack = street_header_size + street_name_max + 1;
    if (available < slack)
        return 0;
    const int32_t declared = get_le32s(p + 8);
    const size_t entry = node_entry_size(p[0]);
    // A count below 1 is damaged (the writers never produce one).
    if (declared < 1 ||
        uint64_t(declared - 1) * entry + 8 > available - street_header_size - record_name_length(p[0]))
        return 0;
    return street_header_size + record_name_length(p[0]) + 8 + size_t(declared - 1) * entry;
}

// The state and county of the record whose header is at p.
int16_t record_state(const unsigned char* p)
{
    return int16_t(int8_t(p[1]));
}
uint16_t record_county(const unsigned char* p)
{
    return get_le16(p + 2);
}

bool fits_16(int64_t delta)
{
    return delta >= -32768 && delta <= 32767;
}

// Deltas and their sums wrap like the 32-bit fields they are stored in.
int32_t add_wrapping(int32_t base, int32_t delta)
{
    return int32_t(uint32_t(base) + uint32_t(delta));
}
int32_t sub_wrapping(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) - uint32_t(b));
}

template <int Bytes>
int32_t get_delta(const unsigned char* p)
{
    if constexpr (Bytes == 2)
        return get_le16s(p);
    else
        return get_le32s(p);
}

// Rebuilds nodes 1..n-1 from their deltas (one loop per form, no branches
// per node) and sets the street's bounds on the way.
template <int XBytes, int YBytes>
void decode_deltas(const unsigned char* data, node_array& out, size_t n, tiger_street& street)
{
    int32_t x = out[0].x;
    int32_t y = out[0].y;
    int32_t lo_x = x, hi_x = x, lo_y = y, hi_y = y;
    for (size_t i = 1; i < n; ++i) {
        x = add_wrapping(x, get_delta<XBytes>(data));
        y = add_wrapping(y, get_delta<YBytes>(data + XBytes));
        data += XBytes + YBytes;
        out.push_back({x, y});
        lo_x = std::min(lo_x, x);
        hi_x = std::max(hi_x, x);
        lo_y = std::min(lo_y, y);
        hi_y = std::max(hi_y, y);
    }
    street.min_x = lo_x;
    street.max_x = hi_x;
    street.min_y = lo_y;
    street.max_y = hi_y;
}

// Fills nodes and bounds from a node block of n nodes the file is known to
// hold. The nodes are appended to room reserved for them, so that each is
// written once (resizing would clear them all first). Throws std::bad_alloc
// when the room cannot be had.
void decode_nodes(const unsigned char* data, unsigned char flags, size_t n, tiger_street& street)
{
    node_array& out = street.nodes;
    out.clear();
    out.reserve(n);
    const bool xs = flags & street_x_short;
    const bool ys = flags & street_y_short;
    if (!xs && !ys) {
        for (size_t i = 0; i < n; ++i, data += 8)
            out.push_back({get_le32s(data), get_le32s(data + 4)});
        street.compute_bounds();
        return;
    }
    out.push_back({get_le32s(data), get_le32s(data + 4)});
    data += 8;
    if (xs && ys)
        decode_deltas<2, 2>(data, out, n, street);
    else if (xs)
        decode_deltas<2, 4>(data, out, n, street);
    else
        decode_deltas<4, 2>(data, out, n, street);
}

// Keeps bytes 0..length-1 of a 32-byte name, for each length.
struct name_mask_table {
    uint64_t words[32][4];
    constexpr name_mask_table() : words()
    {
        for (size_t length = 0; length < 32; ++length)
            for (size_t byte = 0; byte < length; ++byte)
                words[length][byte / 8] |= uint64_t(0xFF) << (8 * (byte % 8));
    }
};
constexpr name_mask_table name_masks;

// Copies a name of length < 32 from a source that holds at least 32 bytes:
// one fixed-size move and a mask clearing the bytes from the end of the name
// on, in place of a copy and a fill of varying length (and their branches).
void copy_name(char* target, const unsigned char* source, size_t length)
{
    if constexpr (std::endian::native == std::endian::little) {
        const uint64_t* mask = name_masks.words[length];
        for (size_t i = 0; i < 4; ++i) {
            uint64_t word;
            std::memcpy(&word, source + 8 * i, 8);
            word &= mask[i];
            std::memcpy(target + 8 * i, &word, 8);
        }
    } else {
        std::memcpy(target, source, length);
        std::memset(target + length, 0, 32 - length);
    }
}

// What a street's block holds before the street: the resource it came from
// and its size, for handing it back.
struct block_header {
    std::pmr::memory_resource* memory;
    size_t bytes;
};
constexpr size_t header_room = alignof(std::max_align_t);
static_assert(sizeof(block_header) <= header_room);
template <bool XShort, bool YShort>
unsigned char* put_deltas(unsigned char* p, const geo_point* nodes, size_t n)
{
    for (size_t i = 1; i < n; ++i) {
        const int32_t dx = sub_wrapping(nodes[i].x, nodes[i - 1].x);
        const int32_t dy = sub_wrapping(nodes[i].y, nodes[i - 1].y);
        if constexpr (XShort) {
            put_le16(p, uint16_t(dx));
            p += 2;
        } else {
            put_le32(p, uint32_t(dx));
            p += 4;
        }
        if constexpr (YShort) {
            put_le16(p, uint16_t(dy));
            p += 2;
        } else {
            put_le32(p, uint32_t(dy));
            p += 4;
        }
    }
    return p;
}

}  // namespace

void* tiger_street::allocate(size_t size, std::pmr::memory_resource* memory)
{
    auto* block = static_cast<unsigned char*>(memory->allocate(header_room + size, alignof(std::max_align_t)));
    ::new (block) block_header{memory, header_room + size};
    return block + header_room;
}

void tiger_street::deallocate(void* p) noexcept
{
    if (!p)
        return;
    unsigned char* block = static_cast<unsigned char*>(p) - header_room;
    const block_header header = *std::launder(reinterpret_cast<block_header*>(block));
    header.memory->deallocate(block, header.bytes, alignof(std::max_align_t));
}

void tiger_street::reset()
{
    name[0] = '\0';
    min_x = min_y = empty_box_min;
    max_x = max_y = empty_box_max;
    nodes.clear();
}

void tiger_street::copy_from(const tiger_street& other)
{
    if (&other == this)
        return;
    reset();
    state = other.state;
    county = other.county;
    std::memcpy(name, other.name, sizeof name);
    tlid = other.tlid;
    min_x = other.min_x;
    min_y = other.min_y;
    max_x = other.max_x;
    max_y = other.max_y;
    nodes = other.nodes;
}

void tiger_street::set_name(const std::string& text)
{
    const size_t n = std::min(text.size(), size_t(street_name_max));
    std::memcpy(name, text.data(), n);
    name[n] = '\0';
}

void tiger_street::compute_bounds()
{
    min_x = min_y = empty_box_min;
    max_x = max_y = empty_box_max;
    if (nodes.empty())
        return;
    min_x = max_x = nodes[0].x;
    min_y = max_y = nodes[0].y;
    for (const geo_point& p : nodes) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
    }
}

void tiger_street::delta_fits(bool& x_fits, bool& y_fits) const
{
    // No branch per node: the flags only ever go from true to false.
    x_fits = y_fits = true;
    for (size_t i = 1; i < nodes.size(); ++i) {
        x_fits &= fits_16(int64_t(nodes[i].x) - nodes[i - 1].x);
        y_fits &= fits_16(int64_t(nodes[i].y) - nodes[i - 1].y);
    }
}

bool tiger_street::decode(const unsigned char* p, std::string& error_text)
{
    const unsigned char flags = p[0];
    const size_t name_length = record_name_length(flags);
    state = record_state(p);
    county = record_county(p);
    tlid = get_le32s(p + 4);
    copy_name(name, p + street_header_size, name_length);
    try {
        decode_nodes(p + street_header_size + name_length, flags, size_t(get_le32s(p + 8)), *this);
    } catch (const std::bad_alloc&) {
        error_text += no_memory_text;
        nodes.clear();
        min_x = min_y = empty_box_min;
        max_x = max_y = empty_box_max;
        return false;
    }
    return true;
}

bool tiger_street::read(binary_reader& file, std::string& error_text)
{
    // The common case: the whole record, and the 32 bytes from its name on,
    // lie in the reader's bytes at hand (always so in a mapped file but for
    // its last few records). Anything else takes the checked path below.
    const size_t available = file.available();
    const unsigned char* p = file.peek();
    const size_t record = whole_record_size(p, available);
    if (record == 0)
        return read_checked(file, error_text);
    if (!decode(p, error_text)) {
        file.skip(street_header_size + record_name_length(p[0]));
        return false;
    }
    file.skip(record);
    return true;
}

bool tiger_street::read_checked(binary_reader& file, std::string& error_text)
{
    reset();
    const unsigned char* header = file.take(street_header_size);
    if (!header)
        return false;  // the end of the file
    const unsigned char flags = header[0];
    state = record_state(header);
    county = record_county(header);
    tlid = get_le32s(header + 4);
    const int32_t declared = get_le32s(header + 8);
    const size_t name_length = record_name_length(flags);

    bool failed = false;
    if (name_length > 0) {
        const unsigned char* text = file.take(name_length);
        if (text) {
            std::memcpy(name, text, name_length);
            name[name_length] = '\0';
        } else {
            error_text += name_error_text;
            failed = true;
        }
    }

    // The writers never produce a street without nodes, so a count below 1
    // means the record is damaged: it ends the run like a truncated one
    // instead of giving a street that has no bounds and no place to draw.
    int64_t node_bytes = -1;
    if (declared >= 1)
        node_bytes = 8 + int64_t(declared - 1) * int64_t(node_entry_size(flags));
    // Check the declared count against the bytes that remain before allocating.
    if (node_bytes < 0 || node_bytes > file.remaining()) {
        error_text += nodes_error_text;
        file.seek(file.size());
        return false;
    }

    try {
        nodes.reserve(size_t(declared));
    } catch (const std::bad_alloc&) {
        error_text += no_memory_text;
        nodes.clear();
        return false;
    }

    const unsigned char* data = file.take(size_t(node_bytes));
    if (!data) {
        error_text += nodes_error_text;
        nodes.clear();
        return false;
    }

    decode_nodes(data, flags, size_t(declared), *this);  // the room is there: no throw
    return !failed;
}

size_t tiger_street::record_size() const
{
    const size_t name_length = std::strlen(name);
    const size_t n = nodes.size();
    if (n == 0)
        return street_header_size + name_length;
    bool xs, ys;
    delta_fits(xs, ys);
    if (!xs && !ys)
        return street_header_size + name_length + 8 * n;
    return street_header_size + name_length + 8 + (n - 1) * ((xs ? 2 : 4) + (ys ? 2 : 4));
}

size_t tiger_street::encode(unsigned char* out, unsigned char& form) const
{
    const size_t name_length = std::min(std::strlen(name), size_t(street_name_max));
    const geo_point* points = nodes.data();
    const size_t n = nodes.size();
    bool xs = false, ys = false;
    // A street without nodes (never produced by the program) is written raw
    // with an empty node block.
    if (n > 0)
        delta_fits(xs, ys);
    form = (xs ? street_x_short : 0) | (ys ? street_y_short : 0);
    unsigned char* p = out;
    p[0] = static_cast<unsigned char>(form | name_length);
    p[1] = static_cast<unsigned char>(state);
    put_le16(p + 2, county);
    put_le32(p + 4, uint32_t(tlid));
    put_le32(p + 8, uint32_t(n));
    std::memcpy(p + street_header_size, name, name_length);
    p += street_header_size + name_length;
    if (n == 0)
        return size_t(p - out);
    if (form == 0) {
        for (size_t i = 0; i < n; ++i, p += 8) {
            put_le32(p, uint32_t(points[i].x));
            put_le32(p + 4, uint32_t(points[i].y));
        }
        return size_t(p - out);
    }
    put_le32(p, uint32_t(points[0].x));
    put_le32(p + 4, uint32_t(points[0].y));
    p += 8;
    if (xs && ys)
        p = put_deltas<true, true>(p, points, n);
    else if (xs)
        p = put_deltas<true, false>(p, points, n);
    else
        p = put_deltas<false, true>(p, points, n);
    return size_t(p - out);
}

unsigned char tiger_street::write(binary_writer& file) const
{
    std::vector<unsigned char> record(record_bound());
    unsigned char form = 0;
    record.resize(encode(record.data(), form));
    file.write(record.data(), record.size());
    return form;
}

int tiger_street::node_index_in(int i, const tiger_street& other) const
{
    if (i < 0 || size_t(i) >= nodes.size())
        return -1;
    const geo_point& node = nodes[size_t(i)];
    for (size_t j = 0; j < other.nodes.size(); ++j)
        if (other.nodes[j] == node)
            return int(j);
    return -1;
}

tiger_street* append_copy(street_list& list, const tiger_street& street)
{
    auto copy = std::make_unique<tiger_street>();
    copy->copy_from(street);
    return list.insert(std::move(copy));
}

void collect_in_box(const street_list& source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    street_list& target)
{
    const geo_box box{std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2)};
    tiger_street* tail = target.last();
    for (const tiger_street& street : source) {
        if (!street.overlaps(box))
            continue;
        auto copy = std::make_unique<tiger_street>();
        copy->copy_from(street);
        tail = target.insert_after(std::move(copy), tail);
    }
}

}  // namespace quill
