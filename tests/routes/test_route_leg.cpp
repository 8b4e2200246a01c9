/*
 * Runs widen_leg over a table: each row sets up two leg corners, feeds in the snapped nodes one by
 * one and compares where both corners end up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "desk/routes/route_leg.h"

namespace quill {
namespace {

TEST(route_leg, corners_move_to_hold_the_snapped_nodes)
{
    struct row {
        const char* what;
        geo_point start, end;
        std::vector<geo_point> nodes;  // start node, then end node
        geo_point moved_start, moved_end;
    };
    // On each axis the corner already on that side moves. With longitudes 100 and 0, a node at -5
    // moves the end from 0 to -5, while one at 130 moves the start from 100 to 130.
    const row rows[] = {
        {"nodes inside the box move nothing", {0, 0}, {100, 50}, {{0, 50}, {40, 10}}, {0, 0}, {100, 50}},
        {"west of both: the western corner", {100, 0}, {0, 50}, {{-5, 20}}, {100, 0}, {-5, 50}},
        {"east of both: the eastern corner", {100, 0}, {0, 50}, {{130, 20}}, {130, 0}, {0, 50}},
        {"south of both: the southern corner", {0, 0}, {100, 50}, {{50, -7}}, {0, -7}, {100, 50}},
        {"north of both: the northern corner", {0, 0}, {100, 50}, {{50, 60}}, {0, 0}, {100, 60}},
        {"each axis on its own", {0, 0}, {100, 50}, {{-10, 70}}, {-10, 0}, {100, 70}},
        {"equal corners: the start takes it", {10, 20}, {10, 20}, {{4, 30}}, {4, 30}, {10, 20}},
        {"equal corners, then the other side", {10, 20}, {10, 20}, {{4, 30}, {12, 18}}, {4, 30}, {12, 18}},
        {"the end node after the start node", {0, 0}, {100, 50}, {{-3, 20}, {-9, 55}}, {-9, 0}, {100, 55}},
        {"extremes of the coordinates", {0, 0}, {1, 1}, {{INT32_MIN, INT32_MAX}}, {INT32_MIN, 0}, {1, INT32_MAX}},
    };
    for (const row& r : rows) {
        // A breadcrumb takes latitude before longitude, so y is passed before x. Both corners
        // change in place, and a second node meets what the first one moved.
        breadcrumb start(0, r.start.y, r.start.x), end(0, r.end.y, r.end.x);
        for (const geo_point& p : r.nodes)
            widen_leg(start, end, p);
        EXPECT_EQ((geo_point{start.lon, start.lat}), r.moved_start) << r.what;
        EXPECT_EQ((geo_point{end.lon, end.lat}), r.moved_end) << r.what;
    }
}

}  // namespace
}  // namespace quill
