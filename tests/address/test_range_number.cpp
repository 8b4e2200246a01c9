/*
 * Checks how a typed house number is placed in an address range: whether the range holds it and
 * where, which end lies nearest to a number, and what number a text's leading digits give. A range
 * is built from its two end texts with an address_table, and the same table goes to spot_in_range
 * to read it back. The spot has a scale from one end to the other and a place on it.
 */
#include <gtest/gtest.h>

#include "desk/address/address_builder.h"
#include "desk/address/range_number.h"

namespace quill {
namespace {

TEST(range_number, holds_plain_numbers_by_parity_and_text_ones_as_written)
{
    address_table table;
    const struct {
        const char *from, *to, *typed;
        // The typed text read as a whole number, or nullopt when it is not one, as for "221b";
        // spot_in_range takes both forms.
        std::optional<int32_t> value;
        bool held;
        // Keeps the direction of the range, so 198..100 gives from 198 and to 100. A match with a
        // text end has no numeric scale and uses 0 to 1, with number 0 at from and 1 at to.
        range_spot spot;
    } cases[] = {
        {"100", "198", "150", 150, true, {100, 198, 150}},
        {"100", "198", "151", 151, false, {}},
        {"198", "100", "100", 100, true, {198, 100, 100}},
        {"101", "198", "151", 151, true, {101, 198, 151}},
        // Text ends: equal to one of them, case ignored, at that end.
        {"221B", "299", "221b", std::nullopt, true, {0, 1, 0}},
        {"201", "221B", "221B", std::nullopt, true, {0, 1, 1}},
        {"221B", "299", "221", 221, false, {}},
        // A-B with the same A: by B within the ends' B's, of their parity.
        {"12-02", "12-98", "12-34", std::nullopt, true, {2, 98, 34}},
        {"12-98", "12-02", "012-34", std::nullopt, true, {98, 2, 34}},
        {"12-02", "12-98", "12-35", std::nullopt, false, {}},
        {"12-02", "12-98", "13-34", std::nullopt, false, {}},
        {"12-02", "13-98", "12-34", std::nullopt, false, {}},
        {"12-02", "12-98", "12-100", std::nullopt, false, {}},
        {"12-02", "12-98", "12-02", std::nullopt, true, {0, 1, 0}},
        // A plain number is no text: "1234" is not "12-34".
        {"12-02", "12-98", "1234", 1234, false, {}},
    };
    for (const auto& c : cases) {
        address_range r;
        ASSERT_TRUE(make_address_range(table, c.from, c.to, ' ', ' ', "", r));
        const auto spot = spot_in_range(table, r, c.typed, c.value);
        const std::string what = std::string(c.typed) + " in " + c.from + ".." + c.to;
        ASSERT_EQ(spot.has_value(), c.held) << what;
        if (spot) {
            EXPECT_EQ(spot->from, c.spot.from) << what;
            EXPECT_EQ(spot->to, c.spot.to) << what;
            EXPECT_EQ(spot->number, c.spot.number) << what;
        }
    }
}

TEST(range_number, nearest_plain_end_and_leading_figures)
{
    address_table table;
    address_range r;
    ASSERT_TRUE(make_address_range(table, "100", "198", ' ', ' ', "", r));
    // The spot uses the 0 to 1 scale of the ends here: 90 lies 10 below 100, the from end, while
    // 500 is past 198, the to end.
    EXPECT_EQ(nearest_range_end(r, 90)->spot.number, 0);
    EXPECT_EQ(nearest_range_end(r, 90)->distance, 10);
    EXPECT_EQ(nearest_range_end(r, 500)->spot.number, 1);
    ASSERT_TRUE(make_address_range(table, "12-02", "198", ' ', ' ', "", r));
    // "12-02" is no plain number, so 198 is the one end that can be measured; with two such ends
    // there is no result.
    EXPECT_EQ(nearest_range_end(r, 5)->spot.number, 1);
    ASSERT_TRUE(make_address_range(table, "12-02", "12-98", ' ', ' ', "", r));
    EXPECT_FALSE(nearest_range_end(r, 5));
    EXPECT_EQ(leading_number("221B"), 221);
    EXPECT_EQ(leading_number("12-34"), 12);
    EXPECT_EQ(leading_number("B12"), std::nullopt);
    // Eleven digits do not fit an int32_t, and the result is nothing rather than a clipped number.
    EXPECT_EQ(leading_number("99999999999"), std::nullopt);
}

}  // namespace
}  // namespace quill
