#include "desk/dialogs/address_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quill {

namespace {
constexpr double half_side_metres = 200;
constexpr double metres_per_micro_degree = 0.111195;  // of latitude
}  // namespace

geo_box address_view_box(geo_point point)
{
    const int64_t half_y = std::llround(half_side_metres / metres_per_micro_degree);
    // A degree of longitude shrinks towards the poles; near them the box
    // stops widening rather than spanning the globe.
    const double shrink = std::max(0.05, std::cos(point.y * 1e-6 * std::numbers::pi / 180));
    const int64_t half_x = std::llround(half_y / shrink);
    return {saturate_int32(point.x - half_x), saturate_int32(point.y + half_y), saturate_int32(point.x + half_x),
            saturate_int32(point.y - half_y)};
}

}  // namespace quill
