#include "desk/routes/route_leg.h"

namespace quill {

namespace {

void widen_axis(int32_t& start, int32_t& end, int32_t value)
{
    if (value < start && value < end)
        (end < start ? end : start) = value;
    else if (value > start && value > end)
        (end > start ? end : start) = value;
}

}  // namespace

void widen_leg(breadcrumb& leg_start, breadcrumb& leg_end, const geo_point& p)
{
    widen_axis(leg_start.lon, leg_end.lon, p.x);
    widen_axis(leg_start.lat, leg_end.lat, p.y);
}

}  // namespace quill
