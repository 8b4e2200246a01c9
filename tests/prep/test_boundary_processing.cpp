/*
 * Feeds small hand-made area and boundary-line files to the state and county processing and checks
 * report texts, outline files and index boxes. An area file ties a polygon number to a state or
 * county, and a line file gives points with the polygon on the left and right. State lines are
 * chained into outlines and thinned, while county lines widen boxes of entries already in the
 * index. The scripted interaction supplies file choices and collects what the user would see: a
 * completed run leaves a report, a refused input a message. Fixtures and scripted answers must be
 * in place before the call, and snapshots taken between the two.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "desk/mapdata/county_index.h"
#include "desk/mapdata/state_outline.h"
#include "desk/prep/boundary_processing.h"
#include "desk/prep/index_builder.h"
#include "prep/boundary_fixture.h"
#include "support/file_snapshot.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::area_line;
using test::geo_lines;

// Copies the outline's points into a vector, so that a whole outline can be compared with a
// literal list in one check.
std::vector<geo_point> points_of(const state_outline& o)
{
    return std::vector<geo_point>(o.points.begin(), o.points.end());
}

TEST(boundary_processing, builds_state_outlines_and_thins_them)
{
    test::temp_dir dir;
    // Areas 1 and 2 are Iowa (19), 3 Illinois (17).
    test::write_file_bytes(dir.file("state.are"), area_line(1, 19) + area_line(2, 19) + area_line(3, 17) + "\r\n" +
                                                      area_line(4, 17));
    // Sums |x + y| of the border arc end in 3, 1, 9, 2, 1, 5.
    const std::vector<geo_point> border = {{10, 3}, {20, 1}, {30, 9}, {40, 2}, {50, 1}, {60, 5}};
    // Starts at {60, 5}, where the border ends, and ends at {10, 3}, where it begins, so the two
    // arcs close Iowa's ring.
    const std::vector<geo_point> west = {{60, 5}, {0, 21}, {10, 3}};
    // The border has Iowa's area 1 on one side and Illinois' area 3 on the other, so its points go
    // to both states. Areas 8 and 9 are in no area line, and their point must turn up in neither
    // outline.
    test::write_file_bytes(dir.file("state.geo"),
                           geo_lines(1, 3, border) + geo_lines(2, 0, west) + geo_lines(8, 9, {{1, 1}}));
    test::scripted_interaction ui;
    std::string report;
    ASSERT_TRUE(process_state_boundaries(dir.file("state.are"), dir.file("state.geo"), dir.dir(), ui, &report));
    // "2->1" is Iowa's two arcs joined into one. Iowa has 3 + 6 = 9 points and Illinois 6, hence
    // 15 before thinning, and 5 + 4 = 9 after it.
    EXPECT_EQ(report,
              "Max. 2 polygons in state 19. Iowa 2 first=1\r\n"
              "State 19 - 2->1\r\n"
              "High detail 2 states\r\n"
              "Strip State 17 : 6->4\r\n"
              "Strip State 19 : 9->5\r\n"
              "Strip : kept 9 of 15\r\n"
              "Low detail 2 states\r\n");
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(ui.reports[0].title, "State processing complete");
    EXPECT_EQ(ui.reports[0].accept_caption, "Click");

    state_outline_list high, low;
    std::string errors;
    ASSERT_TRUE(load_state_outlines(high, dir.file("States High Detail.binary"), errors));
    ASSERT_TRUE(load_state_outlines(low, dir.file("States Low Detail.binary"), errors));
    ASSERT_EQ(high.count(), 2);
    EXPECT_EQ(high.at(0)->state, 17);
    EXPECT_EQ(points_of(*high.at(0)), border);
    // The west arc ends where the border starts: the border follows it, the
    // junction point twice.
    std::vector<geo_point> iowa = west;
    iowa.insert(iowa.end(), border.begin(), border.end());
    EXPECT_EQ(high.at(1)->state, 19);
    EXPECT_EQ(points_of(*high.at(1)), iowa);
    // The first and last points stay whatever their sums (13 and 65). Of those between, only the
    // ones whose sum ends in 1 are left: 21 and 51, while 39 and 42 go.
    EXPECT_EQ(points_of(*low.at(0)), (std::vector<geo_point>{{10, 3}, {20, 1}, {50, 1}, {60, 5}}));
}

// A line one character below the header length, 89 for areas and 45 for boundary lines, ends the
// reading of its file but not the run: what came before is still processed and the result is true.
TEST(boundary_processing, stops_at_short_lines)
{
    test::temp_dir dir;
    test::write_file_bytes(dir.file("s.are"), area_line(1, 19) + std::string(89, ' ') + "\r\n" + area_line(2, 19));
    test::write_file_bytes(dir.file("s.geo"), geo_lines(1, 0, {{1, 2}, {3, 4}}) + std::string(45, ' ') + "\r\n" +
                                                  geo_lines(2, 0, {{5, 6}}));
    test::scripted_interaction ui;
    std::string report;
    ASSERT_TRUE(process_state_boundaries(dir.file("s.are"), dir.file("s.geo"), dir.dir(), ui, &report));
    // Area 2 stands after the short line and is not counted, so the maximum is 1 and not 2.
    // Neither point's sum ends in 1 (3 and 7), yet both are kept as the ends of the outline.
    EXPECT_EQ(report,
              "ERROR, header string < 90 characters\r\n"
              "Max. 1 polygons in state 19. Iowa 1 first=1\r\n"
              "ERROR, header string < 46 characters\r\n"
              "High detail 1 states\r\n"
              "Strip State 19 : 2->2\r\n"
              "Strip : kept 2 of 2\r\n"
              "Low detail 1 states\r\n");

    // No report when the low-detail file cannot be written.
    test::scripted_interaction quiet;
    // The folder "no/" was never created, so nothing can be written there.
    EXPECT_FALSE(process_state_boundaries(dir.file("s.are"), dir.file("s.geo"), dir.file("no/"), quiet));
    EXPECT_TRUE(quiet.reports.empty());
}

// Both outline files stay as they were unless both new ones are made: on
// an input refused (named with the reason, and the report so far) and
// when either file cannot be written.
TEST(boundary_processing, state_outlines_are_replaced_both_or_neither)
{
    test::temp_dir dir;
    const std::string high = dir.file("States High Detail.binary"), low = dir.file("States Low Detail.binary");
    const std::string kept = high + " and " + low + " not changed";
    test::write_file_bytes(dir.file("s.are"), area_line(1, 19));
    test::write_file_bytes(dir.file("s.geo"), geo_lines(1, 0, {{1, 2}, {3, 4}}));
    test::write_file_bytes(dir.file("other.geo"), geo_lines(7, 0, {{1, 2}, {3, 4}}));
    // The second record is cut after 48 characters: long enough to pass the 46-character header
    // check, too short to hold its points. The whole record before it must not be enough for the
    // file to be taken.
    test::write_file_bytes(dir.file("cut.geo"), geo_lines(1, 0, {{1, 2}}) + geo_lines(1, 0, {{1, 2}, {3, 4}}).substr(0, 48));
    test::write_file_bytes(high, "earlier high");
    test::write_file_bytes(low, "earlier low");
    // Taken once all inputs and both earlier outlines exist, so any difference found later comes
    // from the processing.
    const test::folder_snapshot before = test::snapshot_of_folder(dir.dir());
    struct row {
        std::string area, geo, message;
    };
    // A missing area file fails before there is any report, so its message ends with the kept
    // files. The other rows fail after the areas were read, and the report line about them follows
    // the message.
    const row rows[] = {
        {dir.file("none.are"), dir.file("s.geo"), dir.file("none.are") + ": No such file or directory; " + kept},
        {dir.file("s.are"), dir.file("none.geo"),
         dir.file("none.geo") + ": No such file or directory; " + kept + "\r\nMax. 1 polygons in state 19. Iowa 1 first=1\r\n"},
        {dir.file("s.are"), dir.file("cut.geo"),
         dir.file("cut.geo") + ": it ends inside a boundary line; " + kept +
             "\r\nMax. 1 polygons in state 19. Iowa 1 first=1\r\nERROR, geo file ends inside a boundary line\r\n"},
        {dir.file("s.are"), dir.file("other.geo"),
         dir.file("other.geo") + ": none of its boundary lines borders an area of a state in " + dir.file("s.are") +
             "; " + kept + "\r\nMax. 1 polygons in state 19. Iowa 1 first=1\r\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.geo);
        test::scripted_interaction ui;
        EXPECT_FALSE(process_state_boundaries(r.area, r.geo, dir.dir(), ui));
        EXPECT_EQ(ui.messages, (std::vector<std::string>{r.message}));
        EXPECT_TRUE(ui.reports.empty());
        EXPECT_EQ(test::changed_files(before, test::snapshot_of_folder(dir.dir())), std::vector<std::string>{});
    }

    // The low-detail file cannot be replaced: a folder stands there.
    std::filesystem::remove(low);
    // Done after the rows, since it changes the folder that their snapshot describes.
    std::filesystem::create_directory(low);
    const test::file_snapshot high_before = test::snapshot_of(high);
    test::scripted_interaction ui;
    EXPECT_FALSE(process_state_boundaries(dir.file("s.are"), dir.file("s.geo"), dir.dir(), ui));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Unable to write " + low + ": it is a folder; " + kept}));
    // The high-detail file could have been written, but must not be replaced once the low-detail
    // one fails, or the pair would no longer match.
    EXPECT_EQ(test::snapshot_of(high), high_before);
}

// Two runs at once each write their own temporary files.
TEST(boundary_processing, another_writer_beside_the_outline_files_is_left_alone)
{
    test::temp_dir dir;
    test::write_file_bytes(dir.file("s.are"), area_line(1, 19));
    test::write_file_bytes(dir.file("s.geo"), geo_lines(1, 0, {{1, 2}, {3, 4}}));
    // These are the outline names with a plain ".part" added, the names two runs would share if
    // temporary files were not named per run.
    for (const char* name : {"States High Detail.binary.part", "States Low Detail.binary.part"})
        test::write_file_bytes(dir.file(name), "another run's outlines");
    test::scripted_interaction ui;
    EXPECT_TRUE(process_state_boundaries(dir.file("s.are"), dir.file("s.geo"), dir.dir(), ui));
    for (const char* name : {"States High Detail.binary.part", "States Low Detail.binary.part"})
        EXPECT_EQ(test::read_file_bytes(dir.file(name)), "another run's outlines") << name;
    state_outline_list high;
    std::string errors;
    EXPECT_TRUE(load_state_outlines(high, dir.file("States High Detail.binary"), errors));
    EXPECT_EQ(high.count(), 1);
}

// A county on either side of a line has its box widened by all the line's points. Lines of
// counties outside the index change nothing and add no entry.
TEST(boundary_processing, widens_the_boxes_of_indexed_counties)
{
    test::temp_dir dir;
    // Iowa's first area is 7 (Story County, 169); area 8 is Polk (153),
    // area 9 a county without streets, area 20 is in Illinois.
    test::write_file_bytes(dir.file("county.are"), area_line(7, 19169) + area_line(8, 19153) + area_line(9, 19001) +
                                                       area_line(20, 17031));
    // Area 7 is on the left of the first line and on the right of the second, so both sides get
    // tried. Only the line of area 9 is reported as having no county; the one between the unknown
    // areas 55 and 56 passes without a word.
    test::write_file_bytes(dir.file("county.geo"),
                           geo_lines(7, 8, {{-93700000, 42000000}, {-93690000, 42100000}}) +
                               geo_lines(0, 7, {{-93400000, 41900000}}) +
                               geo_lines(9, 0, {{-93000000, 41000000}}) + geo_lines(55, 56, {{0, 0}}));
    county_list index;
    // Story County starts with a box smaller than its boundary; the Illinois entry after it gets
    // none, so that it can be seen to stay empty.
    widen_box(*set_run_start(index, 4, 19, 169, 0), -93600000, 42000000, -93500000, 42010000);
    set_run_start(index, 4, 17, 31, 100);
    test::scripted_interaction ui;
    // The answers are given in the order the command asks: area file first, then boundary lines.
    ui.open_files = {dir.file("county.are"), dir.file("county.geo")};
    ui.save_files = {dir.file("County.index")};
    command_process_county_boundaries(index, ui);

    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(ui.reports[0].title, "County processing complete");
    EXPECT_EQ(ui.reports[0].accept_caption, "Click");
    // Areas 7, 8 and 9 are counted together for Iowa, though the number shown is the full code of
    // area 9, state 19 and county 001.
    EXPECT_EQ(ui.reports[0].text,
              "Max. 3 polygons in state 19001. Iowa 3 first=7\r\n"
              "No county for polygon Left:9 Right:0\r\n");
    ASSERT_EQ(index.count(), 2);  // entries are never added here
    const county_index_entry* story = index.first();
    // The first line gives the west and north limits, -93700000 and 42100000, and the single point
    // of the second gives the east and south ones, -93400000 and 41900000.
    EXPECT_EQ(story->min_x, -93700000);
    EXPECT_EQ(story->max_x, -93400000);
    EXPECT_EQ(story->min_y, 41900000);
    EXPECT_EQ(story->max_y, 42100000);
    EXPECT_EQ(index.at(1)->min_x, empty_box_min);  // Illinois has no line here
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Indices written 2"}));

}

// A boundary file refused, also half-way, changes no box, and the index is
// not offered for saving.
TEST(boundary_processing, county_boxes_stay_unless_the_whole_file_is_taken)
{
    test::temp_dir dir;
    test::write_file_bytes(dir.file("county.are"), area_line(7, 19169));
    const std::string story_line = geo_lines(7, 0, {{-93700000, 42000000}, {-93690000, 42100000}});
    // Both this file and the binary one begin with a good line that would move the west limit to
    // -93700000. The box can stay only if nothing is applied until the file has been read to its
    // end.
    test::write_file_bytes(dir.file("cut.geo"), story_line + story_line.substr(0, 48));
    test::write_file_bytes(dir.file("binary.geo"), story_line + std::string(60, '\0'));
    test::write_file_bytes(dir.file("elsewhere.geo"), geo_lines(8, 0, {{1, 2}}));
    // One index serves all rows, so a box changed by one refused file would also fail the rows
    // after it.
    county_list index;
    widen_box(*set_run_start(index, 4, 19, 169, 0), -93600000, 42000000, -93500000, 42010000);
    const struct {
        std::string area, geo, named, reason;
    } rows[] = {
        {dir.file("none.are"), dir.file("cut.geo"), dir.file("none.are"), "No such file or directory"},
        {dir.file("county.are"), dir.file("cut.geo"), dir.file("cut.geo"), "it ends inside a boundary line"},
        {dir.file("county.are"), dir.file("binary.geo"), dir.file("binary.geo"),
         "it is not a text file (it holds a NUL byte)"},
        {dir.file("county.are"), dir.file("elsewhere.geo"), dir.file("elsewhere.geo"),
         "none of its boundary lines bounds a county of the index"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.geo);
        test::scripted_interaction ui;
        ui.open_files = {r.area, r.geo};
        ui.save_files = {dir.file("County.index")};
        command_process_county_boundaries(index, ui);
        ASSERT_EQ(ui.messages.size(), 1u);
        // Finding the text at position 0 means the message starts with it; whatever follows, such
        // as report lines, is left open.
        EXPECT_EQ(ui.messages[0].rfind(r.named + ": " + r.reason + "; the county index not changed", 0), 0u)
            << ui.messages[0];
        EXPECT_TRUE(ui.reports.empty());
        // The scripted save name is still there, so the command never asked for one.
        EXPECT_EQ(ui.save_files.size(), 1u) << "offered to save";
        const county_index_entry* story = index.first();
        EXPECT_EQ((geo_box{story->min_x, story->max_y, story->max_x, story->min_y}),
                  (geo_box{-93600000, 42010000, -93500000, 42000000}));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("County.index")));
}

}  // namespace
}  // namespace quill
