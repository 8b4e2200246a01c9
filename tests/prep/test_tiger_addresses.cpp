// The address table a county's import makes: from the District of
// Columbia's record-type files (types 1, 2, 4, 5, 6 and C), from
// Perquimans County's EDGES shapefile (values checked with ogrinfo), and
// from small counties written here where the real ones lack a case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "desk/address/address_table.h"
#include "desk/prep/tiger_import.h"
#include "prep/tiger_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

const std::string dc_file = std::string(QUILL_SHARED_DATA_DIR) + "/tiger/11001/TGR11001.RT1";
const std::string perquimans_file =
    std::string(QUILL_SHARED_DATA_DIR) + "/tiger-edges/37143/tl_2020_37143_edges.shp";

bool read_addresses(const std::string& file, address_table& table, test::scripted_interaction& ui)
{
    // read_county needs somewhere to put the street layers and the report, but both are dropped on
    // return: these tests look at the table, the messages in ui and the result.
    street_layers layers;
    std::string report;
    return read_county(file, layers, report, ui, nullptr, &table);
}

const address_chain* chain_of(const address_table& table, int32_t tlid)
{
    // The first match from the front wins, and a number without a chain gives null. The pointer
    // refers into the table, so the table must outlive it.
    for (const address_chain& c : table.chains())
        if (c.tlid == tlid)
            return &c;
    return nullptr;
}

std::string street_text(const address_table& table, uint32_t street)
{
    const street_name& s = table.street(street);
    std::string text;
    // The blank depends on what is already written and not on the part's position, so an empty
    // prefix leaves none in front: "", "Nebraska", "Ave", "NW" give "Nebraska Ave NW".
    for (const uint32_t part : {s.prefix_direction, s.name, s.type, s.suffix_direction}) {
        if (!table.text(part).empty())
            text += (text.empty() ? "" : " ") + std::string(table.text(part));
    }
    return text;
}

// A side's ranges as "from-to zip flags" words.
std::vector<std::string> ranges_text(const address_table& table, const address_chain& c, address_side side)
{
    std::vector<std::string> out;
    // The flags are appended as characters, so blank ones stay in the text: "388..100 27919   "
    // ends in the separating blank and two blank flags. The ends are compared as text because an
    // address such as "1811-01" is no plain number.
    for (const address_range& r : table.ranges(c, side))
        out.push_back(table.from_text(r) + ".." + table.to_text(r) + " " + std::to_string(r.zip) + " " +
                      r.from_imputed + r.to_imputed);
    return out;
}

std::string place_text(const address_table& table, const address_chain& c, address_side side)
{
    // no_place is a mark and not an index, so it is tested before the table is asked. A place
    // without a name keeps the blank behind its code, as in "24:99999 ".
    const uint32_t p = c.place[size_t(side)];
    return p == no_place ? "none"
                         : std::to_string(table.place(p).state) + ":" + std::to_string(table.place(p).code) + " " +
                               std::string(table.text(table.place(p).name));
}

using strings = std::vector<std::string>;

