/*
 * Runs the conduit against a test host whose handheld databases are files, then checks the log,
 * the record bytes and the files left in the desktop folder. A sync has three steps in a fixed
 * order: QuillTraceDB is written out to trail.csv, Place.dat is loaded into PlaceDB, and
 * waypoint.dat into WaypointDB. A step that fails is logged and the next one still runs, so most
 * tests compare the log entry by entry. A loaded file is renamed, which is why a second sync finds
 * nothing to load. Faults and limits are set on the host before the run they should affect.
 */
#include "conduit/conduit_host.h"
#include "conduit/handheld_fixture.h"

#include "common/text_format.h"
#include "conduit/conduit_sync.h"
#include "conduit/handheld_records.h"
#include "conduit/upload_files.h"

#include <gtest/gtest.h>

#include <set>

namespace quill {
namespace {

namespace fs = std::filesystem;
using test::hex_bytes;
using test::read_file_bytes;
using test::write_file_bytes;

// One street as Place.dat holds it. The node count is not kept here, because place_dat takes it
// from the nodes and the two cannot disagree.
struct place_street {
    int layer;
    long tlid;
    std::string name;
    std::vector<geo_point> nodes;
};

// Place.dat as the desktop program writes it.
std::string place_dat(const std::vector<place_street>& streets)
{
    std::string out;
    for (const place_street& s : streets) {
        // The header has fixed columns: two for the layer, four for the node count, ten for the
        // tlid, and then the name up to the line end. Layer 4 with 3 nodes, tlid 103364140 and
        // name Ab gives "040003 103364140Ab".
        out += format_text("%02d%04ld%10ld%s\r\n", s.layer, long(s.nodes.size()), s.tlid, s.name.c_str());
        for (const geo_point& n : s.nodes)
            out += format_text("%d,%d\r\n", n.x, n.y);
    }
    return out;
}

std::vector<geo_point> steps(int count, int dx, int dy)
{
    // With steps of 10 each difference fits 16 bits, so a long street made here gets the short
    // form of the record and its size is easy to work out.
    std::vector<geo_point> nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back({-77000000 + i * dx, 38900000 + i * dy});
    return nodes;
}

// The point the handheld recorded for a trail line.
trace_point crumb(const std::string& line)
{
    // EXPECT is used because ASSERT cannot leave a function that returns a value. A line that does
    // not parse fails the test, but the point is still returned.
    trace_point p;
    EXPECT_TRUE(parse_trace_line(line, p)) << line;
    return p;
}

using conduit_sync = test::conduit_host;

// The full path in one run: both uploads and the trail, followed by a second sync that has nothing
// to upload.
TEST_F(conduit_sync, carries_the_subset_waypoints_and_trail_across)
{
    // The first three streets each need another coordinate form. Steps of 32767 and -32768 still
    // fit 16 bits, 32768 does not, and in the third street neither the x step of -32769 nor the y
    // step of 70000 fits. Big has one node more than the 500 that After shows to be accepted.
    const std::string place = place_dat({
        {4, 103364140, "Ab", {{0, 0}, {32767, 5}, {-1, 10}}},
        {1, 1, "B", {{100, 200}, {32868, 190}}},
        {2, 2, "C", {{-93600000, 42000000}, {-93632769, 42070000}}},
        {7, 3, "One", {{1, 2}}},
        {3, 4, "Big", steps(501, 10, 10)},
        {3, 5, "After", steps(500, 10, -10)},
    });
    write_file_bytes(qm + "Place.dat", place);
    // The four lines cover a plain comment, no comment at all, one longer than the 255 bytes a
    // record holds, and one with a comma inside.
    const std::string waypoints = "  41414938, -81861397,Hi\r\n"
                                  "  41414938, -81861397\r\n"
                                  "         1,         2," + std::string(300, 'c') + "\r\n"
                                  "        -1,        -2,Home, sweet home\r\n";
    write_file_bytes(qm + "waypoint.dat", waypoints);
    put_database("QuillTraceDB", {encode_trace_record(crumb("07/04/1998,09:05:00,41414938,-81861397,12")),
                                  encode_trace_record(crumb("12/31/2001,23:59:58,-1,2,-3"))});

    ASSERT_EQ(run(), 0);
    const std::string where = "Path=" + qm + " localname=trail.csv";
    // The order of the entries is part of the check. The error for Big stands between the place
    // and waypoint steps without ending either, and the run still returns 0.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Quillmap Conduit Open & Registered",
                       "QuillTraceDB, records:2, size:20",
                       "***sync_place_database m_RemoteName=PlaceDB " + where,
                       "Reading upload map",
                       "write place database",
                       "ERROR, street has too many nodes Big",
                       "***sync_waypoints m_RemoteName=WaypointDB " + where,
                       "Reading upload waypoints",
                       "    Read 4 waypoints",
                       "Waypoint upsync",
                       "Quillmap Conduit closing.",
                   }));

    const auto streets = records_of("PlaceDB");
    ASSERT_EQ(streets.size(), 5u) << "the 501-node street is left out, the next one written";
    // The second byte joins two flags with the name length: c2 is 80 for 16-bit y steps, 40 for
    // 16-bit x steps, and 2 for "Ab". The first node is written in full, then each node as an x
    // step and a y step, here 7fff 0005 and 8000 0005.
    EXPECT_EQ(streets[0], hex_bytes("04 c2 0003 4162 00000000 00000000 7fff 0005 8000 0005"));
    // The x step of 32768 is stored as a 32-bit difference, 00008000, and not as the coordinate
    // 32868. The y step of -10 stays in 16 bits as fff6, so only flag 80 is set.
    EXPECT_EQ(streets[1], hex_bytes("01 81 0002 42 00000064 000000c8 00008000 fff6"));
    // Neither flag is set, so the second node holds its full coordinates instead of differences.
    EXPECT_EQ(streets[2], hex_bytes("02 01 0002 43 fa6bc700 0280de80 fa6b46ff 0281eff0"));
    EXPECT_EQ(streets[3], hex_bytes("07 c3 0001 4f6e65 00000001 00000002"));
    // Four bytes of header and five of name come first. The first node takes 8 bytes and the other
    // 499 take 4 each, which is 2004, the same as 2 * (2 * 500 + 2).
    ASSERT_EQ(streets[4].size(), 4u + 5u + 2u * (2u * 500u + 2u));
    EXPECT_EQ(std::vector<uint8_t>(streets[4].begin(), streets[4].begin() + 9), hex_bytes("03 c5 01f4 4166746572"));

    const auto points = records_of("WaypointDB");
    ASSERT_EQ(points.size(), 4u);
    // A waypoint is two 32-bit numbers, a 16-bit comment length and the comment without a
    // terminator: 0002 4869 is "Hi".
    EXPECT_EQ(points[0], hex_bytes("0277f11a fb1ee4eb 0002 4869"));
    EXPECT_EQ(points[1], hex_bytes("0277f11a fb1ee4eb 0000")) << "no comment: 10 bytes";
    ASSERT_EQ(points[2].size(), 10u + 255u);
    EXPECT_EQ(std::vector<uint8_t>(points[2].begin(), points[2].begin() + 10), hex_bytes("00000001 00000002 00ff"));
    EXPECT_EQ(points[3], hex_bytes("ffffffff fffffffe 0004 486f6d65")) << "the comment ends at its comma";

    // The loaded files are moved aside with their bytes unchanged. The two suffixes differ,
    // "previous map" for places and "previous set" for waypoints.
    EXPECT_FALSE(exists("Place.dat"));
    EXPECT_FALSE(exists("waypoint.dat"));
    EXPECT_EQ(read_file_bytes(qm + "Place.dat previous map"), place);
    EXPECT_EQ(read_file_bytes(qm + "waypoint.dat previous set"), waypoints);
    // The trail pads both coordinates to ten characters and the third number to six, although the
    // records were made from lines without padding.
    const std::string trail = "07/04/1998,09:05:00,  41414938, -81861397,    12\r\n"
                              "12/31/2001,23:59:58,        -1,         2,    -3\r\n";
    EXPECT_EQ(read_file_bytes(qm + "trail.csv"), trail);

    // The next sync finds nothing to load and leaves the handheld as it is.
    const std::string place_db = read_file_bytes(handheld + "PlaceDB.pdb");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Quillmap Conduit Open & Registered",
                       "QuillTraceDB, records:2, size:20",
                       "***sync_place_database m_RemoteName=PlaceDB " + where,
                       "    No upload map found.\n",
                       "***sync_waypoints m_RemoteName=WaypointDB " + where,
                       "No upload waypoints found.\n",
                       "Quillmap Conduit closing.",
                   }));
    EXPECT_EQ(read_file_bytes(handheld + "PlaceDB.pdb"), place_db);
    EXPECT_EQ(records_of("WaypointDB").size(), 4u);
    EXPECT_EQ(read_file_bytes(qm + "trail.csv"), trail);
}

