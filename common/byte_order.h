#pragma once
// Packing and unpacking of binary fields byte by byte, in a stated byte order.
#include <cstddef>
#include <cstdint>

namespace quill {

inline uint16_t get_le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t get_le32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int16_t get_le16s(const unsigned char* p) { return int16_t(get_le16(p)); }
// The first N (at most 8) bytes at p as a little-endian number, whatever the
// processor's byte order.
template <size_t N>
inline uint64_t get_le_word(const unsigned char* p)
{
    static_assert(N >= 1 && N <= 8);
    uint64_t v = 0;
    for (size_t i = N; i-- > 0;)
        v = v << 8 | p[i];
    return v;
}
inline int32_t get_le32s(const unsigned char* p) { return int32_t(get_le32(p)); }

inline void put_le16(unsigned char* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void put_le32(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline uint16_t get_be16(const unsigned char* p) { return uint16_t((p[0] << 8) | p[1]); }
// A 24-bit field, as the record ids of a Palm database.
inline uint32_t get_be24(const unsigned char* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }
inline uint32_t get_be32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void put_be16(unsigned char* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
// The low 24 bits of v.
inline void put_be24(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v >> 16);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v);
}
inline void put_be32(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

}  // namespace quill