TEST(tiger_addresses, the_district_of_columbia)
{
    if (!fs::exists(dc_file))
        GTEST_SKIP() << "no " << dc_file;
    address_table table;
    test::scripted_interaction ui;
    ASSERT_TRUE(read_addresses(dc_file, table, ui));
    EXPECT_TRUE(ui.messages.empty());
    // 12,975 of the 15,166 road chains have a range on at least one side:
    // 24,078 ranges of both sides, 936 of one, 254 from type 6 records.
    EXPECT_EQ(table.chain_count(), 12975u);
    // The 24,078 ranges lie in pairs on 12,039 chains, which with the 936 single ones make the
    // 12,975 chains. So the 254 type 6 ranges add no chain, only to the sum: 24,078 + 936 + 254 =
    // 25,268.
    EXPECT_EQ(table.range_count(), 25268u);
    for (const address_chain& c : table.chains()) {
        EXPECT_EQ(c.state, 11);
        EXPECT_EQ(c.county, 1);
        EXPECT_GE(c.point_count, 2u);
    }

    struct row {
        int32_t tlid;
        const char* street;
        strings left, right;
        strings alternates;
    };
    // A range keeps its direction and may run down, as 3598..3500 does. The flags stand in the
    // order from, to: "01" marks only the second end as imputed.
    const row rows[] = {
        // Type 1 only; imputed flags and ZIPs differ by side.
        {76225806, "Pennsylvania Ave NW", {"1610..1698 20502 00"}, {"1611..1699 20006 00"}, {}},
        {76227441, "Kelly Cir SW", {"3598..3500 20336 01"}, {"3599..3577 20336 01"}, {}},
        // Type 1 and a type 6 range after it on the same side.
        {76219390, "Nebraska Ave NW", {"5800..5858 20015 00", "5862..5898 20015 00"}, {"5751..5799 20015 00"}, {}},
        {76219156, "Chevy Chase Cir NW", {"31..99 20015 10"}, {"5800..5828 20015 01", "30..50 20015 11"}, {}},
        // A type 6 range written with a hyphen, kept as text.
        {76222876, "Ontario Pl NW", {"1800..1898 20009 00"}, {"1801..1899 20009 00", "1811-01..1811-17 20009 01"}, {}},
        // A type 1 range written so ("3400-3500"), kept as text.
        {76232845, "19th St SE", {"3400-3500..3400-3598 20020 00"}, {"3401..3499 20020 00"}, {}},
        // Alternate names by way of types 4 and 5.
        {76224919, "K St NW", {"3200..3236 20007 01"}, {"3201..3237 20037 01"},
         {"Whitehurst Fwy NW", "United States Highway 29"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.tlid);
        const address_chain* c = chain_of(table, r.tlid);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(street_text(table, c->street), r.street);
        EXPECT_EQ(ranges_text(table, *c, address_side::left), r.left);
        EXPECT_EQ(ranges_text(table, *c, address_side::right), r.right);
        // The alternates are compared in the table's order, so a change of order fails the test as
        // a missing name would.
        strings alternates;
        for (const uint32_t a : table.alternates(*c))
            alternates.push_back(street_text(table, a));
        EXPECT_EQ(alternates, r.alternates);
        EXPECT_EQ(place_text(table, *c, address_side::left), "11:50000 Washington");
        EXPECT_EQ(place_text(table, *c, address_side::right), "11:50000 Washington");
    }
    EXPECT_EQ(chain_of(table, 76219060), nullptr);  // Clara Barton Pkwy: no range

    // Kelly Cir SW: from node, the 18 points of its two type 2 records, to node.
    const address_chain* kelly = chain_of(table, 76227441);
    const auto points = table.points(*kelly);
    // Two nodes and 18 points make 20, and the size is asserted before points are picked by index.
    // Coordinates are millionths of a degree, longitude first: -77018998 is -77.018998. Points 1
    // and 18 show that the records join the nodes in the right order; the first and last are equal
    // because the circle closes.
    ASSERT_EQ(points.size(), 20u);
    EXPECT_EQ(points[0], (geo_point{-77018998, 38839712}));
    EXPECT_EQ(points[1], (geo_point{-77019270, 38839688}));
    EXPECT_EQ(points[18], (geo_point{-77018673, 38839666}));
    EXPECT_EQ(points[19], (geo_point{-77018998, 38839712}));
}

TEST(tiger_addresses, perquimans_county_edges)
{
    if (!fs::exists(perquimans_file))
        GTEST_SKIP() << "no " << perquimans_file;
    address_table table;
    test::scripted_interaction ui;
    ASSERT_TRUE(read_addresses(perquimans_file, table, ui));
    // ogrinfo: 1,663 road edges (MTFCC S...) with an address field set.
    EXPECT_EQ(table.chain_count(), 1663u);
    struct row {
        int32_t tlid;
        const char* street;
        strings left, right;
        // 0 leaves the number of points and the last point unchecked, so such a row gives only the
        // first.
        size_t points;
        geo_point first, last;
    };
    // An empty list on one side means that the side has no range at all. "113-98..113-00" must
    // come through with both its hyphens and its falling direction.
    const row rows[] = {
        {18401089, "Hickory Cross Rd", {"388..100 27919   "}, {"389..101 27919   "}, 0, {-76522227, 36329937}, {}},
        {18407891, "Sandy Cross Rd", {"1101..1199 27919   "}, {}, 6, {-76504803, 36318790}, {-76504202, 36321421}},
        {18406493, "Merciers Ln", {"117-01..117-99 27944   "}, {"113-98..113-00 27944   "}, 8,
         {-76280556, 36171763}, {-76281995, 36171787}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.tlid);
        const address_chain* c = chain_of(table, r.tlid);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->state, 37);
        EXPECT_EQ(c->county, 143);
        EXPECT_EQ(street_text(table, c->street), r.street);
        // The ranges carry no imputed flags, the sides no place.
        EXPECT_EQ(ranges_text(table, *c, address_side::left), r.left);
        EXPECT_EQ(ranges_text(table, *c, address_side::right), r.right);
        EXPECT_EQ(c->place, (std::array<uint32_t, 2>{no_place, no_place}));
        const auto points = table.points(*c);
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(points.front(), r.first);
        if (r.points > 0) {
            EXPECT_EQ(points.size(), r.points);
            EXPECT_EQ(points.back(), r.last);
        }
    }
    EXPECT_EQ(table.place_count(), 0u);
}