// The older copy differs in case from the name the rename makes. Where the file system tells case
// apart it must be found regardless of case, or two copies would remain in the folder.
TEST_F(conduit_sync, replaces_an_older_renamed_copy)
{
    write_file_bytes(qm + "place.dat previous map", "older");
    write_file_bytes(qm + "Place.dat", place_dat({{1, 1, "New", {{1, 1}}}}));
    ASSERT_EQ(run(), 0);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(qm))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Place.dat previous map"}));
    EXPECT_EQ(read_file_bytes(qm + "Place.dat previous map"), place_dat({{1, 1, "New", {{1, 1}}}}));
}

// With no records to write, the step must not even open trail.csv for writing, since that would
// empty the trail kept from an earlier sync.
TEST_F(conduit_sync, leaves_the_trail_alone_when_the_handheld_has_no_trace)
{
    write_file_bytes(qm + "trail.csv", "kept\r\n");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(log[1], "QuillTraceDB, records:0, size:20");
    EXPECT_EQ(read_file_bytes(qm + "trail.csv"), "kept\r\n");
}

// A record of the wrong size, shorter or longer, is logged and passed over, and the good one
// behind it still reaches the trail. The size:20 in the log is the expected size, not a measured
// one.
TEST_F(conduit_sync, skips_trace_records_that_are_not_twenty_bytes)
{
    put_database("QuillTraceDB", {std::vector<uint8_t>(12, 1), std::vector<uint8_t>(21, 1),
                                  encode_trace_record(crumb("01/02/2003,04:05:06,5,6,0"))});
    ASSERT_EQ(run(), 0);
    // The slice covers entries 1 to 4, up to the report on the 12-byte record. What follows for
    // the 21-byte one is not compared.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.begin() + 5),
              (std::vector<std::string>{"QuillTraceDB, records:3, size:20",
                                        "***read_trace_database: record 0 holds 12 bytes, not 20",
                                        "***Sync action fails SYNCERR_REMOTE_BAD_ARG", "***read_trace_database"}));
    EXPECT_EQ(read_file_bytes(qm + "trail.csv"), "01/02/2003,04:05:06,         5,         6,     0\r\n");
}

