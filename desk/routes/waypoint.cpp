/*
 * Builds and edits waypoint lists: waypoints are appended from single positions, position vectors
 * or selected streets, listed as text with distances, and given new comments through the user
 * interface. The bulk appenders read the clock once, so their waypoints share one time, and carry
 * the last inserted waypoint along as the place for the next, which keeps the source order.
 */
#include "desk/routes/waypoint.h"

#include <algorithm>
#include <memory>

#include "common/geo_distance.h"
#include "common/text_format.h"
#include "common/user_interaction.h"

namespace quill {

waypoint* append_waypoint(waypoint_list& waypoints, int32_t lat, int32_t lon, std::string comment)
{
    return waypoints.insert_after(std::make_unique<waypoint>(current_time(), lat, lon, std::move(comment)),
                                  waypoints.last());
}

void append_waypoints_at(waypoint_list& waypoints, const std::vector<geo_point>& positions)
{
    const int64_t now = current_time();
    waypoint* last = waypoints.last();
    for (const geo_point& p : positions)
        last = waypoints.insert_after(std::make_unique<waypoint>(now, p.y, p.x), last);
}

int append_waypoints_from_selection(waypoint_list& waypoints, std::span<const street_list> selection)
{
    const int64_t now = current_time();
    waypoint* last = waypoints.last();
    int added = 0;
    auto add = [&](const geo_point& node, const tiger_street& street) {
        last = waypoints.insert_after(std::make_unique<waypoint>(now, node.y, node.x, std::string(street.name)), last);
        ++added;
    };
    // Spans all layers, so only the first street that has nodes adds its front node: three such
    // streets give four waypoints. If that street has a single node, its position is added twice.
    bool first = true;
    for (const street_list& layer : selection) {
        for (const tiger_street& street : layer) {
            if (street.nodes.empty())
                continue;
            if (first) {
                add(street.nodes.front(), street);
                first = false;
            }
            add(street.nodes.back(), street);
        }
    }
    return added;
}

std::vector<std::string> waypoint_lines(const waypoint_list& waypoints)
{
    std::vector<std::string> lines;
    const waypoint* previous = nullptr;
    float total = 0;
    int number = 1;
    for (const waypoint& w : waypoints) {
        if (!previous) {
            lines.push_back(format_text("%d %ld %ld %s", number, long(w.lat), long(w.lon), w.comment.c_str()));
        } else {
            const float miles = float(distance_miles(w.lat, w.lon, previous->lat, previous->lon));
            // The total sums unrounded distances, so it can differ from the sum of the printed
            // ones: two legs of 0.04 miles print as 0.0 each, but the total as 0.1.
            total += miles;
            lines.push_back(format_text("%d %ld %ld %s   %.1f miles %.1f total", number, long(w.lat), long(w.lon),
                                        w.comment.c_str(), double(miles), double(total)));
        }
        previous = &w;
        ++number;
    }
    return lines;
}

int edit_waypoint_comments(waypoint_list& waypoints, const std::vector<int>& selected, user_interaction& ui)
{
    std::vector<int> indexes = selected;
    std::sort(indexes.begin(), indexes.end());
    // unique drops only neighbouring duplicates, hence the sort before it; an index selected twice
    // is asked about once. Indexes for which at() gives null are skipped.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::vector<waypoint*> targets;
    for (int i : indexes)
        if (waypoint* w = waypoints.at(i))
            targets.push_back(w);
    int stored = 0;
    for (waypoint* w : targets) {
        std::string value = w->comment;
        // Cancel leaves this comment as it was, while those stored before it stay changed and
        // counted.
        if (!ui.ask_value("Waypoint Comment", value, nullptr))
            break;
        w->comment = value;
        ++stored;
    }
    return stored;
}

}  // namespace quill
