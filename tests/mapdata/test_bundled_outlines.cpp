// The state outlines of the bundled map where it has streets: the District
// of Columbia's line at street-level detail in both outline files, and no
// outline segment that strays from it across the city (the thinned coarse
// outline once drew two long lines from corner to corner).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "desk/mapdata/state_outline.h"
#include "platform/install_paths.h"

namespace quill {
namespace {

// The codes are compared with the state field of the outline records. Maryland and Virginia count
// too, because they border the District and their outlines run along the same line.
constexpr int32_t district = 11, maryland = 24, virginia = 51;

// Metres between two points a few miles apart.
double metres(double x1, double y1, double x2, double y2)
{
    const double per_micro_degree = 0.111195;  // metres of latitude
    // Coordinates are millionths of a degree, and a degree of longitude shrinks with the cosine of
    // the latitude. Near 38.9 degrees the cosine is about 0.778, so 1000 units are about 111 m
    // northwards but only 87 m eastwards.
    const double east = (x2 - x1) * std::cos((y1 + y2) / 2 * 1e-6 * M_PI / 180);
    return std::hypot(east, y2 - y1) * per_micro_degree;
}

// Projects the point onto the segment in a plane where x is already shrunk by the cosine, then
// lets metres() measure to the nearest spot.
double metres_to_segment(double px, double py, const geo_point& a, const geo_point& b)
{
    const double scale = std::cos(py * 1e-6 * M_PI / 180);
    const double ax = a.x * scale, bx = b.x * scale, qx = px * scale;
    const double dx = bx - ax, dy = double(b.y) - a.y;
    const double length = dx * dx + dy * dy;
    // The clamp keeps the nearest spot between the two ends. A segment of zero length would divide
    // by zero, so its first end is used.
    const double t = length == 0 ? 0 : std::clamp(((qx - ax) * dx + (py - a.y) * dy) / length, 0.0, 1.0);
    // x is divided by the scale again because metres() applies the cosine itself.
    return metres(px, py, (ax + t * dx) / scale, a.y + t * dy);
}

TEST(bundled_outlines, follow_the_district_line_at_street_level)
{
    const std::string map = bundled_map_dir();
    if (!std::filesystem::exists(map + states_high_detail_file_name))
        GTEST_SKIP() << "no bundled map at " << map;

    state_outline_list high;
    std::string errors;
    ASSERT_TRUE(load_state_outlines(high, map + states_high_detail_file_name, errors)) << errors;
    std::vector<const state_outline*> line;  // the District's high-detail line
    long line_points = 0;
    // The box starts inside out, so the first District point sets all four sides.
    geo_box box{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    for (const state_outline& o : high) {
        if (o.state != district)
            continue;
        line.push_back(&o);
        line_points += o.point_count();
        for (const geo_point& p : o.points) {
            box.left = std::min(box.left, p.x);
            box.right = std::max(box.right, p.x);
            box.top = std::max(box.top, p.y);
            box.bottom = std::min(box.bottom, p.y);
        }
    }
    // This has to stop the test, since the box and the distances below mean nothing without a
    // detailed line.
    ASSERT_GE(line_points, 400) << "the District's line is the coarse one";
    // The District's TIGER/Line county spans -77.12..-76.91, 38.79..38.99.
    EXPECT_NEAR(box.left, -77119000, 5000);
    EXPECT_NEAR(box.right, -76909000, 5000);
    EXPECT_NEAR(box.bottom, 38791500, 5000);
    EXPECT_NEAR(box.top, 38995800, 5000);

    auto metres_to_line = [&](double x, double y) {
        double best = std::numeric_limits<double>::max();
        for (const state_outline* o : line)
            for (size_t i = 0; i + 1 < o->points.size(); ++i)
                best = std::min(best, metres_to_segment(x, y, o->points[i], o->points[i + 1]));
        return best;
    };
    // Both files are measured against the high-detail line, so the coarse outline cannot vouch for
    // itself.
    for (const char* file : {states_low_detail_file_name, states_high_detail_file_name}) {
        state_outline_list outlines;
        ASSERT_TRUE(load_state_outlines(outlines, map + file, errors)) << errors;
        long segments = 0;
        double worst = 0;
        for (const state_outline& o : outlines) {
            if (o.state != district && o.state != maryland && o.state != virginia)
                continue;
            for (size_t i = 0; i + 1 < o.points.size(); ++i) {
                // The midpoint is tested because a stray line across the city can have both ends
                // on the true border and still be far from it halfway.
                const double x = (double(o.points[i].x) + o.points[i + 1].x) / 2;
                const double y = (double(o.points[i].y) + o.points[i + 1].y) / 2;
                if (x <= box.left || x >= box.right || y <= box.bottom || y >= box.top)
                    continue;
                ++segments;
                worst = std::max(worst, metres_to_line(x, y));
            }
        }
        // Without a minimum count, a file with no segments in the box would pass with a worst
        // distance of 0.
        EXPECT_GE(segments, 50) << file;
        EXPECT_LT(worst, 400) << file << ": a segment crosses the District away from its line";
    }
}

}  // namespace
}  // namespace quill
