// Picking the nearest street: the distances, the plain walk's tie rules, and
// the grid index answering exactly what the walk answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "desk/display/map_geometry.h"
#include "desk/display/street_pick.h"
#include "desk/prep/tiger_import.h"
#include "mapdata/street_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::make_street;

void add(street_layers& layers, int layer, int tlid, const std::vector<geo_point>& nodes)
{
    // Layers are numbered from 1 but stored from index 0. The tlid also goes into the name, so a
    // street can be told by either.
    append_copy(layers[size_t(layer - 1)], make_street(11, 1, tlid, "S" + std::to_string(tlid), nodes));
}

TEST(street_pick, segment_distance)
{
    struct row {
        const char* what;
        double px, py, x1, y1, x2, y2;
        // Whole units with the fraction dropped. The first end case is a 3-4-5 triangle: from (-3,
        // 4) to (0, 0) is 5, while the endless line through the segment would be only 4 away.
        int32_t expected;
    } rows[] = {
        {"perpendicular foot inside", 5, 3, 0, 0, 10, 0, 3},
        {"before the start: to the first end", -3, 4, 0, 0, 10, 0, 5},
        {"past the end: to the second end", 13, 4, 0, 0, 10, 0, 5},
        {"zero-length segment: to its point", 3, 4, 7, 7, 7, 7, 5},
        {"truncated, not rounded", 1, 1, 0, 0, 0, 0, 1},  // 1.414...
        {"diagonal segment", 0, 10, 0, 0, 10, 10, 7},     // 7.07...
        {"far outside 32 bits saturates", 2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0,
         -2147483647.0, -2147483647.0, no_street_distance},
    };
    for (const row& r : rows)
        EXPECT_EQ(segment_distance(r.px, r.py, r.x1, r.y1, r.x2, r.y2), r.expected) << r.what;

    // A single node makes no segment, so there is nothing to measure to, however near the point
    // is.
    EXPECT_EQ(street_distance(make_street(11, 1, 1, "one node", {{0, 0}}), 5, 5), no_street_distance);
    // The smallest distance over the segments counts: the upright one at x = 10 is 4 away, the
    // level one about 6.4 from its end at (10, 0).
    EXPECT_EQ(street_distance(make_street(11, 1, 1, "bend", {{0, 0}, {10, 0}, {10, 10}}), 14, 5), 4);
}

TEST(street_pick, ties_go_to_the_lower_layer_and_the_earlier_street)
{
    street_layers layers;
    // With no streets at all the pick is a null street, so callers have to test for it.
    EXPECT_EQ(pick_street_plain(layers, 0, 0).street, nullptr);
    add(layers, 5, 1, {{0, 0}});  // one node: never picked
    EXPECT_EQ(pick_street_plain(layers, 0, 0).street, nullptr);

    // This street comes first in order of adding but lies in layer 5. It ties at distance 10 with
    // street 3, which shows that the layer decides before the order of adding does.
    add(layers, 5, 2, {{-10, 10}, {10, 10}});  // 10 above
    add(layers, 3, 3, {{-10, -10}, {10, -10}});  // 10 below, lower layer
    add(layers, 3, 4, {{20, -10}, {20, 10}});  // 20 to the right
    add(layers, 3, 5, {{-10, -10}, {10, -10}});  // the same as 3, later
    picked_street p = pick_street_plain(layers, 0, 0);
    ASSERT_NE(p.street, nullptr);
    EXPECT_EQ(p.street->tlid, 3);
    EXPECT_EQ(p.layer, 3);
    EXPECT_EQ(p.distance, 10);

    // However far away, a click picks the nearest.
    p = pick_street_plain(layers, 90000000, 0);
    ASSERT_NE(p.street, nullptr);
    // Seen from far to the right, street 4 at x = 20 is nearer than the others, which end at x =
    // 10.
    EXPECT_EQ(p.street->tlid, 4);

    street_pick_index index;
    // Built after the last street is added, so that it covers the same lists as the walk it is
    // compared with.
    index.build(layers);
    for (geo_point at : {geo_point{0, 0}, geo_point{90000000, 0}, geo_point{-2147483647, 2147483647}}) {
        const picked_street i = index.pick(at.x, at.y);
        const picked_street w = pick_street_plain(layers, at.x, at.y);
        // Compares addresses, not contents: streets 3 and 5 have the same shape, and the index
        // must return the very element of the list that the walk returns.
        EXPECT_EQ(i.street, w.street);
        EXPECT_EQ(i.layer, w.layer);
    }
}

