/*
 * Fits a leg to the street nodes nearest its ends, stretching the leg's box until both nodes lie
 * in it.
 */
#include "desk/routes/route_leg.h"

namespace quill {

namespace {

void widen_axis(int32_t& start, int32_t& end, int32_t value)
{
    // With start 10 and end 20, 5 replaces start, 25 replaces end and 15 changes nothing.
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

snapped_leg snap_leg(const street_layers& layers, breadcrumb& leg_start, breadcrumb& leg_end)
{
    // Both lookups come before the widening, which can move either end.
    snapped_leg leg{nearest_street_node(layers, leg_start.lat, leg_start.lon),
                    nearest_street_node(layers, leg_end.lat, leg_end.lon)};
    if (!leg)
        return {};
    widen_leg(leg_start, leg_end, leg.start.street->nodes[size_t(leg.start.node)]);
    widen_leg(leg_start, leg_end, leg.end.street->nodes[size_t(leg.end.node)]);
    return leg;
}

}  // namespace quill
