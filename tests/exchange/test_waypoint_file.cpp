/*
 * Exports waypoint lists and compares the bytes, then imports files and compares the waypoints
 * that arrive. A line is latitude, longitude and an optional comment, separated by commas; import
 * appends one waypoint per line and stops at the first line that does not give two numbers.
 * Stopping is silent if at least one waypoint was read, and otherwise import fails with a message.
 * The scripted interaction records the messages, which tell a file without waypoints from one that
 * cannot be opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/exchange/waypoint_file.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

// The brackets make an empty comment, or blanks at its ends, visible in a failed comparison.
std::vector<std::string> contents(const waypoint_list& list)
{
    std::vector<std::string> out;
    for (const waypoint& w : list)
        out.push_back(std::to_string(w.lat) + " " + std::to_string(w.lon) + " [" + w.comment + "]");
    return out;
}

TEST(waypoint_file, export_lines_and_import_back)
{
    waypoint_list list;
    // Without a comment, the line ends after the longitude with no second comma.
    append_waypoint(list, 38897700, -77036500);
    // The remainder is 456789012, which fits 32 bits and fills 9 of the 10 columns. In the next
    // waypoint, -1234567890 needs 11 characters: the width is a minimum, and a longer number is
    // written in full.
    append_waypoint(list, -1, 123456789012 % 1000000000, "Home, sweet home");
    append_waypoint(list, 1234567890, -1234567890, "far");
    test::temp_dir dir;
    const std::string path = dir.file(waypoint_file_name);
    test::scripted_interaction ui;
    ASSERT_TRUE(export_waypoints(path, list, ui));
    EXPECT_EQ(test::read_file_bytes(path), "  38897700, -77036500\r\n"
                                           "        -1, 456789012,Home, sweet home\r\n"
                                           "1234567890,-1234567890,far\r\n");

    // Imported waypoints follow the ones in the list; the comment ends at
    // its first comma.
    waypoint_list imported;
    append_waypoint(imported, 5, 6, "kept");
    ASSERT_TRUE(import_waypoints(path, imported, ui));
    // The second import of the same file adds its three waypoints again: duplicates are neither
    // skipped nor merged.
    ASSERT_TRUE(import_waypoints(path, imported, ui));
    const std::vector<std::string> once = {"38897700 -77036500 []", "-1 456789012 [Home]",
                                           "1234567890 -1234567890 [far]"};
    std::vector<std::string> expected = {"5 6 [kept]"};
    expected.insert(expected.end(), once.begin(), once.end());
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(contents(imported), expected);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(waypoint_file, comment_bytes_survive_export_and_import)
{
    // A comment read from a file may hold any byte but the comma and the
    // line end; a NUL must not end it on export.
    const std::string odd("W\0\0x\t\xff", 6);
    waypoint_list list;
    append_waypoint(list, 1, 2, odd);
    test::temp_dir dir;
    const std::string path = dir.file(waypoint_file_name);
    test::scripted_interaction ui;
    ASSERT_TRUE(export_waypoints(path, list, ui));
    EXPECT_EQ(test::read_file_bytes(path), "         1,         2," + odd + "\r\n");
    waypoint_list imported;
    ASSERT_TRUE(import_waypoints(path, imported, ui));
    // Stops the test on an empty list, before first() is dereferenced below.
    ASSERT_EQ(imported.count(), 1);
    EXPECT_EQ(imported.first()->comment, odd);
}

TEST(waypoint_file, import_ends_at_the_first_line_without_two_numbers)
{
    struct import_case {
        const char* what;
        std::string bytes;
        std::vector<std::string> waypoints;
    };
    const std::string two = "  1,  2\r\n3,4,c\r\n";
    // Lines after the stopping one are not read, so "5,6" never shows up. Blanks, tabs and a plus
    // sign before a number are accepted. An overlong line is cut to 277 characters: "1,2," takes
    // 4, leaving 273 for the comment, and the rest is skipped, so "3,4" still reads as the next
    // line. A number too large for 32 bits counts as no number instead of wrapping.
    const std::vector<import_case> cases = {
        {"third line without numbers", two + "none,here\r\n5,6\r\n", {"1 2 []", "3 4 [c]"}},
        {"empty line", two + "\r\n5,6\r\n", {"1 2 []", "3 4 [c]"}},
        {"one number", two + "7\r\n", {"1 2 []", "3 4 [c]"}},
        {"no final line end, line feeds only", "\t-7,\t+8\n9,10,x", {"-7 8 []", "9 10 [x]"}},
        {"a line of one megabyte", "1,2," + std::string(1 << 20, 'm') + "\r\n3,4\r\n",
         {"1 2 [" + std::string(277 - 4, 'm') + "]", "3 4 []"}},
        {"binary garbage", std::string("\x00\x01\xff,\x80\r\n", 7), {}},
        {"number beyond 32 bits", "99999999999,1\r\n", {}},
        {"empty file", "", {}},
    };
    for (const import_case& c : cases) {
        SCOPED_TRACE(c.what);
        test::temp_dir dir;
        const std::string path = dir.file(waypoint_file_name);
        test::write_file_bytes(path, c.bytes);
        waypoint_list list;
        test::scripted_interaction ui;
        // Quiet when some waypoints came; a file that gave none says so.
        const bool some = !c.waypoints.empty();
        // The result tells whether any waypoint was read, not whether the whole file was used.
        EXPECT_EQ(import_waypoints(path, list, ui), some);
        EXPECT_EQ(ui.messages, some ? std::vector<std::string>{}
                                    : std::vector<std::string>{path + " holds no waypoints."});
        EXPECT_EQ(contents(list), c.waypoints);
    }
}

TEST(waypoint_file, files_that_cannot_be_opened)
{
    test::temp_dir dir;
    waypoint_list list;
    append_waypoint(list, 1, 2);
    test::scripted_interaction ui;
    EXPECT_FALSE(import_waypoints(dir.file("missing.dat"), list, ui));
    EXPECT_FALSE(import_waypoints(dir.dir(), list, ui));
    EXPECT_FALSE(export_waypoints(dir.file("gone/waypoint.dat"), list, ui));
    EXPECT_EQ(ui.messages, std::vector<std::string>(3, "Unable to open file"));
    // The waypoint added before the failed calls must still be the only one.
    EXPECT_EQ(list.count(), 1);
}

}  // namespace
}  // namespace quill