// Every click answered by the index as by the plain walk, including far
// outside the streets and at the extremes of 32 bits.
void expect_same_picks(const street_layers& layers, int clicks, uint32_t seed)
{
    street_pick_index index;
    index.build(layers);
    // 64 bits, so that the width, the height and the margins added below cannot overflow. The
    // starting values are inverted, so the first street replaces all four.
    int64_t min_x = INT64_MAX, min_y = INT64_MAX, max_x = INT64_MIN, max_y = INT64_MIN;
    for (const street_list& list : layers)
        for (const tiger_street& s : list) {
            min_x = std::min<int64_t>(min_x, s.min_x);
            max_x = std::max<int64_t>(max_x, s.max_x);
            min_y = std::min<int64_t>(min_y, s.min_y);
            max_y = std::max<int64_t>(max_y, s.max_y);
        }
    // Without streets the bounds stay inverted, and a uniform distribution must not be given a
    // lower end above its upper end. A failure here leaves only this helper, not the test that
    // called it.
    ASSERT_LE(min_x, max_x);
    const int64_t w = max_x - min_x, h = max_y - min_y;
    std::mt19937 random(seed);
    // A quarter of the extent is added on each side, so some clicks fall just outside the streets.
    std::uniform_int_distribution<int64_t> xs(min_x - w / 4, max_x + w / 4), ys(min_y - h / 4, max_y + h / 4);
    std::uniform_int_distribution<int32_t> anywhere(INT32_MIN, INT32_MAX);
    for (int i = 0; i < clicks; ++i) {
        // One click in fifty is drawn from the whole 32-bit range, beginning with the first.
        const bool far = i % 50 == 0;
        const int32_t x = far ? anywhere(random) : int32_t(xs(random));
        const int32_t y = far ? anywhere(random) : int32_t(ys(random));
        const picked_street a = index.pick(x, y);
        const picked_street b = pick_street_plain(layers, x, y);
        // Stops at the first difference, and the message gives the click that reproduces it.
        ASSERT_EQ(a.street, b.street) << "click " << i << " at " << x << "," << y;
        ASSERT_EQ(a.layer, b.layer);
        ASSERT_EQ(a.distance, b.distance);
    }
}

TEST(street_pick, index_picks_as_the_plain_walk_over_generated_streets_with_ties)
{
    // Streets on a coarse lattice in every layer, many of them duplicates
    // across layers and within one, so that distances tie all the time;
    // some long diagonals cross many cells, and some have a single node.
    std::mt19937 random(7);
    // 41 by 41 starting points for 3000 streets, so many streets share a start.
    std::uniform_int_distribution<int> cell(0, 40), layer(1, 7), len(1, 4), kind(0, 9);
    street_layers layers;
    for (int i = 0; i < 3000; ++i) {
        const int32_t x = cell(random) * 1000 - 77000000, y = cell(random) * 1000 + 38900000;
        std::vector<geo_point> nodes{{x, y}};
        // About one street in ten is a long diagonal and one in ten keeps its single node; the
        // rest take one to four steps along the lattice.
        const int k = kind(random);
        if (k == 0) {
            nodes.push_back({x + 30000, y + 20000});
        } else if (k != 1) {
            for (int n = len(random); n > 0; --n) {
                const geo_point& last = nodes.back();
                // Odd steps go right and even ones up, so a length of 3 goes right, up, right. The
                // new point is built from last before push_back can move the nodes and leave the
                // reference dangling.
                nodes.push_back(n % 2 ? geo_point{last.x + 1000, last.y} : geo_point{last.x, last.y + 1000});
            }
        }
        add(layers, layer(random), i, nodes);
    }
    expect_same_picks(layers, 4000, 11);

    // A single street, and streets all in one line (a grid one cell high).
    street_layers one;
    // The extent is 0 wide and 1 high, so its quarter margins round to 0 and the near clicks fall
    // on the street itself; only the four far ones test a distance.
    add(one, 7, 1, {{5, 5}, {5, 6}});
    expect_same_picks(one, 200, 3);
    street_layers line;
    // Streets 50 long with gaps of 50, their layers running from 1 to 7 and round again. A click
    // at 675 is 25 from street 6 in layer 7 and from street 7 in layer 1, so the later street must
    // win.
    for (int i = 0; i < 500; ++i)
        add(line, 1 + i % 7, i, {{i * 100, 0}, {i * 100 + 50, 0}});
    expect_same_picks(line, 1000, 5);
}

TEST(street_pick, index_picks_as_the_plain_walk_over_the_district_of_columbia)
{
    const std::string dc = std::string(QUILL_SHARED_DATA_DIR) + "/tiger/11001/TGR11001.RT1";
    if (!std::filesystem::exists(dc))
        GTEST_SKIP() << "no " << dc;
    test::temp_dir out;
    test::scripted_interaction ui;
    street_layers layers;
    std::string report;
    // The import has to succeed first, or the comparison would run over missing or partial layers.
    ASSERT_TRUE(import_county(dc, out.dir(), layers, report, false, ui));
    expect_same_picks(layers, 5000, 2026);
}

TEST(detail_geometry, world_coordinates_of_far_window_positions_saturate)
{
    detail_geometry g;
    g.layout_screen({0, 0, 400, 500});
    // Set directly instead of by fit, to get a scale large enough for the products to leave 32
    // bits.
    g.m_scale = 2500000;
    const geo_box box{-77100000, 38990000, -76900000, 38790000};
    EXPECT_EQ(g.to_world_x(box, 2147483647), INT32_MAX);
    EXPECT_EQ(g.to_world_x(box, -2147483647), INT32_MIN);
    // The y axis is reversed, so a position far below the window goes to the smallest value, where
    // x goes to the largest.
    EXPECT_EQ(g.to_world_y(box, 2147483647), INT32_MIN);
    EXPECT_EQ(g.to_world_y(box, -2147483647), INT32_MAX);
    // An ordinary position is not touched by the limits: 10 * 2500000 is added to the left edge.
    EXPECT_EQ(g.to_world_x(box, 10), -77100000 + 25000000);
}

}  // namespace
}  // namespace quill
