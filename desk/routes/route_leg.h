#pragma once
// The two ends of one leg of the waypoint trail, as the route search sets
// the leg up.
#include "common/geo_types.h"
#include "desk/mapdata/street_layers.h"
#include "desk/routes/breadcrumb.h"
#include "desk/routes/route_search.h"

namespace quill {

// Moves the leg's ends, as the corners of a box and coordinate by
// coordinate, so that the box also holds p: a value below both corners goes
// to the corner holding the smaller one, a value above both to the corner
// holding the larger one. When both corners hold the same value, leg_start
// takes it, so the next leg's start stays where it is.
void widen_leg(breadcrumb& leg_start, breadcrumb& leg_end, const geo_point& p);

struct snapped_leg {
    street_node start, end;
    explicit operator bool() const { return start && end; }
};

// Snaps both ends to the nearest street node in memory, then widens the leg
// to hold the start node and then the end node. Empty, and the ends left
// as they are, when no street is loaded.
snapped_leg snap_leg(const street_layers& layers, breadcrumb& leg_start, breadcrumb& leg_end);

}  // namespace quill