TEST_F(conduit_sync, a_trail_file_that_cannot_be_created_still_marks_the_trace_read)
{
    put_database("QuillTraceDB", {encode_trace_record(crumb("01/01/2000,00:00:00,1,2,3"))});
    // This folder is never made, so creating trail.csv in it fails without any fault being set on
    // the host.
    const std::string gone = dir.dir() + "Ann/gone/";
    std::strcpy(properties.Path, gone.c_str());
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.begin() + 4),
              (std::vector<std::string>{"QuillTraceDB, records:1, size:20", "Unable to open file",
                                        "***sync_place_database m_RemoteName=PlaceDB Path=" + gone +
                                            " localname=trail.csv"}));
    // The database file is read directly here because the check needs the record attributes as
    // well as the bytes.
    palm_database trace;
    std::string error;
    ASSERT_TRUE(read_palm_database(handheld + "QuillTraceDB.pdb", trace, error)) << error;
    ASSERT_EQ(trace.records.size(), 1u) << "the trace is never deleted";
    EXPECT_EQ(trace.records[0].attributes & palm_record_dirty, 0) << "the records were still marked as read";
    EXPECT_FALSE(fs::exists(gone));
}

// Without a host the sync ends before registration. No step runs, so Place.dat keeps its name, and
// the closing entry is still written.
TEST_F(conduit_sync, null_host_only_closes)
{
    write_file_bytes(qm + "Place.dat", place_dat({{1, 1, "A", {{1, 1}}}}));
    EXPECT_EQ(run(false), -1);
    EXPECT_EQ(log, std::vector<std::string>{"Quillmap Conduit closing."});
    EXPECT_TRUE(exists("Place.dat"));
}

