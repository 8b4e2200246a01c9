/*
 * Checks the address table in memory, from single values up to whole tables. It starts with how
 * the two ends of a range are kept, as integers or as texts, and how equal names come to share one
 * index. Then the builder collects the parts of several chains and finish() turns them into a
 * table, and append joins two such tables. Indexes run through all of it: ranges, streets, places
 * and chains refer to one another by number, and both finish() and append may give a name a new
 * one.
 */
#include <gtest/gtest.h>

#include "desk/address/address_builder.h"
#include "desk/address/address_table.h"

namespace quill {
namespace {

TEST(address_table, keeps_plain_numbers_as_integers_and_the_rest_as_text)
{
    struct row {
        std::string from, to;
        bool from_text, to_text;
        // Looked at only when the end is a number; for a text the range holds an index that
        // depends on the table.
        uint32_t from_value, to_value;  // when a number
    };
    // The ends are judged one by one: 4294967296 does not fit 32 bits and becomes a text, while
    // the 1 beside it stays a number. An end is kept as an integer only if its figures can be
    // rebuilt from it, which a leading zero, a sign, a letter or a hyphen prevents.
    const row rows[] = {
        {"       1200", "       1298", false, false, 1200, 1298},
        {"0", "8", false, false, 0, 8},
        {"4294967295", "1", false, false, 4294967295u, 1},
        {"4294967296", "1", true, false, 0, 1},         // past 32 bits
        {"0123", "0125", true, true, 0, 0},             // the leading zero is part of the number
        {"  3400-3500", "3400-3598", true, true, 0, 0},  // hyphenated, as in Queens
        {"B4698", "B4600", true, true, 0, 0},
        {"12 A", "+14", true, true, 0, 0},
        {"1101", "", false, true, 1101, 0},  // a blank end is the empty text
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.from + " .. " + r.to);
        address_table table;
        address_range range;
        ASSERT_TRUE(make_address_range(table, r.from, r.to, '0', '1', "20009", range));
        EXPECT_EQ(bool(range.flags & address_range::from_is_text), r.from_text);
        EXPECT_EQ(bool(range.flags & address_range::to_is_text), r.to_text);
        if (!r.from_text)
            EXPECT_EQ(range.from, r.from_value);
        if (!r.to_text)
            EXPECT_EQ(range.to, r.to_value);
        // Either way the number reads back as the file wrote it.
        auto strip = [](std::string s) {
            // Only leading blanks go. For an empty string find_first_not_of gives npos, and
            // erasing that many characters leaves it empty.
            s.erase(0, s.find_first_not_of(' '));
            return s;
        };
        EXPECT_EQ(table.from_text(range), strip(r.from));
        EXPECT_EQ(table.to_text(range), strip(r.to));
        EXPECT_EQ(range.from_imputed, '0');
        EXPECT_EQ(range.to_imputed, '1');
        EXPECT_EQ(range.zip, 20009u);
    }

