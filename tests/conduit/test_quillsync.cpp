// quillsync run as a program, the way a user sets up a handheld user and
// syncs: its own settings file, users.dat, folders and the loaded conduit.
#include "conduit/handheld_records.h"
#include "platform/palm_database.h"
#include "platform/pilot_discovery.h"
#include "support/command_line_cases.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace quill {
namespace {

namespace fs = std::filesystem;
using test::read_file_bytes;
using test::write_file_bytes;

// Each test gets its own temporary folder for the settings, the pilot folder and the input files,
// so no run sees another test's users or flags. The program runs as a separate process; all that
// passes from one run to the next is what it left on disk.
class quill_sync : public testing::Test {
protected:
    // Runs quillsync with its settings under the test's folder; answers the
    // exit status and leaves standard output, then standard error, in
    // `output`.
    int quillsync(const std::string& arguments)
    {
        // The arguments go in as one string that a shell splits: tests put single quotes around
        // paths and names with spaces, and one row further down even redirects standard output.
        const test::program_run run = test::run_program(QUILL_SYNC_PROGRAM, arguments, dir.file("config"), dir);
        output = run.out + run.err;
        return run.status;
    }
    // Gives the raw bytes of each record in file order. The read is checked with EXPECT, because
    // gtest's ASSERT macros work only in functions that return void; after a failed read the
    // caller compares whatever `db` holds.
    std::vector<std::vector<uint8_t>> records(const std::string& path)
    {
        palm_database db;
        std::string error;
        EXPECT_TRUE(read_palm_database(path, db, error)) << error;
        std::vector<std::vector<uint8_t>> out;
        for (const palm_record& r : db.records)
            out.push_back(r.data);
        return out;
    }

