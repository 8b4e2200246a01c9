/*
 * Writes small street and waypoint files into a temporary folder and checks what the two upload
 * readers make of them. Each reader fills a typed list, answers whether it succeeded, puts the
 * reason for a failure in a string and logs its progress to the sync host. That log and the record
 * limit upload_records_left are global, so the fixture resets them around the tests. The cases
 * cover the column and comma rules, the first bad line, overlong lines and memory that runs out
 * partway.
 */
#include "conduit/upload_files.h"

#include "platform/sync_manager/sync_manager.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

using test::write_file_bytes;

class upload_files : public testing::Test {
protected:
    // Log entries are counted and picked by index below, so each test must start with an empty
    // log.
    void SetUp() override { sync_host_reset(); }
    void TearDown() override
    {
        sync_host_reset();
        // -1 lifts the limit. A count left behind would make reads in later tests fail for want of
        // records.
        upload_records_left = -1;
    }
    test::temp_dir dir;
};

TEST_F(upload_files, reads_the_subset_by_columns)
{
    // 2 characters of layer, 4 of node count and 10 of number come before the name: 16 + 63 = 79.
    const std::string long_name(63, 'N');  // a header of the full 79 characters
    // Written as Place.dat but asked for as place.dat below, so the reader has to find the file
    // whatever the case of its name.
    write_file_bytes(dir.file("Place.dat"),
                     "040002 103364140Main St\r\n-93600000,42000000\r\n  -1, 2\r\n"  // spaces before numbers
                     "070001         7\n5,6\n"                                         // empty name, bare line feeds
                     "0x0001         1" + long_name + "\r\n7,8\r\n");                  // bad layer field
    typed_list<upload_street> streets;
    std::string errors;
    ASSERT_TRUE(read_upload_map(dir.dir(), "place.dat", streets, errors)) << errors;
    EXPECT_EQ(errors, "");
    ASSERT_EQ(streets.count(), 3);
    const upload_street* s = streets.first();
    EXPECT_EQ(s->layer, 4);
    EXPECT_EQ(s->name_text(), "Main St");
    EXPECT_EQ(s->nodes, (std::vector<geo_point>{{-93600000, 42000000}, {-1, 2}}));
    s = streets.at(1);
    EXPECT_EQ(s->layer, 7);
    EXPECT_EQ(s->name_length, 0);
    s = streets.at(2);
    // Just the layer is lost: the node count in the next columns still reads 1, and the street is
    // kept.
    EXPECT_EQ(s->layer, 0) << "a field that does not parse reads 0";
    EXPECT_EQ(s->name_text(), std::string(32, 'N')) << "names keep at most 32 bytes";
    ASSERT_EQ(sync_host_log_count(), 1u);
    EXPECT_STREQ(sync_host_log_entry(0), "Reading upload map");
}

TEST_F(upload_files, stops_at_the_first_bad_line_of_the_subset)
{
    // The cases share one file, rewritten each time. A header needs its fixed columns, and 01000
    // has five characters. The node of eleven nines is over the 32-bit limit of 2147483647. A
    // blank line after a finished street is taken as a header and fails as one.
    struct {
        const char* what;
        std::string file;
        std::string error;
    } cases[] = {
        {"short header", "01000\r\n", "read_upload_map: File format error.\n"},
        {"node without comma", "010001         1A\r\n1 2\r\n", "read_upload_map: Node read error A 1\n"},
        {"missing node line", "010002         1A\r\n1,2\r\n", "read_upload_map: Node read error A 2\n"},
        {"node beyond 32 bits", "010001         1A\r\n1,99999999999\r\n", "read_upload_map: Node read error A 1\n"},
        {"empty line between streets", "010001         1A\r\n1,2\r\n\r\n", "read_upload_map: File format error.\n"},
    };
    for (const auto& c : cases) {
        write_file_bytes(dir.file("place.dat"), c.file);
        typed_list<upload_street> streets;
        std::string errors;
        EXPECT_FALSE(read_upload_map(dir.dir(), "place.dat", streets, errors)) << c.what;
        EXPECT_EQ(errors, c.error) << c.what;
    }
}

