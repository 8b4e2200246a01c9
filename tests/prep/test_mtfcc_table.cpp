/*
 * Checks the two functions that decide which edges are kept as roads and under which class. One
 * turns an MTFCC code into a CFCC code, or null for an edge that is not kept, and the other tells
 * from a full name whether a road is a US route. They work as a pair: the answer about the name is
 * the flag passed to the class lookup.
 */
#include <gtest/gtest.h>

#include <string>

#include "desk/prep/mtfcc_table.h"

namespace quill {
namespace {

// Building a string from a null pointer is undefined, so null gets a readable text that can be
// compared and printed.
std::string text_of(const char* cfcc) { return cfcc ? cfcc : "(not kept)"; }

TEST(mtfcc_table, gives_each_road_class_its_2000_code)
{
    // The route flag matters just for S1200, which gives A31 or, for a US route, A21. Codes must
    // match whole and in upper case: s1400, S14 and S14000 give null.
    const struct {
        const char* mtfcc;
        const char* cfcc;
        const char* us_route_cfcc;
    } cases[] = {
        {"S1100", "A11", "A11"},
        {"S1200", "A31", "A21"},
        {"S1400", "A41", "A41"},
        {"S1500", "A51", "A51"},
        {"S1630", "A63", "A63"},
        {"S1640", "A64", "A64"},
        {"S1710", "A71", "A71"},
        {"S1720", "A72", "A72"},
        {"S1730", "A73", "A73"},
        {"S1740", "A74", "A74"},
        {"S1780", "A74", "A74"},
        {"S1820", "A71", "A71"},
        {"S1830", "A71", "A71"},
        // Internal census use, rail, water, boundaries and other lines,
        // and codes that are none.
        {"S1750", nullptr, nullptr},
        {"R1011", nullptr, nullptr},
        {"R1051", nullptr, nullptr},
        {"H3010", nullptr, nullptr},
        {"H3020", nullptr, nullptr},
        {"L4020", nullptr, nullptr},
        {"L4140", nullptr, nullptr},
        {"P0001", nullptr, nullptr},
        {"K2459", nullptr, nullptr},
        {"S1000", nullptr, nullptr},
        {"s1400", nullptr, nullptr},
        {"S14", nullptr, nullptr},
        {"S14000", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(cfcc_for_mtfcc(c.mtfcc, false)), text_of(c.cfcc)) << c.mtfcc;
        // Running the rows with the flag set as well shows that being a US route doesn't bring in
        // a class that is otherwise dropped.
        EXPECT_EQ(text_of(cfcc_for_mtfcc(c.mtfcc, true)), text_of(c.us_route_cfcc)) << c.mtfcc << ", a US route";
    }
}

TEST(mtfcc_table, tells_us_routes_by_their_name)
{
    // The number decides: US 17 and US-17 count without a road word, but US Hwy N doesn't count.
    // Bus, Alt or a direction may stand in front, while Old makes the name a former route. Case
    // and extra spaces don't matter.
    const struct {
        const char* name;
        bool us_route;
    } cases[] = {
        {"US Hwy 17", true},
        {"US Hwy 17 Byp", true},
        {"US Hwy 97 Bus", true},
        {"Bus US Hwy 20", true},
        {"Alt US Hwy 1", true},
        {"US Hwy 17-92", true},
        {"US Hwy 1A", true},
        {"US Rte 1", true},
        {"US Route 66", true},
        {"US Highway 301", true},
        {"US 17", true},
        {"US-17", true},
        {"N US Hwy 1", true},
        {"us hwy 17", true},
        {"  US   Hwy  17 ", true},
        // Former routes, other roads, and names without the number.
        {"Old US Hwy 17", false},
        {"Old US 17 Rd", false},
        {"Ocean Hwy N", false},
        {"NC Hwy 37", false},
        {"State Hwy 37", false},
        {"I- 95", false},
        {"US Hwy", false},
        {"US Hwy N", false},
        {"US-", false},
        {"US-Hwy", false},
        {"USA Pkwy", false},
        {"US Steel Rd", false},
        {"Bus", false},
        {"N", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_us_route_name(c.name), c.us_route) << '"' << c.name << '"';
}

}  // namespace
}  // namespace quill