TEST_F(conduit_sync, refused_registration_ends_the_sync)
{
    // The code the host gives for the registration must come back from open_conduit unchanged. The
    // call is made directly, with the address of a local variable as a host that is not null.
    sync_host_set_register_result(0x400A);
    int host_object = 0;
    EXPECT_EQ(open_conduit(&host_object, properties), 0x400A);
    EXPECT_EQ(sync_host_log_count(), 2u);
    EXPECT_STREQ(sync_host_log_entry(0), "Quillmap Conduit unable to register.");
    EXPECT_STREQ(sync_host_log_entry(1), "Quillmap Conduit closing.");
}

// The second street promises two nodes, but its second node line has no comma. That line is the
// fifth of the file and is logged as 4. The whole file is read before PlaceDB is cleared, so the
// good first street is not written either and the old record stays.
TEST_F(conduit_sync, a_bad_subset_leaves_place_db_and_the_file)
{
    put_database("PlaceDB", {{1, 2, 3}});
    const std::string bad = "010001         1First\r\n1,1\r\n010002         2Second\r\n2,2\r\n3 3\r\n";
    write_file_bytes(qm + "Place.dat", bad);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(log[3], "Reading upload map");
    EXPECT_EQ(log[4], "read_upload_map: Node read error Second 4\n");
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // entry begins with the text.
    EXPECT_EQ(log[5].rfind("***sync_waypoints", 0), 0u);
    EXPECT_EQ(records_of("PlaceDB"), (std::vector<std::vector<uint8_t>>{{1, 2, 3}}));
    EXPECT_EQ(read_file_bytes(qm + "Place.dat"), bad);
}

// Memory running out while the exchange files are read leaves the handheld
// and the files as they were; the log says so in the conduit's words, which
// make the host's verdict a failed sync.
TEST_F(conduit_sync, memory_running_out_fails_the_step_and_the_sync_goes_on)
{
    put_database("PlaceDB", {{1, 2, 3}});
    put_database("WaypointDB", {{4, 5}});
    const std::string place = place_dat({{1, 1, "A", {{1, 1}}}, {1, 2, "B", {{2, 2}}}});
    write_file_bytes(qm + "Place.dat", place);
    write_file_bytes(qm + "waypoint.dat", "1,2,a\r\n");
    sync_host_clear_log();
    // One record may still be made. Street A uses it up, street B fails, and the waypoint step
    // then has none left, which is why it reports 0 waypoints. The value goes back to -1 right
    // after the run so that the limit does not reach later reads.
    upload_records_left = 1;
    // The steps are called without opening the conduit, so the log has no registration or closing
    // entry. Running out of memory must end as a log entry and not leave the call as an exception.
    EXPECT_NO_THROW(run_sync_steps(properties));
    upload_records_left = -1;
    std::vector<std::string> entries;
    for (size_t i = 0; i < sync_host_log_count(); ++i)
        entries.push_back(sync_host_log_entry(i));
    const std::string where = "Path=" + qm + " localname=trail.csv";
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "QuillTraceDB, records:0, size:20",
                           "***sync_place_database m_RemoteName=PlaceDB " + where,
                           "Reading upload map",
                           "read_upload_map: Node memory error.\n",
                           "***sync_waypoints m_RemoteName=WaypointDB " + where,
                           "Reading upload waypoints",
                           "    Read 0 waypoints",
                           "read_upload_waypoints: Memory error.\n",
                       }));
    // A step that gives up must still close the database it opened.
    EXPECT_EQ(sync_host_open_count(), 0u);
    EXPECT_EQ(records_of("PlaceDB"), (std::vector<std::vector<uint8_t>>{{1, 2, 3}}));
    EXPECT_EQ(records_of("WaypointDB"), (std::vector<std::vector<uint8_t>>{{4, 5}}));
    EXPECT_EQ(read_file_bytes(qm + "Place.dat"), place);
    EXPECT_TRUE(exists("waypoint.dat"));
    EXPECT_TRUE(reports_failure(entries[3]) && reports_failure(entries[7]));
}