// The comment is optional and ends at a comma or at the end of the line, so "Home, sweet home"
// keeps just "Home".
TEST_F(upload_files, reads_waypoints_up_to_the_comments_comma)
{
    write_file_bytes(dir.file("waypoint.dat"), "  41414938, -81861397,Home, sweet home\r\n"
                                               "1,2\r\n"
                                               "3,4,\r\n"
                                               "5,6,last");  // no final line end
    typed_list<upload_waypoint> points;
    std::string errors;
    ASSERT_TRUE(read_upload_waypoints(dir.dir(), "waypoint.dat", points, errors)) << errors;
    ASSERT_EQ(points.count(), 4);
    EXPECT_EQ(points.first()->lat, 41414938);
    EXPECT_EQ(points.first()->lon, -81861397);
    EXPECT_EQ(points.first()->comment, "Home");
    EXPECT_EQ(points.first()->comment_length, 4);
    EXPECT_EQ(points.at(1)->comment_length, 0);
    EXPECT_EQ(points.at(2)->comment_length, 0);
    EXPECT_EQ(points.at(3)->comment, "last");
    // Entry 1, because the reader logs an opening line before it reads.
    EXPECT_STREQ(sync_host_log_entry(1), "    Read 4 waypoints");

    // A blank line between points, a missing longitude, a latitude that is no number and an empty
    // longitude. Unlike the layer of a street, a bad number here refuses the file.
    for (const char* bad : {"1,2\r\n\r\n3,4\r\n", "1\r\n", "x,2\r\n", "1,,c\r\n"}) {
        write_file_bytes(dir.file("waypoint.dat"), bad);
        typed_list<upload_waypoint> some;
        // Cleared so that the comparison sees this file's message alone.
        errors.clear();
        EXPECT_FALSE(read_upload_waypoints(dir.dir(), "waypoint.dat", some, errors)) << bad;
        EXPECT_EQ(errors, "read_upload_waypoints: File format error.\n") << bad;
    }
}

TEST_F(upload_files, keeps_the_first_277_characters_of_a_long_waypoint_line)
{
    const std::string line = "  41414938, -81861397," + std::string(300, 'c');
    write_file_bytes(dir.file("waypoint.dat"), line + "\r\n1,2,next\r\n");
    typed_list<upload_waypoint> points;
    std::string errors;
    ASSERT_TRUE(read_upload_waypoints(dir.dir(), "waypoint.dat", points, errors)) << errors;
    ASSERT_EQ(points.count(), 2);
    // The two numbers with their commas and spaces take 22 characters, which leaves 255 for the
    // comment. The line has 322, and the 45 beyond the limit are dropped.
    EXPECT_EQ(points.first()->comment_length, 277 - 22);
    // Shows that the dropped rest was skipped and not read as a line of its own.
    EXPECT_EQ(points.at(1)->comment, "next");
}

// Memory that runs out while a file is read ends the reading with the
// conduit's own message, never with an exception into the sync host.
TEST_F(upload_files, memory_running_out_is_reported_in_the_conduits_words)
{
    write_file_bytes(dir.file("Place.dat"), "010001         1A\r\n1,1\r\n010001         1B\r\n2,2\r\n");
    write_file_bytes(dir.file("waypoint.dat"), "1,2,a\r\n3,4,b\r\n");
    // Both files hold two entries, but the readers need different numbers of records: two are
    // enough for the map, while the waypoints take a third for the attempt that meets the end of
    // the file.
    struct {
        bool map;
        long records;  // that can be made
        const char* error;
        const char* last_log;
    } cases[] = {
        {true, 0, "read_upload_map: Node memory error.\n", "Reading upload map"},
        {true, 1, "read_upload_map: Node memory error.\n", "Reading upload map"},
        {true, 2, "", "Reading upload map"},
        {false, 1, "read_upload_waypoints: Memory error.\n", "    Read 1 waypoints"},
        // A record is made before each line is read, the end included.
        {false, 2, "read_upload_waypoints: Memory error.\n", "    Read 2 waypoints"},
        {false, 3, "", "    Read 2 waypoints"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.map ? "map, " : "waypoints, ") << c.records << " records");
        // The last entry is checked below, and it must come from this case.
        sync_host_clear_log();
        std::string errors;
        bool read = false;
        upload_records_left = c.records;
        if (c.map) {
            typed_list<upload_street> streets;
            EXPECT_NO_THROW(read = read_upload_map(dir.dir(), "place.dat", streets, errors));
        } else {
            typed_list<upload_waypoint> points;
            EXPECT_NO_THROW(read = read_upload_waypoints(dir.dir(), "waypoint.dat", points, errors));
        }
        // Lifted at once, so the limit covers nothing but the read under test.
        upload_records_left = -1;
        // An empty expected message means success, so the reader's answer and its message have to
        // agree.
        EXPECT_EQ(read, *c.error == 0);
        EXPECT_EQ(errors, c.error);
        ASSERT_GT(sync_host_log_count(), 0u);
        // The waypoint count is logged after a failure too, and covers the points read before
        // memory ran out.
        EXPECT_STREQ(sync_host_log_entry(sync_host_log_count() - 1), c.last_log);
    }
}

}  // namespace
}  // namespace quill
