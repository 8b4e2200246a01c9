/*
 * Checks how the county index is saved, loaded and searched. The file tests write through
 * save_county_index or lay down raw bytes, then compare file contents, list contents, messages and
 * error text with values stated here. The lookup tests run on a small list whose entries overlap,
 * share an edge and repeat codes, so the order of entries decides several answers. Both groups
 * fill their lists through make_entry and add, and compare them by codes or field by field.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "desk/mapdata/county_index.h"
#include "mapdata/record_bytes.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::le32;

// Takes the box as min x, min y, max x, max y, which is not the order on disk. The offsets keep
// their defaults, -1 for no run.
county_index_entry make_entry(int32_t state, int32_t county, int32_t min_x, int32_t min_y, int32_t max_x,
                              int32_t max_y)
{
    county_index_entry e;
    e.state = state;
    e.county = county;
    e.min_x = min_x;
    e.min_y = min_y;
    e.max_x = max_x;
    e.max_y = max_y;
    return e;
}

// The list takes ownership of what it is given, so a heap copy goes in and the caller's entry
// stays its own. Entries end up in the order they were added, which the expected bytes and
// positions below rely on.
void add(county_list& list, const county_index_entry& e)
{
    auto copy = std::make_unique<county_index_entry>();
    copy->copy_from(e);
    list.insert(std::move(copy));
}

// Packs both codes into one number, so a whole list compares in one line: state 19, county 169
// gives 19169, and a whole-state entry such as 19, 0 gives 19000.
std::vector<int> codes_of(const county_list& list)
{
    std::vector<int> codes;
    for (const county_index_entry& e : list)
        codes.push_back(e.state * 1000 + e.county);
    return codes;
}

void expect_same(const county_index_entry& a, const county_index_entry& b)
{
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.county, b.county);
    EXPECT_EQ(a.min_x, b.min_x);
    EXPECT_EQ(a.min_y, b.min_y);
    EXPECT_EQ(a.max_x, b.max_x);
    EXPECT_EQ(a.max_y, b.max_y);
    for (int i = 0; i < data_file_count; ++i)
        EXPECT_EQ(a.offsets[i], b.offsets[i]) << "offset " << i;
}

struct record_case {
    const char* what;
    county_index_entry entry;
    std::string bytes;
};

// The expected bytes are spelled out as fourteen 32-bit values: two codes, four box edges, eight
// offsets. The values within a box differ, so two swapped fields would show.
std::vector<record_case> record_cases()
{
    county_index_entry ames = make_entry(19, 169, -93700000, 41900000, -93200000, 42300000);
    // The first offset becomes 0, a real position at the start of a layer file, which must stay
    // distinct from the -1 of a missing run.
    for (int i = 0; i < data_file_count; ++i)
        ames.offsets[i] = 1000 * i;
    county_index_entry fresh;  // empty box, no runs
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // before the minus sign is applied.
    county_index_entry extremes = make_entry(72, 0, -2147483647 - 1, -2147483647, 2147483647, 2147483646);
    extremes.offsets[7] = 0x7FFFFFFF;
    return {
        // The box goes to disk as min x, max x, min y, max y.
        {"county with every run", ames,
         le32({19, 169, -93700000, -93200000, 41900000, 42300000, 0, 1000, 2000, 3000, 4000, 5000, 6000, 7000})},
        {"new entry", fresh,
         le32({0, 0, 2147483647, -2147483647, 2147483647, -2147483647, -1, -1, -1, -1, -1, -1, -1, -1})},
        {"extreme values", extremes,
         le32({72, 0, -2147483648LL, 2147483647, -2147483647, 2147483646, -1, -1, -1, -1, -1, -1, -1,
               0x7FFFFFFF})},
    };
}

TEST(county_index_file, round_trips_the_record_layout)
{
    test::temp_dir dir;
    const std::string path = dir.file("County.index");
    county_list list;
    std::string expected;
    for (const record_case& c : record_cases()) {
        add(list, c.entry);
        expected += c.bytes;
    }

    test::scripted_interaction ui;
    EXPECT_EQ(save_county_index(list, path, ui), 3);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Indices written 3"}));
    // Comparing raw bytes before loading matters: a writer and a reader sharing the same wrong
    // layout would still agree with each other.
    EXPECT_EQ(test::read_file_bytes(path), expected);

    county_list loaded;
    std::string errors;
    ASSERT_TRUE(load_county_index(loaded, path, errors));
    EXPECT_EQ(errors, "");
    ASSERT_EQ(loaded.count(), 3);
    const std::vector<record_case> cases = record_cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        expect_same(*loaded.at(int(i)), cases[i].entry);
    }
}

TEST(county_index_file, load_empties_the_list_and_ignores_a_short_tail)
{
    test::temp_dir dir;
    const std::string path = dir.file("County.index");
    // Two records and 55 bytes of a third: the count is the size / 56.
    std::string bytes = record_cases()[0].bytes + record_cases()[1].bytes;
    // The file is now 56 + 56 + 55 = 167 bytes, and 167 / 56 gives 2 whole records.
    bytes += bytes.substr(0, 55);
    test::write_file_bytes(path, bytes);

    county_list list;
    add(list, make_entry(1, 1, 0, 0, 0, 0));
    std::string errors;
    // The first pass must drop the entry added above, the second the two records the first pass
    // loaded. Appending instead would give four codes on the second pass.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(load_county_index(list, path, errors));
        EXPECT_EQ(codes_of(list), (std::vector<int>{19169, 0}));
    }
    EXPECT_EQ(errors, "");
}

TEST(county_index_file, missing_file_gives_the_open_error)
{
    test::temp_dir dir;
    const std::string path = dir.file("County.index");
    county_list list;
    add(list, make_entry(1, 1, 0, 0, 0, 0));
    // Text already in errors must survive, with the new message added after it. The list is
    // emptied even though the load fails.
    std::string errors = "earlier\r\n";
    EXPECT_FALSE(load_county_index(list, path, errors));
    EXPECT_EQ(errors, "earlier\r\nError, unable to open map binary file " + path + "\r\n");
    EXPECT_TRUE(list.empty());
}

// An interrupted copy leaves a file of zeros of the full size (sparse here):
// more records than a map has counties is no index, and is refused before
// an entry is made for it.
TEST(county_index_file, a_file_of_more_records_than_counties_is_refused)
{
    test::temp_dir dir;
    const std::string path = dir.file("County.index");
    // The rows sit on both sides of the limit, then far beyond it: 2 GiB is 2147483648 bytes, one
    // more than a signed 32-bit size holds, and makes 38347922 whole records.
    const struct {
        int64_t bytes;
        bool loads;
    } rows[] = {
        {max_county_index_entries * int64_t(county_record_size), true},
        {(max_county_index_entries + 1) * int64_t(county_record_size), false},
        {int64_t(2) << 30, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.bytes);
        // resize_file needs an existing file. Emptying it first also drops the previous row's
        // size, and the growth then reads as zeros.
        test::write_file_bytes(path, "");
        std::filesystem::resize_file(path, uintmax_t(r.bytes));
        county_list list;
        add(list, make_entry(1, 1, 0, 0, 0, 0));
        std::string errors;
        EXPECT_EQ(load_county_index(list, path, errors), r.loads);
        if (r.loads) {
            EXPECT_EQ(list.count(), max_county_index_entries);
            EXPECT_EQ(errors, "");
        } else {
            EXPECT_TRUE(list.empty());
            EXPECT_EQ(errors, "Error, map binary file " + path + " is damaged: " +
                                  std::to_string(r.bytes / int64_t(county_record_size)) +
                                  " records, more than the 79000 counties of a map\r\n");
        }
    }
}

TEST(county_index_file, failed_save_reports_zero_and_keeps_the_old_file)
{
    test::temp_dir dir;
    county_list list;
    add(list, make_entry(19, 169, 0, 0, 1, 1));
    add(list, make_entry(19, 171, 0, 0, 1, 1));

    struct failure {
        const char* what;
        std::string path;
    };
    std::filesystem::create_directory(dir.file("taken"));
    const failure failures[] = {
        {"folder missing", dir.file("no such folder/County.index")},
        {"target cannot be replaced", dir.file("taken")},  // a folder stands there
    };
    for (const failure& f : failures) {
        SCOPED_TRACE(f.what);
        test::scripted_interaction ui;
        EXPECT_EQ(save_county_index(list, f.path, ui), 0);
        EXPECT_EQ(ui.messages, (std::vector<std::string>{"Indices written 0"}));
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken")));
    // No temporary file is left behind.
    int files = 0;
    // The folder "taken" is not a regular file, so it does not count; a leftover temporary beside
    // it would.
    for (const auto& item : std::filesystem::directory_iterator(dir.path()))
        files += item.is_regular_file();
    EXPECT_EQ(files, 0);
}

TEST(county_index_file, save_replaces_a_longer_file)
{
    test::temp_dir dir;
    const std::string path = dir.file("County.index");
    test::write_file_bytes(path, std::string(56 * 5, 'x'));
    county_list list;
    test::scripted_interaction ui;
    // An empty list also answers 0, the same as a failed save, so only the file tells them apart:
    // it must exist and have shrunk from 280 bytes to none.
    EXPECT_EQ(save_county_index(list, path, ui), 0);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Indices written 0"}));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

// The tests name entries by their position here, 0 to 4, so a new entry belongs at the end. The
// list is rebuilt for each test, which lets one of them change an entry.
class county_lookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        add(index, make_entry(19, 0, -1000, -1000, 1000, 1000));  // whole state
        add(index, make_entry(19, 1, 0, 0, 100, 200));
        add(index, make_entry(19, 3, 100, 0, 300, 200));  // shares the edge x = 100
        add(index, make_entry(20, 1, 0, 0, 100, 200));
        add(index, make_entry(19, 1, 500, 500, 600, 600));  // duplicate codes
    }
    county_list index;
};

TEST_F(county_lookups, find_county_answers_the_first_match)
{
    // Codes 19, 1 stand at positions 1 and 4. Comparing pointers shows that the answer is the
    // list's own entry, not a copy or the later duplicate.
    const county_index_entry* found = find_county(index, 19, 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, index.at(1));
    EXPECT_EQ(find_county(index, 20, 1), index.at(3));
    EXPECT_EQ(find_county(index, 19, 0), index.at(0));
    EXPECT_EQ(find_county(index, 1, 19), nullptr);
    EXPECT_EQ(find_county(county_list{}, 19, 1), nullptr);
}

TEST_F(county_lookups, find_county_at_skips_whole_state_entries)
{
    struct point_case {
        const char* what;
        int32_t state, y, x;
        int expected;  // index in the list, -1 for none
    };
    // Box edges count as inside, and y comes before x. In the last row y = 250 lies above county
    // 3, whose y ends at 200; read the other way round, x = 250 and y = 50 would hit it.
    const point_case cases[] = {
        {"inside", 19, 50, 50, 1},
        {"on the corner", 19, 0, 0, 1},
        {"on the far corner", 19, 200, 100, 1},  // also on county 3's edge: first wins
        {"just past the edge", 19, 50, 101, 2},
        {"only the state entry holds it", 19, -500, -500, -1},
        {"other state's county", 20, 50, 50, 3},
        {"state without counties", 21, 50, 50, -1},
        {"a later entry with the same codes", 19, 550, 550, 4},
        {"swapped arguments miss", 19, 250, 50, -1},
    };
    for (const point_case& c : cases) {
        SCOPED_TRACE(c.what);
        const county_index_entry* found = find_county_at(index, c.state, c.y, c.x);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : index.at(c.expected));
    }
}

TEST_F(county_lookups, match_counties_copies_overlapping_entries_in_order)
{
    struct box_case {
        const char* what;
        geo_box box;
        std::vector<int> codes;
    };
    // Boxes are given as left, top, right, bottom. The first has left = 300, exactly county 3's
    // max x, so it matches. Whole-state entries match too, unlike in find_county_at, hence 19000
    // in each row.
    const box_case cases[] = {
        {"touching the right edge", {300, 100, 400, 50}, {19000, 19003}},
        {"touching a corner", {600, 700, 700, 600}, {19000, 19001}},
        {"one unit beyond", {601, 700, 700, 601}, {19000}},
        {"spanning everything", {-2000, 2000, 2000, -2000}, {19000, 19001, 19003, 20001, 19001}},
    };
    for (const box_case& c : cases) {
        SCOPED_TRACE(c.what);
        county_list out;
        add(out, make_entry(99, 9, 0, 0, 0, 0));  // matches are appended after this
        // The answer counts only the entries added by this call, not the one already in the list.
        EXPECT_EQ(match_counties(index, c.box, out), int(c.codes.size()));
        std::vector<int> expected{99009};
        expected.insert(expected.end(), c.codes.begin(), c.codes.end());
        EXPECT_EQ(codes_of(out), expected);
    }

    // The matches are copies with every field.
    index.at(2)->offsets[5] = 1234;
    county_list out;
    match_counties(index, {300, 100, 400, 50}, out);
    // Position 0 of the result is the state entry, so county 3, at position 2 of the index, lands
    // at position 1.
    expect_same(*out.at(1), *index.at(2));
    out.at(1)->offsets[5] = 1;
    EXPECT_EQ(index.at(2)->offsets[5], 1234);
}

}  // namespace
}  // namespace quill