// The leading stars do not decide the verdict: the entry that announces a step has them too and is
// no failure, while "Unable to open file" has none and is one. An upload file that is simply
// absent is no failure either.
TEST(conduit_log, entries_that_fail_the_sync)
{
    const struct {
        const char* entry;
        bool failure;
    } rows[] = {
        {"***Sync action fails SYNCERR_FILE_NOT_FOUND", true},
        {"***read_trace_database: the host names no trace database", true},
        {"***read_trace_database: record 3 holds 12 bytes, not 20", true},
        {"***sync_place_database: unable to rename Place.dat", true},
        {"***sync_waypoints: Memory error.", true},
        {"read_upload_map: Node read error Main St 4\n", true},
        {"read_upload_waypoints: File format error.\n", true},
        {"ERROR, street has too many nodes Big", true},
        {"Unable to open file", true},
        {"Unable to write file /home/ann/pilot/Ann/qm/trail.csv", true},
        {"    No upload map found.\n", false},
        {"No upload waypoints found.\n", false},
        {"", false},  // only a failed clear, reported before
        {"***sync_place_database m_RemoteName=PlaceDB Path=/p/ localname=trail.csv", false},
        {"QuillTraceDB, records:2, size:20", false},
        {"    Read 4 waypoints", false},
        {"Quillmap Conduit closing.", false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(reports_failure(r.entry), r.failure) << r.entry;
}

TEST_F(conduit_sync, logs_sync_failures_and_goes_on)
{
    // Two missing databases and a write fault make each of the three steps fail in its own way.
    // Each failure leaves a group of entries: the named error code, the function, and for a failed
    // open also the database.
    fs::remove(handheld + "QuillTraceDB.pdb");
    fs::remove(handheld + "PlaceDB.pdb");
    write_file_bytes(qm + "Place.dat", place_dat({{1, 1, "A", {{1, 1}}}}));
    write_file_bytes(qm + "waypoint.dat", "1,2,a\r\n3,4,b\r\n");
    // The last argument lets one write through before the fault, so the first waypoint is stored
    // and the second is refused.
    sync_host_inject_fault("write", SYNC_ERR_RECORD_BUSY, 1);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Quillmap Conduit Open & Registered",
                       "***Sync action fails SYNCERR_FILE_NOT_FOUND",
                       "***read_trace_database",
                       "***QuillTraceDB",
                       "***Sync action fails SYNCERR_FILE_NOT_FOUND",
                       "***sync_place_database",
                       "***PlaceDB",
                       "***sync_waypoints m_RemoteName=WaypointDB Path=" + qm + " localname=trail.csv",
                       "Reading upload waypoints",
                       "    Read 2 waypoints",
                       "Waypoint upsync",
                       "***Sync action fails SYNCERR_RECORD_BUSY",
                       "***write_waypoint_database",
                       "Quillmap Conduit closing.",
                   }));
    EXPECT_EQ(records_of("WaypointDB").size(), 1u) << "written up to the failure";
    EXPECT_TRUE(exists("waypoint.dat previous set")) << "the step still counts as done";
    // The place step failed when it opened the database, before it read its file, so Place.dat
    // waits for the next sync.
    EXPECT_TRUE(exists("Place.dat"));
}

