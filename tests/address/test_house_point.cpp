#include <gtest/gtest.h>

#include <vector>

#include "desk/address/house_point.h"

namespace quill {
namespace {

// 10 m is 89.3 micro-degrees of latitude with the program's Earth radius,
// and 89.3 / cos(latitude) of longitude: 114.8 at 38.9 N, 178.6 at 60 N.
constexpr int32_t lat_dc = 38900000, lat_60 = 60000000;

TEST(number_in_range, holds_numbers_of_the_ranges_parity_in_either_order)
{
    const struct {
        int32_t number, from, to;
        bool in;
    } cases[] = {
        // Even range, ascending and descending.
        {100, 100, 198, true}, {198, 100, 198, true}, {150, 100, 198, true}, {151, 100, 198, false},
        {98, 100, 198, false}, {200, 100, 198, false}, {150, 198, 100, true}, {151, 198, 100, false},
        {100, 198, 100, true}, {0, 0, 98, true},
        // Odd range.
        {101, 101, 199, true}, {199, 199, 101, true}, {102, 101, 199, false}, {201, 101, 199, false},
        // Mixed ends: both parities.
        {150, 101, 198, true}, {151, 198, 101, true}, {100, 101, 198, false}, {199, 101, 198, false},
        // A range of one number.
        {150, 150, 150, true}, {152, 150, 150, false}, {151, 151, 151, true}, {149, 151, 151, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(number_in_range(c.number, c.from, c.to), c.in) << c.number << " in " << c.from << "-" << c.to;
}

struct point_case {
    int32_t from, to;
    address_side side;
    int32_t number;
    geo_point expected;
};

void expect_points(const std::vector<geo_point>& chain, std::initializer_list<point_case> cases)
{
    for (const point_case& c : cases) {
        const geo_point p = house_point(chain, c.from, c.to, c.side, c.number);
        const char* side = c.side == address_side::left ? "left" : "right";
        EXPECT_NEAR(p.x, c.expected.x, 1) << c.number << " of " << c.from << "-" << c.to << " " << side;
        EXPECT_NEAR(p.y, c.expected.y, 1) << c.number << " of " << c.from << "-" << c.to << " " << side;
    }
}

TEST(house_point, spreads_a_range_over_a_chain_of_two_nodes_and_steps_to_its_side)
{
    // Eastward: the left side is north.
    const std::vector<geo_point> east = {{-77000000, lat_dc}, {-76990000, lat_dc}};
    expect_points(east, {
        {100, 198, address_side::left, 100, {-77000000, lat_dc + 89}},
        {100, 198, address_side::left, 198, {-76990000, lat_dc + 89}},
        {100, 198, address_side::left, 149, {-76995000, lat_dc + 89}},
        {101, 199, address_side::right, 150, {-76995000, lat_dc - 89}},
        // Descending along the chain: the low number at the to node.
        {198, 100, address_side::left, 100, {-76990000, lat_dc + 89}},
        {198, 100, address_side::right, 173, {-76997449, lat_dc - 89}},
        // A range of one number sits in the middle.
        {150, 150, address_side::left, 150, {-76995000, lat_dc + 89}},
        // Beyond the range: the nearer end.
        {100, 198, address_side::left, 300, {-76990000, lat_dc + 89}},
        {100, 198, address_side::left, 2, {-77000000, lat_dc + 89}},
    });
    // Northward: the left side is west, where 10 m take more longitude.
    const std::vector<geo_point> north = {{-77000000, lat_dc}, {-77000000, lat_dc + 10000}};
    expect_points(north, {
        {1, 99, address_side::left, 50, {-77000115, lat_dc + 5000}},
        {1, 99, address_side::right, 50, {-76999885, lat_dc + 5000}},
    });
}

TEST(house_point, finds_the_piece_of_a_chain_of_many_points_and_steps_square_to_it)
{
    // An L at 60 N: 2000 micro-degrees east and 1000 north, of the same
    // length in metres.
    const std::vector<geo_point> corner = {{0, lat_60}, {2000, lat_60}, {2000, lat_60 + 1000}};
    const std::initializer_list<point_case> cases = {
        {0, 100, address_side::left, 25, {1000, lat_60 + 89}},
        {0, 100, address_side::right, 25, {1000, lat_60 - 89}},
        {0, 100, address_side::left, 75, {1821, lat_60 + 500}},
        {0, 100, address_side::right, 75, {2179, lat_60 + 500}},
        {100, 0, address_side::left, 75, {1000, lat_60 + 89}},
        {100, 0, address_side::left, 0, {1821, lat_60 + 1000}},
    };
    expect_points(corner, cases);
    // Repeated points change nothing.
    expect_points({{0, lat_60}, {0, lat_60}, {2000, lat_60}, {2000, lat_60}, {2000, lat_60 + 1000}}, cases);
    // A last piece of no length: the end of the one before.
    expect_points({{0, lat_60}, {2000, lat_60}, {2000, lat_60}}, {{0, 100, address_side::left, 100, {2000, lat_60 + 89}}});
}

TEST(house_point, gives_the_node_of_a_chain_without_length)
{
    const geo_point node = {-76500000, 36200000};
    EXPECT_EQ(house_point(std::vector<geo_point>{node}, 100, 198, address_side::left, 150), node);
    EXPECT_EQ(house_point(std::vector<geo_point>{node, node}, 100, 198, address_side::right, 150), node);
    EXPECT_EQ(chain_fraction(std::vector<geo_point>{node, node}, {0, 0}), 0.0);
}

TEST(house_number_at, reads_back_the_number_at_a_point_of_either_side)
{
    const std::vector<geo_point> chain = {{0, lat_60}, {2000, lat_60}, {2000, lat_60 + 1000}};
    const struct {
        int32_t from, to, number;
    } ranges[] = {{1500, 1598, 1598}, {1500, 1598, 1540}, {1598, 1500, 1502}, {101, 199, 155}, {101, 198, 120},
                  {101, 198, 181}, {1, 1, 1}};
    for (const auto& r : ranges)
        for (address_side side : {address_side::left, address_side::right}) {
            const geo_point p = house_point(chain, r.from, r.to, side, r.number);
            EXPECT_EQ(house_number_at(chain, r.from, r.to, p), r.number) << r.number << " of " << r.from << "-" << r.to;
        }
    // Points off the chain fall to the nearest piece, and round to the parity.
    EXPECT_EQ(house_number_at(chain, 1500, 1598, {1990, lat_60 + 995}), 1598);  // about the end
    EXPECT_EQ(house_number_at(chain, 1500, 1598, {1500, lat_60 - 300}), 1536);  // 1536.75, even
    EXPECT_EQ(house_number_at(chain, 1501, 1599, {1500, lat_60 - 300}), 1537);  // 1537.75, odd
    EXPECT_EQ(house_number_at(chain, 1500, 1599, {1500, lat_60 - 300}), 1537);  // 1537.12, either
    EXPECT_EQ(house_number_at(chain, 1500, 1598, {-5000, lat_60}), 1500);      // before the start
    EXPECT_NEAR(chain_fraction(chain, {2500, lat_60 + 250}), 0.625, 1e-4);     // beside the second piece
}

}  // namespace
}  // namespace quill