    address_table table;
    address_range untouched;
    untouched.zip = 7;
    // With both ends blank there is no range: the call returns false and leaves its output as it
    // was, which the 7 shows. One blank end alone is still accepted, as in the last row above.
    EXPECT_FALSE(make_address_range(table, "   ", "", ' ', ' ', "20009", untouched));
    EXPECT_EQ(untouched.zip, 7u);
    // A ZIP counts only as exactly five figures. Anything else is stored as 0, for none, and does
    // not cost the range itself.
    for (const char* zip : {"", "2000", "200090", "2000A", "     "}) {
        address_range range;
        ASSERT_TRUE(make_address_range(table, "1", "9", ' ', ' ', zip, range));
        EXPECT_EQ(range.zip, 0u) << zip;
    }
}

TEST(address_table, interns_texts_streets_and_places_once)
{
    address_table table;
    // Index 0 is the empty text from the start, so an absent street part is simply 0.
    EXPECT_EQ(table.text_id(""), 0u);
    const uint32_t nw = table.street_id("", "Pennsylvania", "Ave", "NW");
    const uint32_t se = table.street_id("", "Pennsylvania", "Ave", "SE");
    EXPECT_NE(nw, se);
    EXPECT_EQ(table.street_id("", "Pennsylvania", "Ave", "NW"), nw);
    EXPECT_EQ(table.text(table.street(se).suffix_direction), "SE");
    // The two streets differ in their suffix alone and share the text of their name.
    EXPECT_EQ(table.street(nw).name, table.street(se).name);
    EXPECT_EQ(table.street(nw).prefix_direction, 0u);
    EXPECT_EQ(table.text_count(), 5u);  // "", Pennsylvania, Ave, NW, SE

    const uint32_t washington = table.place_id(11, 50000, "Washington");
    EXPECT_EQ(table.place_id(11, 50000, "Washington"), washington);
    // The state is part of what makes a place, so equal codes and names in two states stay apart.
    EXPECT_NE(table.place_id(24, 50000, "Washington"), washington);
    EXPECT_EQ(table.place(washington).code, 50000u);
    EXPECT_EQ(table.text(table.place(washington).name), "Washington");
}

// Parts come in any order, as the files give them; the table holds each
// chain that has a range with its parts in the order they came, and only
// the names those chains use.
TEST(address_table, builder_gathers_each_chains_parts)
{
    // The parts are added out of order on purpose: the last chain's range first, a right range
    // before the left ones, and the inner points of one chain in two batches with other parts
    // between them.
    address_builder b;
    address_table& t = b.table();
    const uint32_t main = t.street_id("", "Main", "St", "");
    const uint32_t elm = t.street_id("N", "Elm", "", "");
    const uint32_t unused = t.street_id("", "Nowhere", "Ln", "");
    const geo_point a{1, 1}, z{9, 9}, i1{2, 2}, i2{3, 3};
    const uint32_t first = b.add_chain(101, 11, 1, main, a, z);
    const uint32_t bare = b.add_chain(102, 11, 1, unused, z, a);
    const uint32_t last = b.add_chain(103, 24, 31, elm, z, a);
    EXPECT_EQ(b.find(103), last);
    // An unknown TLID gives a marker and not an index, so a caller has to compare before using the
    // result.
    EXPECT_EQ(b.find(999), address_builder::no_chain);
    b.add_alternate(bare, elm);  // a chain without ranges is left out with its parts
    b.add_inner_points(bare, &i1, 1);

    address_range r1, r2, r3, r4;
    ASSERT_TRUE(make_address_range(t, "2", "98", ' ', ' ', "20001", r1));
    ASSERT_TRUE(make_address_range(t, "1", "99", ' ', ' ', "20001", r2));
    ASSERT_TRUE(make_address_range(t, "100", "198", ' ', ' ', "20002", r3));
    ASSERT_TRUE(make_address_range(t, "1-1", "1-9", ' ', ' ', "", r4));
    b.add_range(last, address_side::right, r4);
    b.add_range(first, address_side::right, r2);
    b.add_inner_points(first, &i1, 1);
    b.add_range(first, address_side::left, r1);
    b.add_alternate(first, elm);
    b.add_inner_points(first, &i2, 1);
    b.add_range(first, address_side::left, r3);
    b.set_place(first, address_side::left, t.place_id(11, 50000, "Washington"));

    // Leaving out the bare chain moves TLID 103 up to index 1, so the chain numbers handed out by
    // the builder do not hold for the finished table.
    const address_table table = b.finish();
    ASSERT_EQ(table.chain_count(), 2u);
    const address_chain& c = table.chain(0);
    EXPECT_EQ(c.tlid, 101);
    EXPECT_EQ(c.state, 11);
    EXPECT_EQ(c.county, 1);
    EXPECT_EQ(table.text(table.street(c.street).name), "Main");
    const std::vector<geo_point> points(table.points(c).begin(), table.points(c).end());
    // The ends given to add_chain frame the inner points, which keep the order of their batches.
    EXPECT_EQ(points, (std::vector<geo_point>{a, i1, i2, z}));
    const auto left = table.ranges(c, address_side::left);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].from, 2u);
    EXPECT_EQ(left[1].from, 100u);
    ASSERT_EQ(table.ranges(c, address_side::right).size(), 1u);
    EXPECT_EQ(table.ranges(c, address_side::right)[0].to, 99u);
    ASSERT_EQ(table.alternates(c).size(), 1u);
    EXPECT_EQ(table.text(table.street(table.alternates(c)[0]).prefix_direction), "N");
    // The left side is place[0] and the right side place[1]; a side never set holds no_place.
    ASSERT_NE(c.place[0], no_place);
    EXPECT_EQ(table.text(table.place(c.place[0]).name), "Washington");
    EXPECT_EQ(c.place[1], no_place);

    const address_chain& d = table.chain(1);
    EXPECT_EQ(d.tlid, 103);
    EXPECT_EQ(d.county, 31);
    // A chain without inner points still has its two ends.
    EXPECT_EQ(table.points(d).size(), 2u);
    EXPECT_TRUE(table.ranges(d, address_side::left).empty());
    EXPECT_EQ(table.from_text(table.ranges(d, address_side::right)[0]), "1-1");
    // "Nowhere Ln" and its texts went with the chain without ranges.
    EXPECT_EQ(table.street_count(), 2u);
    for (uint32_t i = 0; i < table.text_count(); ++i)
        EXPECT_NE(table.text(i), "Nowhere");
}

