/*
 * Runs the state and county boundary imports on small made-up files and checks the outlines, boxes
 * and report text that come out. Area lines tie a polygon number to a state or county code, and
 * geometry lines carry an arc with the polygons on its left and right. The state import joins arcs
 * into outlines and saves a full and a thinned set; the county import only widens boxes already in
 * the index. A scripted interaction supplies the file names and collects reports and messages.
 */
#include <gtest/gtest.h>

#include "desk/mapdata/county_index.h"
#include "desk/mapdata/state_outline.h"
#include "desk/prep/boundary_processing.h"
#include "desk/prep/index_builder.h"
#include "prep/boundary_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::area_line;
using test::geo_lines;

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
    // Starts where the border ends and ends where it starts, so the two arcs close Iowa's outline.
    // The border lies between areas 1 and 3 and therefore serves both states.
    const std::vector<geo_point> west = {{60, 5}, {0, 21}, {10, 3}};
    // No area line names polygons 8 and 9, so the last arc must add nothing to either outline.
    test::write_file_bytes(dir.file("state.geo"),
                           geo_lines(1, 3, border) + geo_lines(2, 0, west) + geo_lines(8, 9, {{1, 1}}));
    test::scripted_interaction ui;
    std::string report;
    ASSERT_TRUE(process_state_boundaries(dir.file("state.are"), dir.file("state.geo"), dir.dir(), ui, &report));
    // Iowa's two arcs become one (2->1) with 3 + 6 = 9 points. Thinning keeps both ends of an
    // outline and the inner points whose sum ends in 1, and drops those ending in 2, 3 or 9:
    // Illinois keeps 4 of 6 and Iowa 5 of 9, together 9 of 15.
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
    // Outlines are in order of state number, although Iowa's areas come first in the input.
    EXPECT_EQ(high.at(0)->state, 17);
    EXPECT_EQ(points_of(*high.at(0)), border);
    // The west arc ends where the border starts: the border follows it, the
    // junction point twice.
    std::vector<geo_point> iowa = west;
    iowa.insert(iowa.end(), border.begin(), border.end());
    EXPECT_EQ(high.at(1)->state, 19);
    EXPECT_EQ(points_of(*high.at(1)), iowa);
    // The end points stay although their sums end in 3 and 5; (30, 9) and (40, 2) are gone.
    EXPECT_EQ(points_of(*low.at(0)), (std::vector<geo_point>{{10, 3}, {20, 1}, {50, 1}, {60, 5}}));
}

TEST(boundary_processing, stops_at_short_lines)
{
    test::temp_dir dir;
    // The second line is one character under the 90 required. Reading ends there, so area 2 is
    // never seen and the report counts one polygon.
    test::write_file_bytes(dir.file("s.are"), area_line(1, 19) + std::string(89, ' ') + "\r\n" + area_line(2, 19));
    // In the same way a 45-character header ends the geometry: the arc of area 2 is lost and the
    // outline keeps its two points. What was read before a short line is still used, and the call
    // succeeds.
    test::write_file_bytes(dir.file("s.geo"), geo_lines(1, 0, {{1, 2}, {3, 4}}) + std::string(45, ' ') + "\r\n" +
                                                  geo_lines(2, 0, {{5, 6}}));
    test::scripted_interaction ui;
    std::string report;
    ASSERT_TRUE(process_state_boundaries(dir.file("s.are"), dir.file("s.geo"), dir.dir(), ui, &report));
    EXPECT_EQ(report,
              "ERROR, header string < 90 characters\r\n"
              "Max. 1 polygons in state 19. Iowa 1 first=1\r\n"
              "ERROR, header string < 46 characters\r\n"
              "High detail 1 states\r\n"
              "Strip State 19 : 2->2\r\n"
              "Strip : kept 2 of 2\r\n"
              "Low detail 1 states\r\n");

    report.clear();
    // A geometry file that cannot be opened is only reported, whereas an area file that cannot be
    // opened makes the call fail without a word.
    ASSERT_TRUE(process_state_boundaries(dir.file("s.are"), dir.file("none.geo"), dir.dir(), ui, &report));
    EXPECT_NE(report.find("ERROR, Unable to open geo file " + dir.file("none.geo") + "\r\n"), std::string::npos);
    // A new interaction, since ui already holds the reports of the runs above.
    test::scripted_interaction quiet;
    EXPECT_FALSE(process_state_boundaries(dir.file("none.are"), dir.file("s.geo"), dir.dir(), quiet));
    EXPECT_TRUE(quiet.reports.empty());
    EXPECT_TRUE(quiet.messages.empty());
    // No report when the low-detail file cannot be written.
    EXPECT_FALSE(process_state_boundaries(dir.file("s.are"), dir.file("s.geo"), dir.file("no/"), quiet));
    EXPECT_TRUE(quiet.reports.empty());
}

