/*
 * Encodes a street as its layer file record: a header with the node count, the name, then the
 * coordinates in one of four forms. A first walk over the nodes settles whether the x steps and
 * the y steps each fit 16 bits. If either does, the first node is written in full and put_deltas
 * adds the rest as differences; otherwise all nodes are written raw. append_street_record makes
 * room for the largest form and trims afterwards.
 */
#include "desk/prep/street_record_buffer.h"

#include <cstring>
#include <string.h>

#include "common/byte_order.h"

namespace quill {

namespace {

bool fits_16(int32_t a, int32_t b)
{
    // Widened first, since two 32-bit values can differ by more than 32 bits hold. A step of
    // -32768 fits, one of 32768 does not.
    const int64_t delta = int64_t(a) - b;
    return delta >= -32768 && delta <= 32767;
}

template <bool XShort, bool YShort>
unsigned char* put_deltas(unsigned char* p, const geo_point* nodes, size_t n)
{
    // Node 0 is the caller's to write, so a single node adds nothing here. From x 100 to 90 the
    // difference is 0xFFFFFFF6, stored short as 0xFFF6, which reads back as -10.
    for (size_t i = 1; i < n; ++i) {
        // Deltas wrap like the 32-bit fields they are stored in.
        const uint32_t dx = uint32_t(nodes[i].x) - uint32_t(nodes[i - 1].x);
        const uint32_t dy = uint32_t(nodes[i].y) - uint32_t(nodes[i - 1].y);
        if constexpr (XShort) {
            put_le16(p, uint16_t(dx));
            p += 2;
        } else {
            put_le32(p, dx);
            p += 4;
        }
        if constexpr (YShort) {
            put_le16(p, uint16_t(dy));
            p += 2;
        } else {
            put_le32(p, dy);
            p += 4;
        }
    }
    return p;
}

}  // namespace

size_t encode_street_record(const tiger_street& street, unsigned char* out, unsigned char& form)
{
    const size_t name_length = strnlen(street.name, size_t(street_name_max));
    const geo_point* nodes = street.nodes.data();
    const size_t n = street.nodes.size();
    // Without nodes both stay false and the form is 0; with one node both stay true, though no
    // difference follows.
    bool xs = n > 0, ys = n > 0;
    for (size_t i = 1; i < n; ++i) {
        xs &= fits_16(nodes[i].x, nodes[i - 1].x);
        ys &= fits_16(nodes[i].y, nodes[i - 1].y);
    }
    form = (xs ? street_x_short : 0) | (ys ? street_y_short : 0);
    unsigned char* p = out;
    // Flags and name length share this byte, so the length must stay within the bits below the
    // flags.
    p[0] = static_cast<unsigned char>(form | name_length);
    p[1] = static_cast<unsigned char>(street.state);
    put_le16(p + 2, street.county);
    put_le32(p + 4, uint32_t(street.tlid));
    put_le32(p + 8, uint32_t(n));
    std::memcpy(p + street_header_size, street.name, name_length);
    p += street_header_size + name_length;
    if (n == 0)
        return size_t(p - out);
    if (form == 0) {
        for (size_t i = 0; i < n; ++i) {
            put_le32(p, uint32_t(nodes[i].x));
            put_le32(p + 4, uint32_t(nodes[i].y));
            p += 8;
        }
        return size_t(p - out);
    }
    put_le32(p, uint32_t(nodes[0].x));
    put_le32(p + 4, uint32_t(nodes[0].y));
    p += 8;
    if (xs && ys)
        p = put_deltas<true, true>(p, nodes, n);
    else if (xs)
        p = put_deltas<true, false>(p, nodes, n);
    else
        p = put_deltas<false, true>(p, nodes, n);
    return size_t(p - out);
}

unsigned char append_street_record(const tiger_street& street, std::vector<unsigned char>& out)
{
    const size_t start = out.size();
    // Only the offset is kept across the resize, because growing may move the bytes.
    out.resize(start + street_record_bound(street));
    unsigned char form = 0;
    out.resize(start + encode_street_record(street, out.data() + start, form));
    return form;
}

}  // namespace quill
