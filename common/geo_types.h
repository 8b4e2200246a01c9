#pragma once
// Map coordinates are signed 32-bit micro-degrees: longitude negative west,
// latitude positive north.
#include <cstdint>

namespace quill {

// A wider value as a 32-bit one: out of range it stops at the nearest end
// rather than wrapping round to the other side of the world.
constexpr int32_t saturate_int32(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

constexpr int32_t empty_box_min = 2147483647;   // 0x7FFFFFFF
constexpr int32_t empty_box_max = -2147483647;  // 0x80000001, deliberately not INT32_MIN

struct geo_point {
    int32_t x = 0;  // longitude
    int32_t y = 0;  // latitude
    bool operator==(const geo_point&) const = default;
};

// North-up box: top >= bottom.
struct geo_box {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const geo_box&) const = default;
};

// Edges and corners that only touch count as overlap.
inline bool boxes_overlap(const geo_box& box, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y)
{
    return max_x >= box.left && min_x <= box.right && max_y >= box.bottom && min_y <= box.top;
}

}  // namespace quill
