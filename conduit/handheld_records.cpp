/*
 * Converts trace points, streets and waypoints to and from the byte records of the handheld's
 * databases. put and get move a pointer through the record as they go, so the order of the calls
 * is the record's layout, and each encoder and its decoder must keep the same order. A street's
 * two coordinate columns are each stored as whole values or as steps from node to node, chosen by
 * the encoder and marked in two bits that the decoder reads back. The decoders for streets and
 * waypoints accept a record only when its size matches its own counts exactly.
 */
#include "conduit/handheld_records.h"

#include "common/byte_order.h"

#include <algorithm>
#include <cstring>

namespace quill {

void upload_street::set_name(const std::string& text)
{
    // Longer text is cut to max_street_name bytes. The whole field is zeroed before the copy, so
    // nothing of a longer earlier name remains behind a shorter one.
    name_length = uint8_t(std::min(text.size(), max_street_name));
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text.data(), name_length);
}

namespace {

// The handheld keeps every integer of a record big-endian; signed values
// keep their two's-complement bits.
template <class T>
void put(uint8_t*& p, T value)
{
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);
    if constexpr (sizeof(T) == 2)
        put_be16(p, uint16_t(value));
    else
        put_be32(p, uint32_t(value));
    p += sizeof(T);
}

template <class T>
T get(const uint8_t*& p)
{
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);
    T value;
    if constexpr (sizeof(T) == 2)
        value = T(get_be16(p));
    else
        value = T(get_be32(p));
    p += sizeof(T);
    return value;
}

bool fits_16(int64_t delta) { return delta >= -32768 && delta <= 32767; }

// The first node takes 4 bytes in either form and each later one 2 as a delta, hence 4 + 2 *
// (count - 1). Ten nodes take 22 bytes instead of 40; for one node both forms give 4. When only
// one column has 16-bit deltas, the other still takes 4 bytes a node.
size_t column_size(bool delta, size_t count) { return delta ? 2 * count + 2 : 4 * count; }

// How one column of the nodes after the first is stored.
enum class column_form { absolute, delta_16, delta_32 };

// Without either bit every node is absolute. With one bit, that column holds
// 16-bit deltas and the other 32-bit deltas: a delta is the step from the
// previous node, wrapping as 32-bit arithmetic does.
column_form form_of(bool own_bit, bool other_bit)
{
    if (own_bit)
        return column_form::delta_16;
    return other_bit ? column_form::delta_32 : column_form::absolute;
}

void put_column(uint8_t*& p, column_form form, int32_t previous, int32_t value)
{
    // Unsigned arithmetic wraps where a signed subtraction would overflow: from 2147483647 to
    // -2147483648 the delta is 1, and get_column adds it back the same way.
    const int32_t delta = int32_t(uint32_t(value) - uint32_t(previous));
    switch (form) {
    case column_form::absolute: put(p, value); break;
    // Loses nothing, because encode_place_record picks this form only when every step of the
    // column fits 16 bits.
    case column_form::delta_16: put(p, int16_t(delta)); break;
    case column_form::delta_32: put(p, delta); break;
    }
}

int32_t get_column(const uint8_t*& p, column_form form, int32_t previous)
{
    if (form == column_form::absolute)
        return get<int32_t>(p);
    // Reading as int16_t keeps the sign: the bytes FF FE give a step of -2, not 65534.
    const int32_t delta = form == column_form::delta_16 ? get<int16_t>(p) : get<int32_t>(p);
    return int32_t(uint32_t(previous) + uint32_t(delta));
}

}  // namespace

trace_point decode_trace_record(const uint8_t* bytes)
{
    trace_point point;
    const uint8_t* p = bytes;
    point.first = get<int32_t>(p);
    point.second = get<int32_t>(p);
    point.third = get<int32_t>(p);
    point.hour = bytes[12];
    point.minute = bytes[13];
    point.seconds = bytes[14];
    point.month = bytes[15];
    point.day = bytes[16];
    // The year starts at byte 18; byte 17 is not read, and encode_trace_record leaves it 0.
    p = bytes + 18;
    point.year = get<uint16_t>(p);
    return point;
}

std::vector<uint8_t> encode_trace_record(const trace_point& point)
{
    std::vector<uint8_t> out(trace_record_size, 0);
    uint8_t* p = out.data();
    put(p, point.first);
    put(p, point.second);
    put(p, point.third);
    out[12] = point.hour;
    out[13] = point.minute;
    out[14] = point.seconds;
    out[15] = point.month;
    out[16] = point.day;
    p = out.data() + 18;
    put(p, point.year);
    return out;
}

