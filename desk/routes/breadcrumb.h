#pragma once
// A breadcrumb: one time-stamped position of a trail, recorded by the
// handheld or received over the serial link. Lists of breadcrumbs keep the
// order in which they were read or received.
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <string>

#include "common/geo_types.h"
#include "common/linked_list.h"

namespace quill {

class breadcrumb : public linked_item {
public:
    breadcrumb() = default;
    breadcrumb(int64_t time, int32_t lat, int32_t lon) : time(time), lat(lat), lon(lon) {}

    // Seconds since 1970-01-01 00:00 UTC. Held in 64 bits so that trails
    // recorded after January 2038 keep their dates.
    int64_t time = 0;
    int32_t lat = 0;  // micro-degrees, positive north
    int32_t lon = 0;  // micro-degrees, negative west
};

using trail_list = typed_list<breadcrumb>;

// The current time as a breadcrumb time.
int64_t current_time();

// Calendar fields in the machine's local time zone to a breadcrumb time.
// Daylight saving follows the zone's rules for that date; out-of-range
// fields (month 13, minute 75) are normalised. A time of the hour that comes
// twice when daylight saving ends is the earlier of its two moments that is
// not before not_before (the breadcrumb before it, so that a track runs
// forward), or the earlier one when both are. False when the result cannot
// be represented.
bool local_time_to_seconds(int year, int month, int day, int hour, int minute, int second, int64_t& time,
                           int64_t not_before = std::numeric_limits<int64_t>::min());
// A breadcrumb time to local calendar fields; false when it cannot be
// represented.
bool local_time_fields(int64_t time, std::tm& fields);

// Appends at the tail. Pass the list's current last element (or null for an
// empty list) to append many without walking the list each time; answers
// the new last element.
breadcrumb* append_breadcrumb(trail_list& trail, std::unique_ptr<breadcrumb> crumb, breadcrumb* last);
breadcrumb* append_breadcrumb(trail_list& trail, std::unique_ptr<breadcrumb> crumb);

// Bounding box of the trail, starting from the empty box: left/bottom
// 2147483647 and right/top -2147483647 when the trail is empty.
geo_box trail_bounds(const trail_list& trail);

// The line of the Trail dialog: day:month:year, time, latitude, longitude.
std::string trail_line_text(const breadcrumb& crumb);

}  // namespace quill
