// The polyline grid on its own: what it leaves out, the ids it answers, and
// the nearest polyline as a walk over every one finds it.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/polyline_grid.h"

namespace quill {
namespace {

TEST(polyline_grid, answers_the_nearest_polyline_by_its_id_first_in_the_list_on_ties)
{
    polyline_grid grid;
    EXPECT_TRUE(grid.empty());
    EXPECT_EQ(grid.nearest(0, 0).line, nullptr);

    const std::vector<geo_point> lone{{0, 0}};
    const std::vector<geo_point> above{{-10, 10}, {10, 10}}, below{{-10, -10}, {10, -10}};
    const std::vector<geo_point> bend{{20, -10}, {20, 10}, {40, 10}};
    // A single point is no polyline: never answered, however near.
    grid.build({{lone, 7}, {above, 70}, {below, 30}, {bend, 40}, {below, 50}});
    ASSERT_FALSE(grid.empty());
    const struct {
        geo_point at;
        uint32_t id;
        int32_t distance;
    } cases[] = {
        {{0, 0}, 70, 10},  // above and below tie: the first listed
        {{0, -12}, 30, 2},
        {{30, 13}, 40, 3},  // the bend's second piece
        {{90000000, 0}, 40, 89999960},
        {{-2147483647, 2147483647}, 70, no_polyline_distance},
    };
    for (const auto& c : cases) {
        const polyline_grid::hit hit = grid.nearest(c.at.x, c.at.y);
        ASSERT_NE(hit.line, nullptr);
        EXPECT_EQ(hit.line->id, c.id) << c.at.x << "," << c.at.y;
        EXPECT_EQ(hit.distance, c.distance) << c.at.x << "," << c.at.y;
    }
    grid.clear();
    EXPECT_TRUE(grid.empty());
    EXPECT_EQ(grid.nearest(0, 0).line, nullptr);
}

TEST(polyline_grid, finds_what_a_walk_over_every_polyline_finds)
{
    // Random short polylines on a lattice, so that distances often tie.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> cell(0, 30), steps(1, 5), turn(0, 3);
    std::vector<std::vector<geo_point>> shapes(1500);
    for (auto& shape : shapes) {
        shape.push_back({cell(random) * 100, cell(random) * 100});
        for (int n = steps(random); n > 0; --n) {
            const geo_point& p = shape.back();
            const int t = turn(random);
            shape.push_back({p.x + (t == 0 ? 100 : t == 1 ? -100 : 0), p.y + (t == 2 ? 100 : t == 3 ? -70 : 0)});
        }
    }
    std::vector<polyline_grid::polyline> lines;
    for (uint32_t i = 0; i < shapes.size(); ++i)
        lines.push_back({shapes[i], i});
    polyline_grid grid;
    grid.build(lines);
    std::uniform_int_distribution<int32_t> coordinate(-1000, 4000);
    for (int i = 0; i < 2000; ++i) {
        const int32_t x = coordinate(random), y = coordinate(random);
        uint32_t nearest = 0;
        int32_t best = no_polyline_distance;
        for (uint32_t k = 0; k < shapes.size(); ++k)
            if (const int32_t d = polyline_distance(shapes[k], x, y); d < best) {
                best = d;
                nearest = k;
            }
        const polyline_grid::hit hit = grid.nearest(x, y);
        ASSERT_NE(hit.line, nullptr);
        ASSERT_EQ(hit.line->id, nearest) << x << "," << y;
        ASSERT_EQ(hit.distance, best);
    }
}

}  // namespace
}  // namespace quill