std::vector<uint8_t> encode_place_record(const upload_street& street)
{
    const size_t count = street.node_count;
    // A column takes 16-bit deltas when every step in it fits; the scan stops
    // once neither column can.
    bool x_delta = true;
    // Both start true, so a street of one node, which has no steps, gets both bits set.
    bool y_delta = true;
    for (size_t i = 1; i < count && (x_delta || y_delta); ++i) {
        // Widened to 64 bits before subtracting, since the distance between two 32-bit values may
        // not fit in 32 bits.
        if (x_delta && !fits_16(int64_t(street.nodes[i].x) - street.nodes[i - 1].x))
            x_delta = false;
        if (y_delta && !fits_16(int64_t(street.nodes[i].y) - street.nodes[i - 1].y))
            y_delta = false;
    }
    const size_t name_length = std::min<size_t>(street.name_length, max_street_name);
    // Four bytes hold the layer, the flags and the node count. A name of 3 bytes and three nodes
    // with both columns in 16-bit deltas give 4 + 3 + 8 + 8 = 23.
    const size_t length = 4 + name_length + column_size(x_delta, count) + column_size(y_delta, count);
    std::vector<uint8_t> out(length, 0);
    out[0] = street.layer;
    // The low six bits hold the name length, 0x40 marks x and 0x80 marks y: length 5 with both
    // columns in deltas gives 0xC5.
    out[1] = uint8_t((name_length & 0x3F) | (x_delta ? 0x40 : 0) | (y_delta ? 0x80 : 0));
    uint8_t* p = out.data() + 2;
    put(p, street.node_count);
    std::memcpy(p, street.name, name_length);
    p += name_length;
    if (count == 0)
        return out;
    put(p, street.nodes[0].x);
    put(p, street.nodes[0].y);
    const column_form x_form = form_of(x_delta, y_delta);
    const column_form y_form = form_of(y_delta, x_delta);
    for (size_t i = 1; i < count; ++i) {
        put_column(p, x_form, street.nodes[i - 1].x, street.nodes[i].x);
        put_column(p, y_form, street.nodes[i - 1].y, street.nodes[i].y);
    }
    return out;
}

bool decode_place_record(const uint8_t* bytes, size_t size, upload_street& street)
{
    if (size < 4)
        return false;
    street.layer = bytes[0];
    const bool x_delta = bytes[1] & 0x40;
    const bool y_delta = bytes[1] & 0x80;
    street.name_length = uint8_t(bytes[1] & 0x3F);
    // Six bits can state up to 63, so the length is checked before it is used to copy into name.
    if (street.name_length > max_street_name)
        return false;
    const uint8_t* p = bytes + 2;
    street.node_count = get<uint16_t>(p);
    const size_t count = street.node_count;
    // The exact size keeps every read below inside the record, and refusing a count of 0 makes
    // nodes[0] valid. On false, street may already hold the new layer, name length and count.
    if (count == 0 || size != 4 + street.name_length + column_size(x_delta, count) + column_size(y_delta, count))
        return false;
    std::memset(street.name, 0, sizeof street.name);
    std::memcpy(street.name, p, street.name_length);
    p += street.name_length;
    street.nodes.assign(count, geo_point{});
    street.nodes[0].x = get<int32_t>(p);
    street.nodes[0].y = get<int32_t>(p);
    const column_form x_form = form_of(x_delta, y_delta);
    const column_form y_form = form_of(y_delta, x_delta);
    for (size_t i = 1; i < count; ++i) {
        // A delta builds on the node before it, so the nodes must be decoded from first to last.
        street.nodes[i].x = get_column(p, x_form, street.nodes[i - 1].x);
        street.nodes[i].y = get_column(p, y_form, street.nodes[i - 1].y);
    }
    return true;
}

std::vector<uint8_t> encode_waypoint_record(const upload_waypoint& waypoint)
{
    // The least of the stated length, the text really held and the limit, so the copy stays inside
    // comment and the stored length matches the bytes that follow.
    const size_t n = std::min({size_t(waypoint.comment_length), waypoint.comment.size(), max_waypoint_comment});
    std::vector<uint8_t> out(10 + n, 0);
    uint8_t* p = out.data();
    put(p, waypoint.lat);
    put(p, waypoint.lon);
    put(p, uint16_t(n));
    std::memcpy(p, waypoint.comment.data(), n);
    return out;
}

bool decode_waypoint_record(const uint8_t* bytes, size_t size, upload_waypoint& waypoint)
{
    if (size < 10)
        return false;
    const uint8_t* p = bytes;
    waypoint.lat = get<int32_t>(p);
    waypoint.lon = get<int32_t>(p);
    waypoint.comment_length = get<uint16_t>(p);
    if (size != 10u + waypoint.comment_length)
        return false;
    waypoint.comment.assign(reinterpret_cast<const char*>(p), waypoint.comment_length);
    return true;
}

}  // namespace quill
