// The address at a point: the side of the nearest chain and the number its
// range gives there, worked by hand on a small table and checked on the
// District of Columbia's.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "desk/address/address_file.h"
#include "desk/address/address_locator.h"
#include "desk/address/house_point.h"

namespace quill {
namespace {

constexpr int32_t x0 = -77000000, y0 = 38900000;

struct side_ranges {
    std::vector<address_range> left, right;
};

void add(address_table& table, int32_t tlid, const char* prefix, const char* name, const char* type,
         const char* suffix, const std::vector<geo_point>& points, const side_ranges& ranges)
{
    address_table::chain_parts parts;
    parts.tlid = tlid;
    parts.state = 11;
    parts.county = 1;
    parts.street = table.street_id(prefix, name, type, suffix);
    parts.points = points;
    parts.ranges = {ranges.left, ranges.right};
    table.add_chain(parts);
}

address_range range(uint32_t from, uint32_t to, uint32_t zip) { return {from, to, zip}; }

TEST(address_locator, an_empty_table_locates_nothing)
{
    address_table table;
    address_locator locator(table);
    located_address out;
    EXPECT_FALSE(locator.locate({x0, y0}, out));
}

TEST(address_locator, takes_the_side_the_point_lies_on_and_the_number_at_its_projection)
{
    address_table table;
    // Eastward, two nodes: the left side is north.
    add(table, 1, "N", "Main", "St", "", {{x0, y0}, {x0 + 10000, y0}},
        {{range(100, 198, 20001)}, {range(101, 199, 20001)}});
    // A U of shape points opening south, descending ranges and no ZIP: on
    // its top piece, heading east, the inside of the U is the right side.
    add(table, 2, "", "Oak", "Ave", "NE",
        {{x0 + 30000, y0}, {x0 + 30000, y0 + 10000}, {x0 + 40000, y0 + 10000}, {x0 + 40000, y0}},
        {{range(300, 200, 0)}, {range(299, 201, 0)}});
    // Numbers on the right side only.
    add(table, 3, "", "Elm", "St", "", {{x0, y0 + 50000}, {x0 + 10000, y0 + 50000}}, {{}, {range(1, 99, 20002)}});
    // Numbers only as texts ("12-34"): no number to spread along it.
    address_range hyphened{table.text_id("12-2"), table.text_id("12-98"), 20003, address_range::all_flags};
    add(table, 4, "", "Birch", "Rd", "", {{x0, y0 + 80000}, {x0 + 10000, y0 + 80000}}, {{hyphened}, {}});

    address_locator locator(table);
    const struct {
        const char* what;
        geo_point at;
        int32_t tlid;
        address_side side, number_side;
        const char* text;
    } cases[] = {
        // 100 + 0.3 * 98 = 129.4, even: 130; 101 + 29.4 = 130.4, odd: 131.
        {"north of a two-node chain", {x0 + 3000, y0 + 300}, 1, address_side::left, address_side::left,
         "about 130 N Main St, 20001"},
        {"south of it", {x0 + 3000, y0 - 300}, 1, address_side::right, address_side::right,
         "about 131 N Main St, 20001"},
        {"beyond its to end", {x0 + 11000, y0 + 300}, 1, address_side::left, address_side::left,
         "about 198 N Main St, 20001"},
        {"beyond its from end", {x0 - 2000, y0 - 100}, 1, address_side::right, address_side::right,
         "about 101 N Main St, 20001"},
        // The U is 10000 + 7783 + 10000 micro-degrees long on the plane (its
        // top shrunk by the cosine of 38.9 degrees): 6000 along its top is
        // 0.528 of it, 247.2 of 300..200 (even: 248) and 247.25 of 299..201
        // (odd: 247); 3000 up its first piece is 0.108, 289.2 (290).
        {"inside the U, below its top", {x0 + 36000, y0 + 9000}, 2, address_side::right, address_side::right,
         "about 247 Oak Ave NE"},
        {"above the U's top", {x0 + 36000, y0 + 11000}, 2, address_side::left, address_side::left,
         "about 248 Oak Ave NE"},
        {"west of the U's first piece", {x0 + 29000, y0 + 3000}, 2, address_side::left, address_side::left,
         "about 290 Oak Ave NE"},
        {"left of a chain numbered on its right only", {x0 + 3000, y0 + 50500}, 3, address_side::left,
         address_side::right, "about 31 Elm St, 20002"},
        {"a chain without plain numbers", {x0 + 5000, y0 + 80500}, 4, address_side::left, address_side::left,
         "Birch Rd"},
    };
    for (const auto& c : cases) {
        located_address out;
        ASSERT_TRUE(locator.locate(c.at, out)) << c.what;
        EXPECT_EQ(table.chain(out.chain).tlid, c.tlid) << c.what;
        EXPECT_EQ(out.side, c.side) << c.what;
        EXPECT_EQ(out.number_side, c.number_side) << c.what;
        EXPECT_EQ(out.text, c.text) << c.what;
    }

    located_address out;
    ASSERT_TRUE(locator.locate({x0 + 29000, y0 + 3000}, out));
    EXPECT_EQ(out.number, "290");
    EXPECT_EQ(out.distance, 1000);
    // 1000 micro-degrees of longitude at 38.9 N.
    EXPECT_NEAR(out.metres, 87.1, 0.1);
    ASSERT_TRUE(locator.locate({x0 + 5000, y0 + 80500}, out));
    EXPECT_EQ(out.number, "");
}

const std::string dc_addresses = std::string(QUILL_SOURCE_DIR) + "/data/Map Data/Addresses.binary";

const address_table& dc_table()
{
    static const address_table table = [] {
        address_table t;
        std::string why;
        EXPECT_TRUE(read_address_file(dc_addresses, t, why)) << why;
        return t;
    }();
    return table;
}

TEST(address_locator, north_of_the_1500_block_of_pennsylvania_ave_nw_is_its_odd_side)
{
    const address_table& table = dc_table();
    address_locator locator(table);
    // TLID 76225813 runs west from 15th St: its right side, north, has
    // 1523-1609 in ZIP 20006; about 20 m north of its middle.
    located_address out;
    ASSERT_TRUE(locator.locate({-77036200, 38898900}, out));
    const address_chain& chain = table.chain(out.chain);
    EXPECT_EQ(chain.tlid, 76225813);
    EXPECT_EQ(street_text(table, chain), "Pennsylvania Ave NW");
    EXPECT_EQ(out.side, address_side::right);
    const int number = std::stoi(out.number);
    EXPECT_TRUE(number_in_range(number, 1523, 1609)) << number;
    EXPECT_EQ(out.text, "about " + out.number + " Pennsylvania Ave NW, 20006");
    EXPECT_NEAR(out.metres, 20, 2);
}

TEST(address_locator, locates_on_the_chain_a_walk_over_every_chain_finds_in_either_county)
{
    const address_table& table = dc_table();
    ASSERT_GT(table.chain_count(), 1000u);
    address_locator locator(table);
    std::mt19937 random(1598);
    // The District's box and a little beyond; and the box from there to
    // Perquimans County, the table's other county, and beyond it.
    std::uniform_int_distribution<int32_t> xs(-77130000, -76900000), ys(38780000, 39000000);
    std::uniform_int_distribution<int32_t> wide_x(-77500000, -76000000), wide_y(35800000, 39500000);
    for (int i = 0; i < 400; ++i) {
        const geo_point p = i % 2 ? geo_point{xs(random), ys(random)} : geo_point{wide_x(random), wide_y(random)};
        uint32_t nearest = 0;
        int32_t best = no_polyline_distance;
        for (uint32_t c = 0; c < table.chain_count(); ++c) {
            const int32_t d = polyline_distance(table.points(table.chain(c)), p.x, p.y);
            if (d < best) {
                best = d;
                nearest = c;
            }
        }
        located_address out;
        ASSERT_TRUE(locator.locate(p, out));
        ASSERT_EQ(out.chain, nearest) << "at " << p.x << "," << p.y;
        ASSERT_EQ(out.distance, best);
    }
}

}  // namespace
}  // namespace quill