TEST(boundary_processing, widens_the_boxes_of_indexed_counties)
{
    test::temp_dir dir;
    // Iowa's first area is 7 (Story County, 169); area 8 is Polk (153),
    // area 9 a county without streets, area 20 is in Illinois.
    test::write_file_bytes(dir.file("county.are"), area_line(7, 19169) + area_line(8, 19153) + area_line(9, 19001) +
                                                       area_line(20, 17031));
    // Story County is on the left of the first line and on the right of the second, so both sides
    // must be looked up. The third line has an area but no indexed county and is reported; the
    // last has no known area and is passed over in silence.
    test::write_file_bytes(dir.file("county.geo"),
                           geo_lines(7, 8, {{-93700000, 42000000}, {-93690000, 42100000}}) +
                               geo_lines(0, 7, {{-93400000, 41900000}}) +
                               geo_lines(9, 0, {{-93000000, 41000000}}) + geo_lines(55, 56, {{0, 0}}));
    county_list index;
    // Story starts with a box that lies inside the area its lines cover, so all four edges have to
    // move.
    widen_box(*set_run_start(index, 4, 19, 169, 0), -93600000, 42000000, -93500000, 42010000);
    set_run_start(index, 4, 17, 31, 100);
    test::scripted_interaction ui;
    // File names are handed out in the order the command asks for them: areas first, then
    // geometry.
    ui.open_files = {dir.file("county.are"), dir.file("county.geo")};
    ui.save_files = {dir.file("County.index")};
    command_process_county_boundaries(index, ui);

    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(ui.reports[0].title, "County processing complete");
    EXPECT_EQ(ui.reports[0].accept_caption, "Click");
    EXPECT_EQ(ui.reports[0].text,
              "Max. 3 polygons in state 19001. Iowa 3 first=7\r\n"
              "No county for polygon Left:9 Right:0\r\n");
    ASSERT_EQ(index.count(), 2);  // entries are never added here
    const county_index_entry* story = index.first();
    // The west and north edges come from the first line, the east and south edges from the single
    // point of the second.
    EXPECT_EQ(story->min_x, -93700000);
    EXPECT_EQ(story->max_x, -93400000);
    EXPECT_EQ(story->min_y, 41900000);
    EXPECT_EQ(story->max_y, 42100000);
    EXPECT_EQ(index.at(1)->min_x, empty_box_min);  // Illinois has no line here
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Indices written 2"}));

    // Without an area file the index can still be saved.
    test::scripted_interaction missing;
    missing.open_files = {dir.file("none.are"), dir.file("county.geo")};
    missing.save_files = {dir.file("County.index")};
    command_process_county_boundaries(index, missing);
    // No report is shown, yet the save still takes place and writes both entries.
    EXPECT_TRUE(missing.reports.empty());
    EXPECT_EQ(missing.messages, (std::vector<std::string>{"Indices written 2"}));
}

}  // namespace
}  // namespace quill
