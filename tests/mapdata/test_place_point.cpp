/*
 * Puts small point files on disk, through the place writer or as raw bytes, and checks what
 * reading, loading by county and searching by name make of them. A record is 56 bytes long: five
 * 32-bit numbers, then a 36-byte name field. The fixture writes six places to a temporary
 * directory and keeps the offset of each; a test adds county entries pointing at such offsets and
 * then calls load, which follows them and answers the names in list order. Error text is appended
 * to one string, so the tests compare that string as well as the returned value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "desk/mapdata/place_point.h"
#include "mapdata/record_bytes.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::le32;
using test::padded;

place_point make_place(int32_t state, int32_t county, int32_t x, int32_t y, int32_t population,
                       const std::string& name)
{
    // Coordinates come in as x, then y, the reverse of their order in the file. The name goes
    // through set_name, which shortens one that is too long for the field.
    place_point p;
    p.state = state;
    p.county = county;
    p.x = x;
    p.y = y;
    p.population = population;
    p.set_name(name);
    return p;
}

// Writes the places in order and answers the offset where each one starts.
std::vector<int32_t> write_places(const std::string& path, const std::vector<place_point>& places)
{
    binary_writer out;
    out.open(path);
    std::vector<int32_t> offsets;
    for (const place_point& p : places) {
        // The position has to be taken before the write, so that it is the start of the record and
        // not its end. Six places give 0, 56, 112, 168, 224 and 280.
        offsets.push_back(int32_t(out.position()));
        p.write_place(out);
    }
    out.close();
    return offsets;
}

std::vector<std::string> names_of(const place_list& list)
{
    std::vector<std::string> names;
    for (const place_point& p : list)
        names.push_back(p.name);
    return names;
}

TEST(place_point, round_trips_the_record_layout)
{
    const std::string n35(35, 'N');
    struct record_case {
        const char* what;
        place_point place;
        std::string bytes;
    };
    // The 38-character name is cut to 35, because the 36-byte field keeps room for a terminator. A
    // place that was never filled in has state and county -1, and zero in the other numbers.
    const record_case cases[] = {
        // Latitude is stored before longitude.
        {"town", make_place(19, 169, -93620000, 42030000, 50731, "Ames"),
         le32({19, 169, 42030000, -93620000, 50731}) + padded("Ames", 36)},
        {"35-character name", make_place(11, 1, -1, 1, 0, n35 + "cut"), le32({11, 1, 1, -1, 0}) + padded(n35, 36)},
        {"new record", place_point{}, le32({-1, -1, 0, 0, 0}) + padded("", 36)},
    };
    test::temp_dir dir;
    for (const record_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("Points.binary");
        write_places(path, {c.place});
        EXPECT_EQ(test::read_file_bytes(path), c.bytes);

        binary_reader in(path);
        place_point read;
        ASSERT_TRUE(read.read_place(in));
        EXPECT_EQ(read.state, c.place.state);
        EXPECT_EQ(read.county, c.place.county);
        EXPECT_EQ(read.x, c.place.x);
        EXPECT_EQ(read.y, c.place.y);
        EXPECT_EQ(read.population, c.place.population);
        EXPECT_STREQ(read.name, c.place.name);
        // The second read fails only if the first one consumed the whole record, trailing name
        // padding included.
        EXPECT_FALSE(read.read_place(in));
    }
}

TEST(place_point, read_trims_the_name_field)
{
    struct trim_case {
        const char* what;
        std::string field;  // all 36 bytes
        std::string name;
    };
    // The string with the inner zero byte is built with an explicit length of 11, since otherwise
    // it would end at "Nevada". The last row fixes the order of the steps: trimming comes before
    // cutting to 35 characters, because cutting first would drop one B and leave 34.
    const trim_case cases[] = {
        {"leading blanks, trailing space and line feed", padded("  Ames \n", 36), "Ames"},
        {"leading tab", padded("\t Boone", 36), "Boone"},
        {"inner spaces stay", padded(" Des Moines ", 36), "Des Moines"},
        {"only blanks", padded(" \t \n ", 36), ""},
        {"bytes after the terminator are ignored", std::string("Nevada\0junk", 11) + std::string(25, 'x'), "Nevada"},
        {"no terminator, space padded", "Story City" + std::string(26, ' '), "Story City"},
        {"no terminator, 36 characters", std::string(36, 'A'), std::string(35, 'A')},
        {"no terminator, leading space", " " + std::string(35, 'B'), std::string(35, 'B')},
    };
    test::temp_dir dir;
    const std::string path = dir.file("Points.binary");
    for (const trim_case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.field.size(), 36u);
        // The raw field is written directly, since the place writer ends and pads its names and
        // could not produce most of these rows.
        test::write_file_bytes(path, le32({19, 169, 1, 2, 3}) + c.field);
        binary_reader in(path);
        place_point read;
        ASSERT_TRUE(read.read_place(in));
        EXPECT_EQ(std::string(read.name), c.name);
    }
}

// "Points.binary" with the runs of counties 19001, 19003, 19005 and 20005.
class places_file : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("Points.binary");
        // Tests refer to the places by position here. Counties 19005 and 20005 share a county
        // number, so only the state tells their runs apart, and three names differ in nothing but
        // case for the name search.
        offsets = write_places(path, {
                                         make_place(19, 1, -93000000, 42000000, 100, "Alpha"),
                                         make_place(19, 1, 170000000, -80000000, 200, "Far Away"),
                                         make_place(19, 3, -93000000, 42000000, 300, "Gamma"),
                                         make_place(19, 3, -93000000, 42000000, 310, "alpha"),
                                         make_place(19, 5, -93000000, 42000000, 500, "Epsilon"),
                                         make_place(20, 5, -97000000, 38000000, 900, "ALPHA"),
                                     });
    }

    void add_county(int32_t state, int32_t county, int32_t offset)
    {
        auto entry = std::make_unique<county_index_entry>();
        entry->state = state;
        entry->county = county;
        entry->offsets[points_file_slot] = offset;
        entry->offsets[1] = 0;  // layer offsets play no part
        // The order in which entries are added is the order in which their runs are loaded.
        counties.insert(std::move(entry));
    }

    std::vector<std::string> load(bool expect_ok = true)
    {
        std::string errors;
        // Any error text fails the check below, whatever expect_ok says, so this helper suits only
        // loads that stay quiet.
        EXPECT_EQ(load_places(places, path, counties, errors), expect_ok);
        EXPECT_EQ(errors, "");
        return names_of(places);
    }

    test::temp_dir dir;
    std::string path;
    std::vector<int32_t> offsets;
    county_list counties;
    place_list places;
};

TEST_F(places_file, loads_each_county_run_in_index_order)
{
    places.insert(std::make_unique<place_point>());  // emptied first
    add_county(19, 5, offsets[4]);
    add_county(19, 1, offsets[0]);  // its second place lies far outside any view: still loaded
    add_county(19, 3, no_offset);   // has places, but the index says none
    EXPECT_EQ(load(), (std::vector<std::string>{"Epsilon", "Alpha", "Far Away"}));
    // The names show index order, not file order: offset 224 is read before offset 0. County 1's
    // run then covers offsets 0 and 56 and stops at 112, which puts "Far Away" at index 2.
    EXPECT_EQ(places.at(2)->population, 200);
    EXPECT_EQ(places.at(2)->x, 170000000);
}

TEST_F(places_file, run_ends_at_another_county_or_the_end_of_the_file)
{
    // An offset into county 1's run starts there; the run stops at county 3.
    add_county(19, 1, offsets[1]);
    // Pointing at another county's record gives nothing.
    add_county(19, 7, offsets[2]);
    // A run ends where another state's county of the same number starts.
    add_county(19, 5, offsets[4]);
    // The last run ends at the end of the file without an error.
    add_county(20, 5, offsets[5]);
    // Offsets beyond the file or damaged ones give nothing.
    add_county(19, 3, 1 << 20);
    // The file is 6 * 56 = 336 bytes long. The offset 1 << 20 is far behind its end, and -56 is
    // exactly one record before its start.
    add_county(19, 3, -56);
    EXPECT_EQ(load(), (std::vector<std::string>{"Far Away", "Epsilon", "ALPHA"}));
}

TEST_F(places_file, truncated_file_keeps_the_places_before_the_cut)
{
    const std::string bytes = test::read_file_bytes(path);
    // The cut is at 224 - 10 = 214, which leaves 46 of the 56 bytes of the record starting at 168.
    // That partial record is dropped.
    test::write_file_bytes(path, bytes.substr(0, size_t(offsets[4]) - 10));  // inside "alpha"
    add_county(19, 3, offsets[2]);
    // This run is read after the previous one has hit the end of the file, so the loader must be
    // able to go on from there to an earlier offset.
    add_county(19, 1, offsets[0]);
    EXPECT_EQ(load(), (std::vector<std::string>{"Gamma", "Alpha", "Far Away"}));
}

TEST_F(places_file, find_by_name_ignores_case_but_not_length)
{
    place_list found;
    found.insert(std::make_unique<place_point>());  // results are appended
    std::string errors;
    EXPECT_TRUE(find_places_by_name(found, path, "aLpHa", errors));
    // The search goes through the whole file in file order and needs no county entries.
    EXPECT_EQ(names_of(found), (std::vector<std::string>{"", "Alpha", "alpha", "ALPHA"}));
    EXPECT_EQ(found.at(3)->state, 20);

    place_list none;
    EXPECT_FALSE(find_places_by_name(none, path, "Alph", errors));   // a prefix
    EXPECT_FALSE(find_places_by_name(none, path, "Alphas", errors));
    EXPECT_FALSE(find_places_by_name(none, path, "", errors));
    EXPECT_TRUE(none.empty());
    // Finding nothing returns false but adds no error text, unlike a file that cannot be opened.
    EXPECT_EQ(errors, "");

    // Stored names are compared trimmed.
    test::write_file_bytes(path, le32({19, 1, 0, 0, 0}) + padded("  Far Away \n", 36));
    EXPECT_TRUE(find_places_by_name(none, path, "far away", errors));
}

TEST_F(places_file, missing_file_gives_the_open_error)
{
    const std::string missing = dir.file("none/Points.binary");
    std::string errors;
    place_list list;
    list.insert(std::make_unique<place_point>());
    add_county(19, 1, offsets[0]);
    EXPECT_FALSE(load_places(list, missing, counties, errors));
    // The list is emptied even though the file could not be opened, so no old places remain after
    // a failed load.
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(find_places_by_name(list, missing, "Alpha", errors));
    const std::string line = "Error, unable to open point binary file " + missing + "\r\n";
    EXPECT_EQ(errors, line + line);
}

}  // namespace
}  // namespace quill
