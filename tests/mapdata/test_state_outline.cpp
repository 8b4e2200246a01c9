/*
 * Checks outline records made of a state number, a point count and the points, on disk and in
 * memory. Hand-worked cases are written one after another to a temporary file and compared with
 * their expected bytes, then loaded into a list and compared field by field. Further tests give
 * the loader damaged, oversized and missing files and pin down the exact error text and the number
 * of records kept. The last test merges, copies and resets outlines without a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "desk/mapdata/state_outline.h"
#include "mapdata/record_bytes.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::le32;

// The bounds are worked out from the points as they stand, so compute_bounds comes after the
// points are set.
state_outline make_outline(int32_t state, const std::vector<geo_point>& points)
{
    state_outline o;
    o.state = state;
    o.points = points;
    o.compute_bounds();
    return o;
}

// The ASSERT macros need a void function and on failure return from this helper alone, so the
// calling test goes on and meets a short or absent file in its own checks.
void write_outlines(const std::string& path, const std::vector<state_outline>& outlines)
{
    binary_writer out;
    ASSERT_TRUE(out.open(path));
    for (const state_outline& o : outlines)
        ASSERT_TRUE(o.write_state_outline(out));
    ASSERT_TRUE(out.close());
}

// The box is not part of the bytes, so after loading it can only have come from the points.
struct outline_case {
    const char* what;
    state_outline outline;
    std::string bytes;
    geo_box bounds;  // left = min x, top = max y, right = max x, bottom = min y
};

// A record takes 8 bytes for state and count plus 8 for each point: 32 for the triangle, 16 for
// the single point and 8 for the empty outline, 56 in the whole file. One point makes a box of no
// width or height.
std::vector<outline_case> outline_cases()
{
    return {
        {"triangle", make_outline(19, {{-96600000, 43500000}, {-90100000, 42500000}, {-95800000, 40400000}}),
         le32({19, 3, -96600000, 43500000, -90100000, 42500000, -95800000, 40400000}),
         {-96600000, 43500000, -90100000, 40400000}},
        {"one point", make_outline(11, {{-77000000, 38900000}}), le32({11, 1, -77000000, 38900000}),
         {-77000000, 38900000, -77000000, 38900000}},
        {"no points", make_outline(72, {}), le32({72, 0}), {empty_box_min, empty_box_max, empty_box_max, empty_box_min}},
    };
}

TEST(state_outline_file, round_trips_the_record_layout)
{
    test::temp_dir dir;
    const std::string path = dir.file("States High Detail.binary");
    std::vector<state_outline> outlines;
    std::string expected;
    // Outlines and expected bytes grow in the same order, since the file is the bare records end
    // to end, with no header and nothing between them.
    for (const outline_case& c : outline_cases()) {
        outlines.emplace_back();
        outlines.back().copy_from(c.outline);
        expected += c.bytes;
    }
    write_outlines(path, outlines);
    EXPECT_EQ(test::read_file_bytes(path), expected);

    state_outline_list list;
    std::string errors;
    ASSERT_TRUE(load_state_outlines(list, path, errors));
    EXPECT_EQ(errors, "");
    ASSERT_EQ(list.count(), 3);
    const std::vector<outline_case> cases = outline_cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const state_outline& read = *list.at(int(i));
        EXPECT_EQ(read.state, cases[i].outline.state);
        EXPECT_EQ(read.points, cases[i].outline.points);
        EXPECT_EQ((geo_box{read.min_x, read.max_y, read.max_x, read.min_y}), cases[i].bounds);
    }
}

TEST(state_outline_file, damaged_files_keep_the_records_before_the_damage)
{
    const std::string good = le32({19, 2, 1, 2, 3, 4});
    struct damage_case {
        const char* what;
        std::string bytes;
        size_t kept;
        const char* errors;
    };
    // Once a record is refused, nothing after it is kept: the negative count and state 0 cases end
    // in a whole good record, yet the list holds one. A count of 0x7FFFFFFF would need about 16
    // GiB of points and must give the ordinary read error.
    const damage_case cases[] = {
        {"empty file", "", 0, ""},
        {"whole records", good + good, 2, ""},
        {"cut inside the points", good + le32({20, 3, 1, 2, 3, 4}), 1, "Error, unable to read points\r\n"},
        {"cut inside the head", good + le32({20}), 1, "Error, unable to read points\r\n"},
        {"count beyond the file", good + le32({20, 0x7FFFFFFF, 1, 2}), 1, "Error, unable to read points\r\n"},
        {"negative count", good + le32({20, -2}) + good, 1, "Error, unable to read points\r\n"},
        // A file of zeros (an interrupted copy) is a run of such records.
        {"state 0", good + le32({0, 0}) + good, 1, "Error, polygon binary file damaged: an outline of state 0\r\n"},
        {"state 79", good + le32({79, 1, 1, 2}), 1, "Error, polygon binary file damaged: an outline of state 79\r\n"},
    };
    test::temp_dir dir;
    const std::string path = dir.file("States Low Detail.binary");
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file_bytes(path, c.bytes);
        state_outline_list list;
        std::string errors;
        EXPECT_EQ(load_state_outlines(list, path, errors), std::string(c.errors).empty());
        EXPECT_EQ(errors, c.errors);
        ASSERT_EQ(list.count(), int(c.kept));
        for (const state_outline& o : list)
            EXPECT_EQ(o.points, (std::vector<geo_point>{{1, 2}, {3, 4}}));
    }
}

// Each record is an allocation: a file of more outlines than any map has is
// refused whole, and a sparse file of zeros of 2 GiB at its first record.
TEST(state_outline_file, a_file_of_more_outlines_than_a_map_has_is_refused)
{
    test::temp_dir dir;
    const std::string path = dir.file("States High Detail.binary");
    const std::string empty_outline = le32({19, 0});
    std::string bytes;
    // An outline without points is the smallest record, 8 bytes, so reaching the limit takes 8
    // MiB.
    for (int i = 0; i < max_state_outlines; ++i)
        bytes += empty_outline;
    // A file exactly at the limit loads in full. One record more leaves the list empty, unlike
    // damage inside a record, where the earlier ones stay.
    for (bool one_more : {false, true}) {
        SCOPED_TRACE(one_more);
        test::write_file_bytes(path, one_more ? bytes + empty_outline : bytes);
        state_outline_list list;
        std::string errors;
        EXPECT_EQ(load_state_outlines(list, path, errors), !one_more);
        EXPECT_EQ(list.count(), one_more ? 0 : max_state_outlines);
        EXPECT_EQ(errors, one_more ? "Error, polygon binary file " + path + " is damaged: more than 1048576 outlines\r\n"
                                   : "");
    }
    test::write_file_bytes(path, "");
    // The zeros would make 268435456 records of 8 bytes, far over the limit, yet the expected
    // message is the one for state 0. The cast is needed because 2 << 30 does not fit an int.
    std::filesystem::resize_file(path, uintmax_t(2) << 30);
    state_outline_list list;
    std::string errors;
    EXPECT_FALSE(load_state_outlines(list, path, errors));
    EXPECT_EQ(errors, "Error, polygon binary file damaged: an outline of state 0\r\n");
}

TEST(state_outline_file, missing_file_gives_the_open_error)
{
    test::temp_dir dir;
    const std::string path = dir.file("States Low Detail.binary");
    state_outline_list list;
    // An outline already in the list shows that a load empties it even when the file cannot be
    // opened.
    list.insert(std::make_unique<state_outline>());
    std::string errors;
    EXPECT_FALSE(load_state_outlines(list, path, errors));
    EXPECT_EQ(errors, "Error, unable to open polygon binary file " + path + "\r\n");
    EXPECT_TRUE(list.empty());
}

TEST(state_outline, merge_appends_points_and_widens_bounds)
{
    state_outline a = make_outline(19, {{0, 0}, {10, 5}});
    const state_outline b = make_outline(19, {{10, 5}, {-3, 40}});
    // The first box spans x 0 to 10 and y 0 to 5, the second x -3 to 10 and y 5 to 40, so together
    // they give x -3 to 10 and y 0 to 40.
    ASSERT_TRUE(a.merge(b));
    // The shared point stays twice.
    EXPECT_EQ(a.points, (std::vector<geo_point>{{0, 0}, {10, 5}, {10, 5}, {-3, 40}}));
    EXPECT_EQ((geo_box{a.min_x, a.max_y, a.max_x, a.min_y}), (geo_box{-3, 40, 10, 0}));

    // Merging into an empty outline takes the other's points and bounds.
    state_outline empty;
    // No state was set on this outline, and merging state 19 into it still succeeds. A leftover 0
    // in its box would show, pulling min_y from 5 down to 0.
    ASSERT_TRUE(empty.merge(b));
    EXPECT_EQ(empty.points, b.points);
    EXPECT_EQ((geo_box{empty.min_x, empty.max_y, empty.max_x, empty.min_y}), (geo_box{-3, 40, 10, 5}));

    // A copy is independent; reset empties everything.
    state_outline copy;
    // The copy is taken before the reset, so points shared between the two outlines would show up
    // here as lost.
    copy.copy_from(a);
    a.reset();
    EXPECT_EQ(copy.point_count(), 4);
    EXPECT_EQ(copy.state, 19);
    EXPECT_EQ(a.state, 0);
    EXPECT_EQ(a.point_count(), 0);
    EXPECT_EQ(a.min_x, empty_box_min);
    EXPECT_EQ(a.max_y, empty_box_max);
}

}  // namespace
}  // namespace quill
