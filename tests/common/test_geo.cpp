/*
 * Checks small geographic helpers against known values: the distance between two points, the
 * overlap of boxes, the titles and colors of road layers, and the lookup of states by number, name
 * and postal code. Distances take whole millionths of a degree, latitude first, while boxes take x
 * (longitude) first. The tests share no state and can run in any order. Several go through a table
 * of rows and name the failing row in the message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/geo_distance.h"
#include "common/geo_types.h"
#include "common/road_layer.h"
#include "common/state_names.h"

namespace quill {
namespace {

TEST(distance_miles, uses_the_program_radius)
{
    // The length of one degree of arc, radius times pi / 180, about 69.57 miles. On a sphere a
    // degree of latitude is equally long everywhere, so the step from 42 to 43 degrees must give
    // the same.
    const double one_degree = 3986.250408909693 * M_PI / 180;
    EXPECT_NEAR(distance_miles(0, 0, 1000000, 0), one_degree, 1e-9);
    EXPECT_NEAR(one_degree, 69.5732, 1e-4);
    EXPECT_NEAR(distance_miles(42000000, -93000000, 43000000, -93000000), one_degree, 1e-9);
    EXPECT_EQ(distance_miles(42034000, -93620000, 42034000, -93620000), 0.0);
}

// At 60 degrees the cosine is 0.5, hence the half. The tolerance is wider there because the great
// circle runs about 0.0003 miles shorter than the parallel.
TEST(distance_miles, is_symmetric_and_sign_free)
{
    const double ab = distance_miles(38900000, -77030000, 42030000, -93620000);
    EXPECT_DOUBLE_EQ(ab, distance_miles(42030000, -93620000, 38900000, -77030000));
    // Crossing the equator and the prime meridian.
    EXPECT_DOUBLE_EQ(distance_miles(-1000000, -1000000, 1000000, 1000000),
                     distance_miles(1000000, 1000000, -1000000, -1000000));
    // Along a parallel the distance shrinks with the cosine of the latitude.
    EXPECT_NEAR(distance_miles(60000000, 0, 60000000, 1000000),
                distance_miles(0, 0, 0, 1000000) * 0.5, 1e-3);
}

TEST(boxes_overlap, edges_corners_and_containment)
{
    // y grows to the north, so top is larger than bottom. Edges belong to the box: a box starting
    // at x = 100 touches it, one starting at 101 does not.
    const geo_box box{-100, 200, 100, -200};  // left, top, right, bottom
    // In the row "axes not mixed" y runs from 150 to 190, below the top of 200 but beyond the
    // right edge of 100, so comparing y with the x edges would miss the overlap.
    struct row {
        const char* what;
        int32_t min_x, min_y, max_x, max_y;
        bool overlaps;
    } rows[] = {
        {"inside", -10, -10, 10, 10, true},
        {"around", -1000, -1000, 1000, 1000, true},
        {"across the east edge", 50, 0, 150, 10, true},
        {"touches the east edge", 100, 0, 150, 10, true},
        {"touches the west edge", -150, 0, -100, 10, true},
        {"touches the north edge", 0, 200, 10, 300, true},
        {"touches the south edge", 0, -300, 10, -200, true},
        {"north-east corner", 100, 200, 150, 250, true},
        {"south-west corner", -150, -250, -100, -200, true},
        {"north of the box", 0, 201, 10, 300, false},
        {"south of the box", 0, -300, 10, -201, false},
        {"east of the box", 101, 0, 150, 10, false},
        {"west of the box", -150, 0, -101, 10, false},
        // Latitudes inside the box's longitude range must not count as overlap.
        {"axes not mixed", -50, 150, 50, 190, true},
        {"empty box", empty_box_min, empty_box_min, empty_box_max, empty_box_max, false},
    };
    for (const row& r : rows)
        EXPECT_EQ(boxes_overlap(box, r.min_x, r.min_y, r.max_x, r.max_y), r.overlaps) << r.what;
}

TEST(road_layer, titles_and_colors)
{
    EXPECT_STREQ(layer_title(1), "1 Primary Highway With Limited Access");
    EXPECT_STREQ(layer_title(4), "4 Local, Neighborhood, and Rural Road");
    EXPECT_STREQ(layer_title(7), "7 Road as Other Thoroughfare");
    EXPECT_EQ(layer_title(0), nullptr);
    EXPECT_EQ(layer_title(8), nullptr);
    EXPECT_STREQ(any_layer_title, "(match any layer)");

    // Colors hold blue in the high byte and red in the low one: layer 3, 0xFF0000, is pure blue.
    // Layer 8 has a color though it has no title; 0 and 9 lie outside and give 0.
    const uint32_t expected[] = {0, 0xFF00FF, 0x7F007F, 0xFF0000, 0x7F0000, 0x7F7F00, 0x646400, 0x0000FF, 0x343434, 0};
    for (int i = 0; i <= 9; ++i)
        EXPECT_EQ(layer_color(i), expected[i]) << i;
    EXPECT_EQ(layer_color(-1), 0u);
    EXPECT_EQ(color_red(layer_color(3)), 0);
    EXPECT_EQ(color_blue(layer_color(3)), 255);
    EXPECT_EQ(color_red(layer_color(7)), 255);
}

TEST(state_name_of, table)
{
    char buffer[state_name_buffer_size];
    // Filled with letters so that a name written without its closing zero would not compare equal.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_STREQ(state_name_of(22, buffer), "Louisianna");
    EXPECT_STREQ(state_name_of(11, buffer), "District of Columbia");  // the longest: 20 characters
    EXPECT_STREQ(state_name_of(1, buffer), "Alabama");
    EXPECT_STREQ(state_name_of(69, buffer), "Northern Mariana");
    EXPECT_STREQ(state_name_of(78, buffer), "Virgin Islands");
    for (int code : {0, 3, 7, 14, 43, 52, 57, 58, 59, 61, 65, 67, 68, 70, 71, 73, 77, 79, -5, 1000})
        EXPECT_STREQ(state_name_of(code, buffer), "") << code;

    int named = 0;
    for (int code = 1; code <= 78; ++code)
        named += state_name(code)[0] != '\0';
    EXPECT_EQ(named, 56);  // 50 states, DC and five territories
}

// A code beside a name that is not its own would send an address search
// to the wrong state.
TEST(state_postal_code, has_a_code_exactly_where_there_is_a_name_and_finds_it_back)
{
    // Starts and ends one step outside 0 to 78, so numbers without a state are covered too.
    // Finding each name and code back also proves that no two states share one.
    for (int fips = -1; fips <= 79; ++fips) {
        const std::string_view name = state_name(fips), code = state_postal_code(fips);
        EXPECT_EQ(name.empty(), code.empty()) << fips;
        if (!code.empty()) {
            EXPECT_EQ(code.size(), 2u) << fips;
            EXPECT_EQ(find_state(code), fips) << code;
            EXPECT_EQ(find_state(name), fips) << name;
        }
    }
    // 0 means not found. Case does not matter, but the whole text must match: "D", "DCA" and
    // "North" find nothing. Both spellings of Louisiana lead to 22.
    const struct {
        const char* text;
        int fips;
    } cases[] = {
        {"DC", 11}, {"dc", 11}, {"district of columbia", 11}, {"NC", 37}, {"North Carolina", 37},
        {"Nebraska", 31}, {"WA", 53}, {"Louisiana", 22}, {"Louisianna", 22}, {"Northern Mariana Islands", 69},
        {"PR", 72}, {"VI", 78}, {"", 0}, {"D", 0}, {"DCA", 0}, {"North", 0}, {"Carolina", 0}, {"XX", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_state(c.text), c.fips) << '"' << c.text << '"';
}

}  // namespace
}  // namespace quill
