// The byte order codec: each width written and read back in both orders,
// against bytes worked out by hand, signed values by their bits.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "common/byte_order.h"

namespace quill {
namespace {

struct order_case {
    int width;  // bytes
    uint32_t value;
    std::array<unsigned char, 4> big;  // the first `width` bytes count
};

// Negative values stand as their two's complement bits: -2 in 16 bits is 0xFFFE, and -93600000 is
// 2^32 - 93600000 = 0xFA6BC700.
const order_case cases[] = {
    {2, 0x1234, {0x12, 0x34}},
    {2, uint16_t(-2), {0xFF, 0xFE}},
    {3, 0x123456, {0x12, 0x34, 0x56}},
    {3, 0xFFFFFF, {0xFF, 0xFF, 0xFF}},
    {4, 0x12345678, {0x12, 0x34, 0x56, 0x78}},
    {4, uint32_t(-93600000), {0xFA, 0x6B, 0xC7, 0x00}},
    {4, 0x80000001, {0x80, 0x00, 0x00, 0x01}},
};

TEST(byte_order, big_endian_fields_hold_the_high_byte_first)
{
    for (const order_case& c : cases) {
        // The filler shows a put that writes too far: after a two-byte field, bytes 2 and 3 must
        // still be 0xAA.
        std::array<unsigned char, 4> out{0xAA, 0xAA, 0xAA, 0xAA};
        uint32_t back = 0;
        if (c.width == 2) {
            put_be16(out.data(), uint16_t(c.value));
            // Reads the bytes worked out by hand, not those just written, so that the same mistake
            // in put and get cannot cancel out.
            back = get_be16(c.big.data());
        } else if (c.width == 3) {
            put_be24(out.data(), c.value);
            back = get_be24(c.big.data());
        } else {
            put_be32(out.data(), c.value);
            back = get_be32(c.big.data());
        }
        EXPECT_EQ(back, c.value) << std::hex << c.value;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[size_t(i)], i < c.width ? c.big[size_t(i)] : 0xAA)
                << std::hex << c.value << " byte " << i << (i < c.width ? "" : " lies past the field");
    }
}

TEST(byte_order, little_endian_fields_are_the_same_bytes_reversed)
{
    for (const order_case& c : cases) {
        if (c.width == 3)
            continue;  // no 24-bit little-endian field in any file
        std::array<unsigned char, 4> little{};
        // For 0x1234 this turns 12 34 into 34 12, and the two bytes after it stay zero.
        for (int i = 0; i < c.width; ++i)
            little[size_t(i)] = c.big[size_t(c.width - 1 - i)];
        std::array<unsigned char, 4> out{};
        if (c.width == 2) {
            put_le16(out.data(), uint16_t(c.value));
            EXPECT_EQ(get_le16(little.data()), c.value);
            // The same bits read as signed: FE FF gives 65534 above and -2 here.
            EXPECT_EQ(get_le16s(little.data()), int16_t(c.value));
        } else {
            put_le32(out.data(), c.value);
            EXPECT_EQ(get_le32(little.data()), c.value);
            EXPECT_EQ(get_le32s(little.data()), int32_t(c.value));
        }
        EXPECT_EQ(out, little) << std::hex << c.value;
        // Takes four bytes whatever the width. After a two-byte field the rest is zero, so 34 12
        // 00 00 still gives 0x1234.
        EXPECT_EQ(get_le_word<4>(little.data()), c.width == 4 ? c.value : c.value & 0xFFFF);
    }
}

TEST(byte_order, a_24_bit_field_takes_the_low_bits_only)
{
    // The last byte is a guard: 0xAB lies above the 24 bits and is dropped, and 0x55 must survive
    // because only three bytes are written.
    std::array<unsigned char, 4> out{0, 0, 0, 0x55};
    put_be24(out.data(), 0xAB123456);
    EXPECT_EQ(out, (std::array<unsigned char, 4>{0x12, 0x34, 0x56, 0x55}));
}

}  // namespace
}  // namespace quill