// The county's FEATNAMES table beside its edges gives the alternate names:
// the rows not flagged primary, in table order (made here from a few rows
// with GDAL's ogr2ogr).
TEST(tiger_addresses, perquimans_county_alternate_names_from_featnames)
{
    if (!fs::exists(perquimans_file))
        GTEST_SKIP() << "no " << perquimans_file;
    // The shell's status tells whether the program can be run at all; a machine without it skips
    // the test instead of failing it.
    if (std::system("ogr2ogr --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no ogr2ogr (gdal-bin) to make a FEATNAMES table";
    test::temp_dir dir;
    // The links put the county into a directory of its own, where a FEATNAMES table can be laid
    // beside it under the same "tl_2020_37143_" prefix without writing to the shared data.
    for (const char* part : {".shp", ".shx", ".dbf", ".prj"})
        fs::create_symlink(fs::path(perquimans_file).replace_extension(part),
                           dir.file(std::string("tl_2020_37143_edges") + part));
    // Edge 18401089 has one row flagged P and two flagged A, so two alternates are due, in this
    // order. Edge 18407891 has only its P row and must end up with none.
    test::write_file_bytes(dir.file("names.csv"),
                           "TLID,FULLNAME,NAME,PREDIRABRV,PRETYPABRV,PREQUALABR,SUFDIRABRV,SUFTYPABRV,SUFQUALABR,PAFLAG\n"
                           "18401089,Hickory Cross Rd,Hickory Cross,,,,,Rd,,P\n"
                           "18401089,State Rte 1100,1100,,State Rte,,,,,A\n"
                           "18401089,N Old Hwy,Old,N,,,,Hwy,,A\n"
                           "18407891,Sandy Cross Rd,Sandy Cross,,,,,Rd,,P\n");
    // ogr2ogr takes the target before the source. The quotes keep the driver's name, which holds a
    // blank, and the paths each in one piece for the shell.
    const std::string command = "ogr2ogr -f 'ESRI Shapefile' '" + dir.file("tl_2020_37143_featnames.dbf") + "' '" +
                                dir.file("names.csv") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    address_table table;
    test::scripted_interaction ui;
    ASSERT_TRUE(read_addresses(dir.file("tl_2020_37143_edges.shp"), table, ui));
    EXPECT_EQ(table.chain_count(), 1663u);
    const address_chain* hickory = chain_of(table, 18401089);
    ASSERT_NE(hickory, nullptr);
    EXPECT_EQ(street_text(table, hickory->street), "Hickory Cross Rd");
    strings alternates;
    for (const uint32_t a : table.alternates(*hickory))
        alternates.push_back(street_text(table, a));
    EXPECT_EQ(alternates, (strings{"State Rte 1100", "N Old Hwy"}));
    EXPECT_TRUE(table.alternates(*chain_of(table, 18407891)).empty());
}

// A county of the editions after 2000, whose type 5 and C records have more
// columns; a chain whose only range comes from type 6; a place that type C
// does not name; an alternate name of a feature type 5 lacks.
struct later_county {
    // The directory belongs to the object, so a test can build a whole county and then overwrite
    // one of its files, as the damaged-file test does.
    test::temp_dir dir;
    std::string rt1() const { return dir.file("TGR24031.RT1"); }
    later_county()
    {
        using test::put_columns;
        test::tiger_chain a{201, "Georgia", "A31", "Ave", {-77030000, 39000000}, {-77031000, 39001000}, 24, 31, 24, 31};
        std::string with_ranges = test::chain_line(a);
        put_columns(with_ranges, 54, 55, "");
        // The range 100 to 198 on the left side. Of the "1 0 " in columns 103 to 106, the first
        // two characters come out as its flags, "1" and blank; the right side has no range to show
        // the "0". Columns 161 to 170 hold the place codes of the left and right sides, and only
        // 72450 has a type C record below.
        put_columns(with_ranges, 59, 69, "100", true);
        put_columns(with_ranges, 70, 80, "198", true);
        put_columns(with_ranges, 103, 106, "1 0 ");
        put_columns(with_ranges, 107, 111, "20910");
        put_columns(with_ranges, 161, 165, "72450");
        put_columns(with_ranges, 166, 170, "99999");
        // No address is put into this line, so the chain reaches the table only through the type 6
        // record for 202 below. The "E" becomes the prefix direction in "E Colesville Rd".
        std::string only_type_6 = test::chain_line({202, "Colesville", "A41", "Rd", {-77031000, 39001000},
                                                    {-77032000, 39002000}, 24, 31, 24, 31});
        put_columns(only_type_6, 18, 19, "E");
        // Neither this chain nor the railroad has a range in any record, so both must stay out of
        // the table, which ends up with two chains from four lines.
        const std::string no_range = test::chain_line({203, "Spring", "A41", "St", {1, 2}, {3, 4}, 24, 31, 24, 31});
        const std::string railroad = test::chain_line({204, "B and O", "B11", "", {1, 2}, {3, 4}, 24, 31, 24, 31});
        test::write_file_bytes(rt1(), test::lines_text({with_ranges, only_type_6, no_range, railroad}));
        // Without type 2 records a chain consists of its two nodes alone, hence the two points
        // expected of Colesville.
        test::write_file_bytes(dir.file("TGR24031.RT2"), "");
        // Ties chain 201 to the features 7 and 8. Only 7 gets a type 5 record below, so 8 must be
        // passed over without a message and one alternate is left.
        std::string rt4(58, ' ');
        put_columns(rt4, 1, 5, "40301");
        put_columns(rt4, 6, 15, "201", true);
        put_columns(rt4, 19, 26, "7", true);
        put_columns(rt4, 27, 34, "8", true);
        std::string rt5(56, ' ');
        put_columns(rt5, 1, 10, "5000224031");
        put_columns(rt5, 11, 18, "7", true);
        put_columns(rt5, 21, 50, "State Highway 97");
        // Columns 41 to 62 are filled and the ones before them left blank, which gives chain 202 a
        // range on the right side only. Its ends hold letters, so they have to be kept as text.
        std::string rt6(76, ' ');
        put_columns(rt6, 1, 5, "60301");
        put_columns(rt6, 6, 15, "202", true);
        put_columns(rt6, 41, 51, "1-A", true);
        put_columns(rt6, 52, 62, "1-Z", true);
        put_columns(rt6, 72, 76, "20901");
        std::string rtc(122, ' ');
        put_columns(rtc, 1, 14, "C0301240311990");
        put_columns(rtc, 15, 19, "72450");
        put_columns(rtc, 25, 25, "P");
        put_columns(rtc, 63, 122, "Silver Spring (1990)");
        // The same place a second time, with only the year and the name changed. The table is
        // expected to give "Silver Spring", the name from the record of 2000, and not the one from
        // 1990.
        std::string rtc_2000 = rtc;
        put_columns(rtc_2000, 11, 14, "2000");
        put_columns(rtc_2000, 63, 122, "Silver Spring");
        test::write_file_bytes(dir.file("TGR24031.RT4"), test::lines_text({rt4}));
        test::write_file_bytes(dir.file("TGR24031.RT5"), test::lines_text({rt5}));
        test::write_file_bytes(dir.file("TGR24031.RT6"), test::lines_text({rt6}));
        test::write_file_bytes(dir.file("TGR24031.RTC"), test::lines_text({rtc, rtc_2000}));
    }
};

TEST(tiger_addresses, a_later_county_with_every_record_type)
{
    const later_county county;
    address_table table;
    test::scripted_interaction ui;
    ASSERT_TRUE(read_addresses(county.rt1(), table, ui));
    EXPECT_TRUE(ui.messages.empty());
    // Asserted before the chains are taken by index; they stand in the order of their type 1
    // lines, so 201 is chain 0 and 202 is chain 1.
    ASSERT_EQ(table.chain_count(), 2u);
    const address_chain& georgia = table.chain(0);
    EXPECT_EQ(georgia.tlid, 201);
    EXPECT_EQ(street_text(table, georgia.street), "Georgia Ave");
    EXPECT_EQ(ranges_text(table, georgia, address_side::left), (strings{"100..198 20910 1 "}));
    EXPECT_EQ(ranges_text(table, georgia, address_side::right), strings{});
    EXPECT_EQ(place_text(table, georgia, address_side::left), "24:72450 Silver Spring");
    // The code is kept although no record names it, so the text ends in the blank before an empty
    // name.
    EXPECT_EQ(place_text(table, georgia, address_side::right), "24:99999 ");
    ASSERT_EQ(table.alternates(georgia).size(), 1u);
    EXPECT_EQ(street_text(table, table.alternates(georgia)[0]), "State Highway 97");

    const address_chain& colesville = table.chain(1);
    EXPECT_EQ(street_text(table, colesville.street), "E Colesville Rd");
    EXPECT_EQ(ranges_text(table, colesville, address_side::right), (strings{"1-A..1-Z 20901   "}));
    EXPECT_EQ(table.points(colesville).size(), 2u);
}

// The files beside a county are checked with it before the map is touched,
// and one that cannot be read whole fails the import.
TEST(tiger_addresses, a_damaged_file_beside_the_county_fails_its_import)
{
    struct row {
        const char* what;
        const char* file;
        std::string bytes;
        // A row fills either check or message: damage in a file's first record is found by
        // check_county_file, while damage further on shows only when the file is read. "$" stands
        // for the path, which is not known until the directory exists.
        std::string check;    // what check_county_file says; empty: it passes
        std::string message;  // what the reading says
    };
    const std::string rt6(76, '6');
    // The type C line has 1 + 99 = 100 characters, neither 112 nor 122. The last two rows begin
    // with a record of the right type and length, which is enough to pass the check; their second
    // lines, 30 characters without a line end and 70 where 58 are allowed, then stop the reading.
    const row rows[] = {
        {"a type 6 file of other records", "TGR24031.RT6", std::string(76, '5') + "\r\n",
         "its type 6 file $ does not begin with a type 6 record of 76 characters", ""},
        {"a type C file of an unknown length", "TGR24031.RTC", "C" + std::string(99, ' ') + "\r\n",
         "its type C file $ does not begin with a type C record of 112 or 122 characters", ""},
        {"a type 6 file cut short", "TGR24031.RT6", rt6 + "\r\n" + rt6.substr(0, 30), "",
         "$: it ends in the middle of a record (line 2)"},
        {"a type 4 line too long", "TGR24031.RT4", std::string(58, '4') + "\r\n" + std::string(70, '4') + "\r\n", "",
         "$: line 2 is longer than 58 characters"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Built anew for each row, so that the damage of one row does not carry over into the
        // next.
        const later_county county;
        const std::string path = county.dir.file(r.file);
        test::write_file_bytes(path, r.bytes);
        auto named = [&path](std::string text) {
            if (const size_t at = text.find('$'); at != std::string::npos)
                text.replace(at, 1, path);
            return text;
        };
        std::string why;
        EXPECT_EQ(check_county_file(county.rt1(), why), r.check.empty());
        // On a pass the text must stay empty; on a refusal it names the county's type 1 file first
        // and then the file beside it that is at fault.
        EXPECT_EQ(why, r.check.empty() ? "" : "Cannot import " + county.rt1() + ": " + named(r.check));
        if (!r.check.empty())
            continue;
        address_table table;
        test::scripted_interaction ui;
        EXPECT_FALSE(read_addresses(county.rt1(), table, ui));
        EXPECT_EQ(ui.messages, strings{named(r.message)});
        // The type 1 file itself is sound here, so an empty table shows that a failed import
        // leaves none of its chains behind.
        EXPECT_EQ(table.chain_count(), 0u);
    }
}

}  // namespace
}  // namespace quill
