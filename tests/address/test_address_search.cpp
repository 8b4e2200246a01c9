// The address search on the bundled map: the District of Columbia (2000
// RT1 with its RT6 ranges and RTC places) and Perquimans County, NC (2020
// EDGES).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "desk/address/address_file.h"
#include "desk/address/address_search.h"

namespace quill {
namespace {

// Read once, at the first call, and shared by the tests. If reading fails, the failure is recorded
// and the tests go on with whatever table is left.
const address_table& bundled_table()
{
    static const address_table table = [] {
        address_table t;
        std::string why;
        EXPECT_TRUE(read_address_file(std::string(QUILL_BUNDLED_MAP) + address_file_name, t, why)) << why;
        return t;
    }();
    return table;
}

const address_search& bundled_search()
{
    // bundled_table() is called while this static is being set up, so the table is complete first
    // and destroyed last, and the search never outlives it.
    static const address_search search(bundled_table());
    return search;
}

// Flat distance, good for the short spans measured here. 0.111195 m is a micro-degree of latitude;
// one of longitude is shorter by the cosine of a's latitude, so 1000 of them at 38.9 degrees north
// are about 86.5 m.
double metres_between(geo_point a, geo_point b)
{
    const double metres_per_micro_degree = 0.111195;
    const double dx = (double(a.x) - b.x) * std::cos(a.y * 1e-6 * 3.14159265358979 / 180);
    return std::hypot(dx, double(a.y) - b.y) * metres_per_micro_degree;
}

// ADD_FAILURE does not leave the function, so an unknown TLID still returns a value, the one that
// stands for no chain.
uint32_t chain_of(int32_t tlid)
{
    const auto chains = bundled_table().chains();
    for (uint32_t i = 0; i < chains.size(); ++i)
        if (chains[i].tlid == tlid)
            return i;
    ADD_FAILURE() << "no chain " << tlid;
    return no_chain_found;
}

// The match on chain side, among the best 50 of typed.
std::optional<address_match> match_on(const std::string& typed, uint32_t chain, address_side side)
{
    // Asks for many matches, because the same number and street can fit other chains too and the
    // one wanted need not come first.
    for (const address_match& m : bundled_search().find(typed, 50))
        if (m.chain == chain && m.side == side)
            return m;
    return std::nullopt;
}

// The street as a user would type it. Parts that are the empty text are skipped, so no doubled or
// leading space appears: "", "Pennsylvania", "Ave", "NW" gives "Pennsylvania Ave NW".
std::string street_of(const address_chain& c)
{
    const address_table& t = bundled_table();
    const street_name& s = t.street(c.street);
    std::string name;
    for (const uint32_t part : {s.prefix_direction, s.name, s.type, s.suffix_direction})
        if (!t.text(part).empty())
            name += (name.empty() ? "" : " ") + std::string(t.text(part));
    return name;
}

TEST(address_search, puts_the_numbers_at_both_ends_of_a_range_at_the_chain_ends)
{
    const address_table& t = bundled_table();
    // Ranges on chains spread over both counties, left and right.
    size_t checked = 0;
    // A stride of 997 takes a sparse sample across the whole table, which keeps the number of
    // searches small.
    for (uint32_t i = 0; i < t.chain_count(); i += 997) {
        const address_chain& c = t.chain(i);
        const auto points = t.points(c);
        for (const address_side side : {address_side::left, address_side::right}) {
            for (const address_range& r : t.ranges(c, side)) {
                // With a flag set, an end is a text index and not a number to type. A range of one
                // number cannot tell the two ends of the chain apart.
                if (r.flags != 0 || r.from == r.to)
                    continue;
                // The from number belongs to the chain's first point and the to number to its
                // last, whether the range climbs or descends.
                for (const auto& [number, end] : {std::pair{r.from, points.front()}, {r.to, points.back()}}) {
                    const std::string typed = std::to_string(number) + " " + street_of(c);
                    const auto m = match_on(typed, i, side);
                    ASSERT_TRUE(m) << typed << " on TLID " << c.tlid;
                    EXPECT_EQ(m->precision, address_precision::house_number) << typed;
                    // The match is not put on the end point itself but 10 m away from it; half a
                    // metre is left for rounding and for the flat distance.
                    EXPECT_NEAR(metres_between(m->point, end), 10.0, 0.5) << typed << " on TLID " << c.tlid;
                    ++checked;
                }
            }
        }
    }
    // Without this the test would pass even if the loops had skipped every range.
    EXPECT_GE(checked, 20u);
}

TEST(address_search, finds_the_white_house_on_pennsylvania_avenue_northwest)
{
    // TLID 76225813 holds 1522-1608 on its left: 1600 is at its west end,
    // before the White House.
    const uint32_t chain = chain_of(76225813);
    const geo_point white_house{-77037700, 38898700};
    // The rows fix the price of each fault against a perfect 100: another ZIP costs 8, a missing
    // direction 5, and each wrong letter 10, so the two letters changed in "Pennsilvanya" bring it
    // to 80. Spelt-out words, small letters and the city cost nothing.
    struct {
        const char* typed;
        int score;
    } cases[] = {
        {"1600 Pennsylvania Ave NW", 100},
        {"1600 pennsylvania avenue northwest, washington, dc 20502", 100},
        // The ZIP of the White House itself, not the range's.
        {"1600 Pennsylvania Avenue Northwest, Washington, DC 20500", 92},
        // Without its direction the avenue is still found, a little lower.
        {"1600 Pennsylvania Ave", 95},
        // Misspelt: one letter left out, two changed.
        {"1600 Pensylvania Ave NW", 90},
        {"1600 Pennsilvanya Ave NW", 80},
    };
    for (const auto& c : cases) {
        const std::vector<address_match> found = bundled_search().find(c.typed);
        ASSERT_FALSE(found.empty()) << c.typed;
        const address_match& m = found.front();
        EXPECT_EQ(m.chain, chain) << c.typed;
        EXPECT_EQ(m.side, address_side::left) << c.typed;
        EXPECT_EQ(m.precision, address_precision::house_number) << c.typed;
        EXPECT_EQ(m.score, c.score) << c.typed;
        EXPECT_LT(metres_between(m.point, white_house), 40) << c.typed;
        // The answer is spelt from the table and not from what was typed: the abbreviations, the
        // capitals and the range's own ZIP 20502 come back even where 20500 was typed.
        EXPECT_EQ(m.address, "1600 Pennsylvania Ave NW, Washington, DC 20502") << c.typed;
    }
}

TEST(address_search, tells_pennsylvania_avenue_southeast_from_northwest)
{
    const std::vector<address_match> found = bundled_search().find("1600 Pennsylvania Ave SE");
    ASSERT_FALSE(found.empty());
    const address_match& m = found.front();
    // SE numbers run 1500, then 1700: 1600 is no house there, the nearest
    // end is.
    EXPECT_EQ(m.precision, address_precision::street);
    // 1598 is 2 away from 1600 and the next block's 1700 is 100 away, so the lower end wins. The
    // precision drops to street because the number given is not the one asked for.
    EXPECT_EQ(m.address, "1598 Pennsylvania Ave SE, Washington, DC 20003");
    EXPECT_GT(metres_between(m.point, {-77037700, 38898700}), 4000);
    // A direction that was typed is binding: the house of that number in the other quadrant must
    // not turn up even further down. The prefix compared is 25 characters long, up to and
    // including the comma.
    for (const address_match& other : found)
        EXPECT_NE(other.address.substr(0, 25), "1600 Pennsylvania Ave NW,");
}

TEST(address_search, finds_ranges_of_further_records_and_of_an_edges_county)
{
    // 5880 and 5830 lie in different left ranges of one chain, so both are found only if the
    // search looks beyond the first range. 389 is the from end of a range that runs downward, and
    // with no place name the address goes straight from street to state.
    const struct {
        const char* typed;
        int32_t tlid;
        address_side side;
        const char* address;
    } cases[] = {
        // 5862-5898 is the chain's second left range, from its RT6 record.
        {"5880 Nebraska Ave NW", 76219390, address_side::left, "5880 Nebraska Ave NW, Washington, DC 20015"},
        {"5830 Nebraska Ave NW", 76219390, address_side::left, "5830 Nebraska Ave NW, Washington, DC 20015"},
        // Perquimans: TLID 18401089 holds 388-100 on its left and 389-101
        // on its right (the edges carry no place names).
        {"389 Hickory Cross Rd 27919", 18401089, address_side::right, "389 Hickory Cross Rd, NC 27919"},
    };
    for (const auto& c : cases) {
        const std::vector<address_match> found = bundled_search().find(c.typed);
        ASSERT_FALSE(found.empty()) << c.typed;
        EXPECT_EQ(bundled_table().chain(found.front().chain).tlid, c.tlid) << c.typed;
        EXPECT_EQ(found.front().side, c.side) << c.typed;
        EXPECT_EQ(found.front().precision, address_precision::house_number) << c.typed;
        EXPECT_EQ(found.front().address, c.address) << c.typed;
    }
}

TEST(address_search, gives_the_middle_of_a_zip_or_a_city_when_no_street_is_found)
{
    // The ZIP goes before the city: the third row names both and gets the ZIP's middle, while the
    // last one, without a ZIP, falls back to the city. The four extra figures of "20002-1234" are
    // dropped.
    const struct {
        const char* typed;
        address_precision precision;
        const char* address;
    } cases[] = {
        {"20500", address_precision::zip, "DC 20500"},
        {"20002-1234", address_precision::zip, "DC 20002"},
        {"1 Nowhere Zzzz St, Washington, DC 20001", address_precision::zip, "DC 20001"},
        {"Washington, DC", address_precision::city, "Washington, DC"},
        {"1 Nowhere Zzzz St, Washington, DC", address_precision::city, "Washington, DC"},
    };
    for (const auto& c : cases) {
        const std::vector<address_match> found = bundled_search().find(c.typed);
        ASSERT_EQ(found.size(), 1u) << c.typed;
        EXPECT_EQ(found[0].precision, c.precision) << c.typed;
        EXPECT_EQ(found[0].address, c.address) << c.typed;
        // Such a match lies on no chain, so its chain must not be used as an index into the table.
        EXPECT_EQ(found[0].chain, no_chain_found) << c.typed;
        // Within the District.
        EXPECT_TRUE(found[0].point.x > -77120000 && found[0].point.x < -76900000 && found[0].point.y > 38790000 &&
                    found[0].point.y < 39000000)
            << c.typed;
    }
}

TEST(address_search, says_why_nothing_was_found)
{
    // "Pennzilvaniaa" is three edits away: s to z, y to i, and an a added. Two edits still give a
    // match, as the White House test shows, so this row stands just past that limit.
    const struct {
        std::string typed, why;
    } cases[] = {
        {"", "Type an address"},
        {"1600", "Add the street after the house number"},
        {"123456789012345678901234567890 Main St", "A house number has at most 9 figures."},
        {"1600 Пенсильвания Ave", "Type the address in Latin letters"},
        // No name within four edits.
        {"12 Zzyzx Qqq St", "No address found for 12 Zzyzx Qqq St"},
        // Three edits: no misspelling, but offered.
        {"1600 Pennzilvaniaa Ave NW",
         "No address found for 1600 Pennzilvaniaa Ave NW; the nearest street names: Pennsylvania Ave NW, "
         "Pennsylvania Ave SE, Pennsylvania Ave"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_TRUE(bundled_search().find(c.typed, 10, &why).empty()) << c.typed;
        // Only the beginning is compared, which lets a message go on with further advice. The one
        // about Zzyzx is compared whole as well, to show that no street names are offered after
        // it.
        EXPECT_EQ(why.substr(0, c.why.size()), c.why) << c.typed;
        if (c.typed == "12 Zzyzx Qqq St")
            EXPECT_EQ(why, c.why);
    }
}

TEST(address_search, scores_the_best_first_and_keeps_to_the_limit)
{
    const std::vector<address_match> all = bundled_search().find("1600 Pennsylvania Ave", 10);
    // At least three matches are needed for the comparison of neighbours to mean anything; equal
    // scores are allowed.
    ASSERT_GE(all.size(), 3u);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i - 1].score, all[i].score);
    EXPECT_EQ(bundled_search().find("1600 Pennsylvania Ave", 1).size(), 1u);
    EXPECT_EQ(precision_text(address_precision::house_number), "house number");
    EXPECT_EQ(precision_text(address_precision::zip), "ZIP");
}

}  // namespace
}  // namespace quill