    test::temp_dir dir;
    // Replaced by each call of quillsync(), so a test must check it before the next run.
    std::string output;
};

// One pass through the whole chain: init makes the folders, record-trace puts a trail on the
// handheld, sync moves data both ways, and dump shows the result. Each step uses files the step
// before it left, so their order can't change.
TEST_F(quill_sync, sets_up_a_user_and_runs_a_sync)
{
    const std::string pilot = dir.file("pilot");
    // Bob is the second of three users, so a program that simply took the first or the last one as
    // active would fail the checks below.
    ASSERT_EQ(quillsync("init --pilot-dir '" + pilot + "' --user 'Ann Lee' --user Bob --user Cy --active Bob "
                        "--user-number 3"), 0) << output;
    EXPECT_NE(read_file_bytes(dir.file("config") + "/U.S. Robotics/Pilot Desktop.conf").find("Path=" + pilot),
              std::string::npos);
    // The users.dat it writes is the one discovery reads.
    std::string name;
    // Starts at a value other than 3, so the number checked below must come from users.dat.
    uint16_t number = 0;
    std::string errors;
    // The working directory is kept and put back around the lookup, so that nothing it does to the
    // directory can reach the later steps.
    const fs::path cwd = fs::current_path();
    EXPECT_TRUE(find_pilot_user_installer(pilot, name, number, errors)) << errors;
    fs::current_path(cwd);
    EXPECT_EQ(name, "Bob");
    EXPECT_EQ(number, 3);
    // Checked for Ann Lee, who is not the active user: init has to make the folders for her too,
    // and cope with the space in her name.
    for (const char* sub : {"qm", "Install", "handheld"})
        EXPECT_TRUE(fs::is_directory(pilot + "/Ann Lee/" + sub)) << sub;

    const std::string qm = pilot + "/Bob/qm/";
    // The header gives layer 04, node count 0002 and a ten-column number, so the name starts after
    // 16 characters. The second node uses both ends of the signed 16-bit range, the size a node
    // value has in the handheld record.
    write_file_bytes(qm + "Place.dat", "040002 103364140Main St\r\n0,0\r\n32767,-32768\r\n");
    write_file_bytes(qm + "waypoint.dat", "  41414938, -81861397,Home\r\n");
    write_file_bytes(dir.file("walk.csv"), "07/04/1998,09:05:00,  41414938, -81861397,     0\r\n");
    // Must come before the sync, which reports this trace as the one record of QuillTraceDB and
    // writes it to trail.csv.
    ASSERT_EQ(quillsync("record-trace '" + dir.file("walk.csv") + "'"), 0) << output;

    ASSERT_EQ(quillsync("sync"), 0) << output;
    // The whole log is compared, so its order counts too: the trace first, then places, then
    // waypoints. An added, missing or moved line fails here.
    EXPECT_EQ(output, "Conduit VUZ, version 1.1\n"
                      "Quillmap Conduit Open & Registered\n"
                      "QuillTraceDB, records:1, size:20\n"
                      "***sync_place_database m_RemoteName=PlaceDB Path=" + qm + " localname=trail.csv\n"
                      "Reading upload map\n"
                      "write place database\n"
                      "***sync_waypoints m_RemoteName=WaypointDB Path=" + qm + " localname=trail.csv\n"
                      "Reading upload waypoints\n"
                      "    Read 1 waypoints\n"
                      "Waypoint upsync\n"
                      "Quillmap Conduit closing.\n"
                      "Sync succeeded.\n");
    const std::string handheld = pilot + "/Bob/handheld/";
    // Numbers are stored high byte first. Bytes 0, 2 after the first two are the node count, and
    // the last eight are the nodes: four zero bytes for 0,0, then 7F FF for 32767 and 80 00 for
    // -32768.
    EXPECT_EQ(records(handheld + "PlaceDB.pdb"),
              (std::vector<std::vector<uint8_t>>{{4, 0xC7, 0, 2, 'M', 'a', 'i', 'n', ' ', 'S', 't', 0, 0, 0, 0, 0, 0,
                                                  0, 0, 0x7F, 0xFF, 0x80, 0x00}}));
    EXPECT_EQ(records(handheld + "WaypointDB.pdb").size(), 1u);
    // The trail comes back byte for byte as it was in walk.csv, padding spaces included, after its
    // trip through a 20-byte record.
    EXPECT_EQ(read_file_bytes(qm + "trail.csv"), "07/04/1998,09:05:00,  41414938, -81861397,     0\r\n");
    // A map that was taken over is kept under this name and no longer counts as waiting, which is
    // why the second sync below finds none.
    EXPECT_TRUE(fs::exists(qm + "Place.dat previous map"));

    ASSERT_EQ(quillsync("dump PlaceDB"), 0) << output;
    EXPECT_EQ(output, "PlaceDB: type Plac, creator QMap, 1 records\n"
                      "layer 4, Main St, 2 nodes: 0,0 32767,-32768\n");
    // A sync with no map waiting still exits 0: a missing upload file is logged but is no error.
    ASSERT_EQ(quillsync("sync"), 0) << output;
    EXPECT_NE(output.find("\n    No upload map found.\n"), std::string::npos) << output;
}

// Damaged lines in an existing settings file must neither stop init nor cost the user the settings
// that can still be read.
TEST_F(quill_sync, init_writes_over_a_hand_edited_settings_file_it_cannot_fully_read)
{
    const std::string conf = dir.file("config") + "/U.S. Robotics/Pilot Desktop.conf";
    // No run has made the settings folder yet, so the test makes it before placing the file.
    fs::create_directories(fs::path(conf).parent_path());
    // The first group header lacks its closing bracket and the third line has no equals sign. The
    // last group is well formed, and its Install1=0 has to survive the rewrite.
    write_file_bytes(conf, "[Core\nPath=/old\nnot a setting\n[Hotsync%20Manager]\nInstall1=0\n");
    const std::string pilot = dir.file("pilot");
    ASSERT_EQ(quillsync("init --pilot-dir '" + pilot + "' --user Ann"), 0) << output;
    // No --active was given: the sole user becomes the active one.
    EXPECT_EQ(output, "Pilot directory " + pilot + ", 1 user(s), active Ann\n");
    const std::string saved = read_file_bytes(conf);
    // Looks for the repaired header with the new path directly below it, not just for the path
    // somewhere in the file.
    EXPECT_NE(saved.find("[Core]\nPath=" + pilot + "\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Install1=0"), std::string::npos) << saved;
}

// A waiting program is installed only if the flag of the user's number is set. The test syncs once
// without the flag and once with it, leaving the program in place in between.
TEST_F(quill_sync, installs_what_the_installer_left_when_the_flag_is_set)
{
    const std::string pilot = dir.file("pilot");
    // The number matters here: the flag's key is Install followed by it, so user 4 has Install4.
    ASSERT_EQ(quillsync("init --pilot-dir '" + pilot + "' --user Ann --user-number 4"), 0) << output;
    write_file_bytes(pilot + "/Ann/Install/Quillmap.prc", "program");
    ASSERT_EQ(quillsync("sync"), 0) << output;
    EXPECT_FALSE(fs::exists(pilot + "/Ann/handheld/Quillmap.prc")) << "no install flag, nothing installed";

    const std::string conf = dir.file("config") + "/U.S. Robotics/Pilot Desktop.conf";
    // Adds the flag to the end of what init wrote, so the Path setting the sync depends on stays.
    write_file_bytes(conf, read_file_bytes(conf) + "\n[Hotsync%20Manager]\nInstall4=1\n");
    ASSERT_EQ(quillsync("sync"), 0) << output;
    // rfind with position 0 can match only at the very start, so this also shows that installing
    // comes before the conduit's log.
    EXPECT_EQ(output.rfind("Install: installed Quillmap.prc\n", 0), 0u) << output;
    EXPECT_EQ(read_file_bytes(pilot + "/Ann/handheld/Quillmap.prc"), "program");
    // Installing moves the program: once it is on the handheld, nothing is left in the Install
    // folder to be installed again.
    EXPECT_FALSE(fs::exists(pilot + "/Ann/Install/Quillmap.prc"));
    EXPECT_NE(read_file_bytes(conf).find("Install4=0"), std::string::npos) << "the flag is cleared";
}

// Both refusals exit 1 and tell the user why.
TEST_F(quill_sync, refuses_unsafe_user_names_and_missing_set_up)
{
    // Joined to the pilot folder, ../x would name a folder outside it.
    EXPECT_EQ(quillsync("init --pilot-dir '" + dir.file("p") + "' --user ../x"), 1);
    EXPECT_NE(output.find("not a single folder name"), std::string::npos) << output;
    // Before any init there is no desktop folder: say so and how to make one.
    EXPECT_EQ(quillsync("sync"), 1);
    // This also shows that the refused init above stored no pilot folder in the settings.
    EXPECT_EQ(output, "quillsync: no handheld desktop folder is set up yet; make one with\n"
                      "  quillsync init --pilot-dir DIR --user NAME\n");
}

TEST_F(quill_sync, last_line_says_whether_the_sync_succeeded)
{
    const std::string pilot = dir.file("pilot");
    ASSERT_EQ(quillsync("init --pilot-dir '" + pilot + "' --user Ann"), 0) << output;
    ASSERT_EQ(quillsync("sync"), 0) << output;
    // Cuts out the last line: the search for a line end starts one character before the final one.
    // In "a\nb\n", size 4, it starts at 2, finds 1, and substr(2) gives "b\n". With a single line
    // rfind gives npos, and adding 1 makes that 0, the whole text.
    EXPECT_EQ(output.substr(output.rfind('\n', output.size() - 2) + 1), "Sync succeeded.\n");

    // A handheld without its place database: the conduit reports the failed
    // call and goes on; the sync as a whole failed.
    fs::remove(pilot + "/Ann/handheld/PlaceDB.pdb");
    // The exit status has to follow the conduit's errors even though the conduit itself ran to its
    // end.
    EXPECT_EQ(quillsync("sync"), 1);
    EXPECT_NE(output.find("***Sync action fails SYNCERR_FILE_NOT_FOUND\n"), std::string::npos) << output;
    EXPECT_EQ(output.substr(output.rfind('\n', output.size() - 2) + 1),
              "Sync failed: the conduit reported errors (see the log above).\n");
}

// A command that could not do its work says why on standard error and exits
// 1; no "succeeded" or "Recorded" line is printed after a failure.
TEST_F(quill_sync, every_failure_exits_1_with_its_reason)
{
    const std::string pilot = dir.file("pilot");
    ASSERT_EQ(quillsync("init --pilot-dir '" + pilot + "' --user Ann"), 0) << output;
    // No sync runs in this test, so init alone must have made this database; otherwise the last
    // row would fail on reading, not on writing.
    const std::string place_db = pilot + "/Ann/handheld/PlaceDB.pdb";
    // Each row is a command line and the complete text expected on standard error. /dev/zero never
    // ends, so both commands must give up by themselves: one at a line that can't be a trail line,
    // the other because it isn't a regular file. The shell sends the last row's output to
    // /dev/full, where writes fail as on a full disk.
    const struct {
        std::string arguments;
        std::string reason;
    } rows[] = {
        {"record-trace '" + dir.dir() + "'", "quillsync: cannot read " + dir.dir() + ": Is a directory\n"},
        // Endless, and without a single line end.
        {"record-trace /dev/zero", "quillsync: /dev/zero line 1 is no trail line\n"},
        {"dump /dev/zero", "Unable to read database file /dev/zero: not a regular file\r\n"},
        {"dump '" + place_db + "' >/dev/full", "quillsync: cannot write the output: No space left on device\n"},
    };
    for (const auto& r : rows) {
        // Calls run_program directly, because quillsync() joins the two streams and these checks
        // need them apart.
        const test::program_run run = test::run_program(QUILL_SYNC_PROGRAM, r.arguments, dir.file("config"), dir);
        EXPECT_EQ(run.status, 1) << r.arguments;
        EXPECT_EQ(run.err, r.reason) << r.arguments;
        EXPECT_EQ(run.out, "") << r.arguments;
    }
}

// Two ways to leave work undone, each with its own closing line, followed by a retry that succeeds
// once the obstacle is gone.
TEST_F(quill_sync, a_sync_that_left_something_undone_failed)
{
    const std::string pilot = dir.file("pilot");
    ASSERT_EQ(quillsync("init --pilot-dir '" + pilot + "' --user Ann --user-number 2"), 0) << output;
    // Reads `output` when called, not when defined, so it gives the last line of the latest run.
    auto last_line = [this] { return output.substr(output.rfind('\n', output.size() - 2) + 1); };

    // The exported subset could not be read: the handheld keeps its old map.
    write_file_bytes(pilot + "/Ann/qm/Place.dat", "010002         1Main\r\n1,1\r\n");
    // The header written above promises two nodes, but one line follows.
    EXPECT_EQ(quillsync("sync"), 1);
    EXPECT_NE(output.find("\nread_upload_map: Node read error Main 2\n"), std::string::npos) << output;
    EXPECT_EQ(last_line(), "Sync failed: the conduit reported errors (see the log above).\n");
    // Taken away so that the bad map can't be the cause of the next failure.
    fs::remove(pilot + "/Ann/qm/Place.dat");

    // A program the installer left that cannot go onto the handheld (a
    // folder stands in its place): the flag stays for the next sync.
    const std::string conf = dir.file("config") + "/U.S. Robotics/Pilot Desktop.conf";
    write_file_bytes(conf, read_file_bytes(conf) + "\n[Hotsync%20Manager]\nInstall2=1\n");
    write_file_bytes(pilot + "/Ann/Install/Quillmap.prc", "program");
    fs::create_directory(pilot + "/Ann/handheld/Quillmap.prc");
    EXPECT_EQ(quillsync("sync"), 1);
    // Compares only up to the colon; the wording of the reason after it is left open.
    EXPECT_EQ(output.rfind("Install: unable to install Quillmap.prc: ", 0), 0u) << output;
    EXPECT_EQ(last_line(), "Sync failed: not everything in the Install folder was installed.\n");
    // Still 1, because clearing the flag after a failed install would leave the program waiting
    // with nothing to trigger another try.
    EXPECT_NE(read_file_bytes(conf).find("Install2=1"), std::string::npos);

    // The folder is empty, so fs::remove can delete it. Neither the program nor the flag is
    // written again, so the retry shows that the failed sync kept both.
    fs::remove(pilot + "/Ann/handheld/Quillmap.prc");
    EXPECT_EQ(quillsync("sync"), 0) << output;
    EXPECT_EQ(output.rfind("Install: installed Quillmap.prc\n", 0), 0u) << output;
    EXPECT_EQ(last_line(), "Sync succeeded.\n");
    EXPECT_NE(read_file_bytes(conf).find("Install2=0"), std::string::npos);
}

// Command lines the program answers without doing any work. Mistakes in usage exit 2, apart from
// the 1 of a command that was understood but failed.
TEST_F(quill_sync, answers_help_version_and_usage_errors_on_their_streams)
{
    using test::answer_stream;
    const answer_stream out = answer_stream::out, err = answer_stream::err;
    // Makes the init rows complete apart from the one mistake each is about, so a missing
    // --pilot-dir can't be the reason for the refusal.
    const std::string pilot = "--pilot-dir '" + dir.file("p") + "'";
    // Each row gives the arguments, the exit status, the stream that answers and the expected
    // text. The value -1 must be read as a bad number and not as an unknown option.
    test::expect_command_lines(
        [this](const std::string& arguments) {
            return test::run_program(QUILL_SYNC_PROGRAM, arguments, dir.file("config"), dir);
        },
        {
            {"--help", 0, out, "usage: quillsync init"},
            {"sync --help", 0, out, "usage: quillsync init"},
            {"--version", 0, out, "quillsync 1.0\n"},
            {"", 2, err, "quillsync: no command given\n"},
            {"--frobnicate", 2, err, "quillsync: unknown option --frobnicate\n"},
            {"--pilot-dir p init", 2, err, "quillsync: no command given before --pilot-dir\n"},
            {"frob", 2, err, "quillsync: unknown command frob\n"},
            {"sync --frobnicate 1", 2, err, "quillsync: unknown option --frobnicate\n"},
            {"sync --user Ann", 2, err, "quillsync: sync does not take --user\n"},
            {"sync --conduit", 2, err, "quillsync: --conduit needs a value\n"},
            {"dump", 2, err, "quillsync: dump takes 1 database name or .pdb file\n"},
            {"sync extra", 2, err, "quillsync: sync takes no file\n"},
            {"init --user Ann", 2, err, "quillsync: init needs --pilot-dir DIR and at least one --user NAME\n"},
            {"init " + pilot + " --user Ann --user-number many", 2, err,
             "quillsync: --user-number needs a number from 0 to 65535, not many\n"},
            {"init " + pilot + " --user Ann --user-number -1", 2, err,
             "quillsync: --user-number needs a number from 0 to 65535, not -1\n"},
            {"init " + pilot + " --user Ann --active Bob", 2, err, "quillsync: --active names no --user: Bob\n"},
        },
        "usage: quillsync");
    // Three rows name this folder in an init that is refused, so all arguments have to be checked
    // before anything is made on disk.
    EXPECT_FALSE(fs::exists(dir.file("p"))) << "a refused init makes no folder";
}

}  // namespace
}  // namespace quill