// Two of these tables share the name, the type, the alternate and the place, and differ in the
// suffix and the number. The caller passes a number that is no plain integer, so that the range
// holds a text index, which append has to translate.
address_table one_chain_table(int32_t tlid, const char* name, const char* suffix, const char* number_text)
{
    address_builder b;
    address_table& t = b.table();
    const uint32_t chain = b.add_chain(tlid, 11, 1, t.street_id("", name, "Ave", suffix), {1, 2}, {3, 4});
    address_range r;
    make_address_range(t, number_text, "9", ' ', ' ', "20500", r);
    b.add_range(chain, address_side::left, r);
    b.add_alternate(chain, t.street_id("", "Other", "", ""));
    b.set_place(chain, address_side::right, t.place_id(11, 50000, "Washington"));
    return b.finish();
}

// A map's table and an appended county's share what they have in common;
// every index of the appended chains is the map's own.
TEST(address_table, append_merges_the_tables_of_counties)
{
    address_table map = one_chain_table(1, "Pennsylvania", "NW", "1-1");
    const address_table county = one_chain_table(2, "Pennsylvania", "SE", "A1");
    const size_t texts_before = map.text_count();
    map.append(county);
    ASSERT_EQ(map.chain_count(), 2u);
    const address_chain& a = map.chain(0);
    const address_chain& b = map.chain(1);
    EXPECT_EQ(b.tlid, 2);
    // The suffix makes them two streets, yet the name is stored once.
    EXPECT_NE(a.street, b.street);
    EXPECT_EQ(map.street(a.street).name, map.street(b.street).name);
    EXPECT_EQ(map.text(map.street(b.street).suffix_direction), "SE");
    EXPECT_EQ(map.alternates(a)[0], map.alternates(b)[0]);
    EXPECT_EQ(b.place[1], a.place[1]);
    EXPECT_EQ(map.place_count(), 1u);
    // "A1" has an index in the county's texts that need not mean the same in the map's. Copied
    // unchanged it could read as another text; the map's own "1-1" must not move either.
    EXPECT_EQ(map.from_text(map.ranges(b, address_side::left)[0]), "A1");
    EXPECT_EQ(map.from_text(map.ranges(a, address_side::left)[0]), "1-1");
    // The county's other texts, the empty one, Pennsylvania, Ave, Other and Washington, are
    // already in the map.
    EXPECT_EQ(map.text_count(), texts_before + 2);  // "SE" and "A1"
    // The appended points follow the map's own, so the chain must find them at their new position.
    EXPECT_EQ(map.points(b)[1], (geo_point{3, 4}));

    // Appending to an empty table gives an equal one.
    address_table empty;
    // The table appended here already holds two chains, so more than a single chain has to be
    // carried over.
    empty.append(map);
    EXPECT_TRUE(empty == map);
}

}  // namespace
}  // namespace quill
