#pragma once
// A waypoint: a breadcrumb with a free comment, placed by the user, derived
// from selected streets or a found route, and sent to the handheld.
#include <concepts>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/geo_types.h"
#include "desk/mapdata/tiger_street.h"
#include "desk/routes/breadcrumb.h"

namespace quill {

class user_interaction;

class waypoint : public breadcrumb {
public:
    waypoint() = default;
    waypoint(int64_t time, int32_t lat, int32_t lon, std::string comment = {})
        : breadcrumb(time, lat, lon), comment(std::move(comment))
    {
    }

    std::string comment;
};

using waypoint_list = typed_list<waypoint>;

// Appends a waypoint with the current time at the tail; answers it.
waypoint* append_waypoint(waypoint_list& waypoints, int32_t lat, int32_t lon, std::string comment = {});

// Appends one waypoint per position, in order, each with the current time
// and an empty comment.
void append_waypoints_at(waypoint_list& waypoints, const std::vector<geo_point>& positions);

template <class T>
concept has_lat_lon = requires(const T& item) {
    { item.lat } -> std::convertible_to<int32_t>;
    { item.lon } -> std::convertible_to<int32_t>;
};

// For every element of source (breadcrumbs, waypoints, anything with lat and
// lon), in order, appends a waypoint at its position with the current time
// and an empty comment; comments are not carried over. The positions are
// taken first, so a list may be appended to itself.
template <class Range>
    requires has_lat_lon<std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>>
void append_waypoints_from(waypoint_list& waypoints, const Range& source)
{
    std::vector<geo_point> positions;
    for (const auto& item : source)
        positions.push_back(geo_point{int32_t(item.lon), int32_t(item.lat)});
    append_waypoints_at(waypoints, positions);
}

// The same for plain positions (x longitude, y latitude), as a found route
// gives them.
template <class Range>
    requires std::same_as<std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>, geo_point>
void append_waypoints_from(waypoint_list& waypoints, const Range& source)
{
    append_waypoints_at(waypoints, std::vector<geo_point>(std::begin(source), std::end(source)));
}

// Waypoints from the selected streets, walked in layer order (selection[0]
// is layer 1) and each list in its order: the first node of the first
// street, then the last node of every street, each named after its street.
// Streets without nodes give nothing. Existing waypoints stay in front;
// answers how many were appended.
int append_waypoints_from_selection(waypoint_list& waypoints, std::span<const street_list> selection);

// The lines of the Waypoints dialog, numbered from 1: position and comment,
// and from the second on the distance from the previous waypoint and the
// running total in miles.
std::vector<std::string> waypoint_lines(const waypoint_list& waypoints);

// Edit Comment: asks "Waypoint Comment" for each selected waypoint in turn
// (indexes ascending, all mapped before the first question) on a working
// copy of its comment; OK stores it, Cancel ends the sequence. Answers how
// many comments were stored.
int edit_waypoint_comments(waypoint_list& waypoints, const std::vector<int>& selected, user_interaction& ui);

}  // namespace quill