TEST_F(conduit_sync, reports_codes_by_name)
{
    // With a count of 0 the fault strikes at the first call. It stays in force, so the clear fails
    // for PlaceDB and again for WaypointDB.
    sync_host_inject_fault("delete_all", 0x4008, 0);
    write_file_bytes(qm + "Place.dat", place_dat({{1, 1, "A", {{1, 1}}}}));
    write_file_bytes(qm + "waypoint.dat", "1,2,a\r\n");
    put_database("PlaceDB", {{7}});
    put_database("WaypointDB", {{8}});
    ASSERT_EQ(run(), 0);
    // After a failed clear the (empty) error text of the read is still its own entry.
    const std::string where = "Path=" + qm + " localname=trail.csv";
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Quillmap Conduit Open & Registered",
                       "QuillTraceDB, records:0, size:20",
                       "***sync_place_database m_RemoteName=PlaceDB " + where,
                       "Reading upload map",
                       "***Sync action fails SYNCERR_ROM_BASED",
                       "***clear_remote_database",
                       "***PlaceDB",
                       "",
                       "***sync_waypoints m_RemoteName=WaypointDB " + where,
                       "Reading upload waypoints",
                       "    Read 1 waypoints",
                       "***Sync action fails SYNCERR_ROM_BASED",
                       "***clear_remote_database",
                       "***WaypointDB",
                       "",
                       "Quillmap Conduit closing.",
                   }));
    // The clear comes before the first write, so when it fails the old records are still whole and
    // nothing new is added to them.
    EXPECT_EQ(records_of("PlaceDB"), (std::vector<std::vector<uint8_t>>{{7}}));
    EXPECT_EQ(records_of("WaypointDB"), (std::vector<std::vector<uint8_t>>{{8}}));
    EXPECT_TRUE(exists("Place.dat")) << "an abandoned download keeps its file";
    EXPECT_TRUE(exists("waypoint.dat"));

    // A code without a name is logged in decimal: 0x1234 is 4660.
    sync_host_inject_fault("open", 0x1234, 0);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(log[1], "***Sync action fails, unknown error 4660");
}

TEST_F(conduit_sync, refuses_a_trail_name_that_leaves_the_folder)
{
    put_database("QuillTraceDB", {encode_trace_record(crumb("01/01/2000,00:00:00,1,2,3"))});
    // The name is joined to the sync folder, so ".." would put the file one level up, in Ann. It
    // is refused before any file is created, and the log quotes the name as it was given.
    std::strcpy(properties.localname, "../escape.csv");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(log[2], "***read_trace_database: trail file name refused: \"../escape.csv\"");
    EXPECT_FALSE(fs::exists(dir.dir() + "Ann/escape.csv"));
}

TEST_F(conduit_sync, names_itself_and_sets_its_preferences)
{
    char name[16];
    // The buffer is filled with x first, so the zero after "VUZ" must come from get_name. The
    // comparison gives its length of 4 explicitly, since a plain string would stop before that
    // zero.
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(get_name(name), 0);
    EXPECT_EQ(std::string(name, 4), std::string("VUZ\0", 4));
    EXPECT_EQ(get_version(), 0x101);
    conduit_preferences preferences;
    EXPECT_EQ(configure(preferences), 0);
    // The two values are read by byte offset and not by member name, so a change in the layout of
    // the structure fails the test even if configure sets the same members.
    int32_t at516, at520;
    std::memcpy(&at516, reinterpret_cast<const char*>(&preferences) + 516, 4);
    std::memcpy(&at520, reinterpret_cast<const char*>(&preferences) + 520, 4);
    EXPECT_EQ(at516, 0);
    EXPECT_EQ(at520, 2);
}

}  // namespace
}  // namespace quill
