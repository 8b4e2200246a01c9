// quillprep on inputs that are of no use, over a copy of the bundled map:
// each command names the input and the reason, exits 1 and leaves every map
// file as it was (the same bytes, the same file), and ends in bounded time
// on a device or a FIFO that never ends.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "prep/boundary_fixture.h"
#include "support/file_snapshot.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

#if defined(QUILL_PREP_PROGRAM) && defined(QUILL_BUNDLED_MAP)

namespace quill {
namespace {

namespace fs = std::filesystem;

// Bytes of no text format, NULs among them.
std::string junk()
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(6000, '\0');
    for (char& c : bytes)
        c = char(random() % 3 == 0 ? 0 : random());
    return bytes;
}

// Gives each test its own copy of the bundled map and a snapshot of it. A test runs a command that
// must fail, then compares the folder with the snapshot. Inputs go beside the map folder, not into
// it, so that writing them does not count as a change.
class quillprep_refusals : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(map);
        for (const fs::directory_entry& item : fs::directory_iterator(QUILL_BUNDLED_MAP))
            fs::copy_file(item.path(), map + item.path().filename().string());
        // Skipping here also keeps the test body from running; without places the refusals would
        // have other reasons.
        if (fs::file_size(map + "Points.binary") == 0)
            GTEST_SKIP() << "the bundled map has no places (../shared/data/tiger/11001 was not there)";
        test::write_file_bytes(dir.file("empty.txt"), "");
        test::write_file_bytes(dir.file("junk.bin"), junk());
        test::write_file_bytes(dir.file("short lines.txt"), "Bay Minette\r\nEdna\r\n");
        // Taken last, once the copy is complete; a test that changes the map itself must take it
        // again.
        before = test::snapshot_of_folder(map);
    }

    // Under a time limit: a command that hangs exits with 124.
    test::program_run quillprep(const std::string& arguments)
    {
        // Both folder options point at the copy, so the bundled map is not what a command would
        // write to. The limit of 60 seconds turns a hang into status 124, which fails the checks
        // for status 1.
        return test::run_program("timeout", "60 '" + std::string(QUILL_PREP_PROGRAM) + "' --tiger-dir '" + map +
                                                 "' --data-dir '" + map + "' " + arguments,
                                 dir.file("config"), dir);
    }

    // The answer must contain the named file, a colon, a space and the reason. The reason may be
    // just the start of what is said: "it is not a text file" also matches "it is not a text file
    // (it holds a NUL byte)".
    struct refusal {
        std::string arguments;  // after the command
        std::string named;      // the file named in the answer
        std::string reason;
    };

    // Runs the command once per row and expects the refusal, no report of
    // something done, and an unchanged map folder.
    void expect_refused(const std::string& command, const std::vector<refusal>& rows)
    {
        for (const refusal& r : rows) {
            SCOPED_TRACE(command + " " + r.arguments);
            const test::program_run run = quillprep(command + " " + r.arguments);
            EXPECT_EQ(run.status, 1) << run.out << run.err;
            // The two streams are searched as one, so a row need not know which of them carries
            // the answer.
            const std::string said = run.out + run.err;
            EXPECT_NE(said.find(r.named + ": " + r.reason), std::string::npos) << said;
            for (const char* done : {"processing complete", "Indices written"})
                EXPECT_EQ(said.find(done), std::string::npos) << said;
            // Compared after each row, so the trace names the input that changed a file; a failure
            // prints the names of the changed files.
            EXPECT_EQ(test::changed_files(before, test::snapshot_of_folder(map)), std::vector<std::string>{});
        }
    }

    // The row of a command that names its one input.
    refusal named(const std::string& path, const std::string& reason) { return {"'" + path + "'", path, reason}; }

    test::temp_dir dir;
    // Built from dir, so it must stay declared after it. The slash at the end is needed because
    // file names are appended to it directly.
    const std::string map = dir.file("Map Data") + "/";
    test::folder_snapshot before;
};

TEST_F(quillprep_refusals, get_points_takes_only_a_places_list)
{
    // Places of Iowa: the bundled index has none of its counties.
    test::write_file_bytes(dir.file("iowa.txt"),
                           "P         19 -93620000  42030000  50000Ames                               \r\n");
    // The rows go from a path that cannot be opened to a list that reads well but has no use here.
    // The short lines are text, yet too short to hold a place; the Iowa line is a whole place, so
    // it is refused only after the look into the index, with its count of 1 in the answer.
    expect_refused("get-points", {
                                     named(dir.file("none.txt"), "No such file or directory"),
                                     named(dir.path().string(), "it is a folder"),
                                     named(dir.file("empty.txt"), "it is empty"),
                                     named(dir.file("junk.bin"), "it is not a text file"),
                                     named("/dev/zero", "it is a device or a socket, not a file"),
                                     named(dir.file("short lines.txt"), "it holds no place"),
                                     named(dir.file("iowa.txt"), "none of its 1 places lies in a county of the index"),
                                 });
}

// A FIFO is read as a file, and a writer that does not end does not keep
// the command from ending.
TEST_F(quillprep_refusals, commands_end_on_a_fifo_that_never_ends)
{
    const std::string fifo = dir.file("fifo"), geo_fifo = dir.file("states.geo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(geo_fifo.c_str(), 0600), 0);
    // The area file is ordinary and holds one area, so that the command gets as far as the
    // geometry. That is read from states.geo, the same name with the other extension, which is the
    // FIFO.
    test::write_file_bytes(dir.file("states.are"), test::area_line(1, 19));
    const std::string iowa = "P         19 -93620000  42030000  50000Ames                               ";
    // Cut before the line end, because yes adds its own; the Iowa line above lacks one for the
    // same reason.
    const std::string boundary_line = test::geo_lines(1, 0, {}).substr(0, 46);
    // Each writer runs into a different limit. Zeros stop at the first NUL; the same stream turned
    // into letters has no line end, so it stops at the length of a line; whole lines repeated
    // without end stop at the count of places or of boundary lines.
    const struct {
        std::string writer, arguments, named, reason;
    } rows[] = {
        {"cat /dev/zero", "get-points '" + fifo + "'", fifo, "it is not a text file (it holds a NUL byte)"},
        {"tr '\\0' A < /dev/zero", "get-points '" + fifo + "'", fifo,
         "it is not a text file (a line is longer than 1 MiB)"},
        {"yes '" + iowa + "'", "get-points '" + fifo + "'", fifo, "it holds more than the 1048576 places of a map"},
        {"yes '" + boundary_line + "'", "state-boundaries '" + dir.file("states.are") + "'", geo_fifo,
         "it holds more than 4194304 boundary lines"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.writer);
        // The writer ends once the reader is gone, at the latest by its time limit.
        const std::string into = r.named;
        // The writer must run in the background, since opening a FIFO for writing waits until a
        // reader opens it, and the reader starts only on the next line. The 0 therefore says that
        // the shell started it, not how the writer ended.
        ASSERT_EQ(std::system(("timeout 60 sh -c \"" + r.writer + " > '" + into + "'\" 2>/dev/null &").c_str()), 0);
        const test::program_run run = quillprep(r.arguments);
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.out.find(r.named + ": " + r.reason), std::string::npos) << run.out;
        EXPECT_EQ(test::changed_files(before, test::snapshot_of_folder(map)), std::vector<std::string>{});
    }
}

TEST_F(quillprep_refusals, state_boundaries_keep_both_outline_files_unless_both_are_made)
{
    const std::string sources = std::string(QUILL_SOURCE_DIR) + "/data/";
    const std::string real_area = test::read_file_bytes(sources + "state.are");
    const std::string real_geo = test::read_file_bytes(sources + "state.geo");
    // An empty area file would be refused for that alone, and the rows about the geometry would
    // fail for the wrong reason.
    ASSERT_FALSE(real_area.empty());
    // The geometry file is the area file's name with the extension geo.
    const auto pair = [&](const std::string& name, const std::string& area, const std::string& geo) {
        // An empty geo text normally means that no geometry file is written, which the "no geo"
        // row needs. The "empty geo" row is told apart by its name and gets a file of no bytes.
        // The reason stays blank until area_named or geo_named fills it in.
        test::write_file_bytes(dir.file(name + ".are"), area);
        if (!geo.empty() || name == "empty geo")
            test::write_file_bytes(dir.file(name + ".geo"), geo);
        return refusal{"'" + dir.file(name + ".are") + "'", dir.file(name + ".are"), ""};
    };
    const auto geo_named = [&](refusal r, const std::string& reason) {
        // Replaces the last three letters, so "cut geo.are" becomes "cut geo.geo". The arguments
        // stay as they are, because the command is given only the area file.
        r.named = r.named.substr(0, r.named.size() - 3) + "geo";
        r.reason = reason;
        return r;
    };
    const auto area_named = [](refusal r, const std::string& reason) {
        r.reason = reason;
        return r;
    };
    // A boundary line that declares three points and ends before them.
    const std::string cut_line = test::geo_lines(1, 2, {{1, 2}, {3, 4}, {5, 6}}).substr(0, 48);
    // One file of the pair is bad and the other is the real one, so the refusal can come only from
    // the bad one. In the "cut geo" row the whole real geometry precedes the broken line, so the
    // fault shows only at the very end of reading, and even then no outline file may have changed.
    expect_refused("state-boundaries",
                   {
                       area_named(pair("empty", "", real_geo), "it is empty"),
                       area_named(pair("junk", junk(), real_geo), "it is not a text file"),
                       area_named(pair("no state", "x\r\n", real_geo), "it holds no area of a state"),
                       geo_named(pair("empty geo", real_area, ""), "it is empty"),
                       geo_named(pair("junk geo", real_area, junk()), "it is not a text file"),
                       geo_named(pair("cut geo", real_area, real_geo + cut_line), "it ends inside a boundary line"),
                       geo_named(pair("no geo", real_area, ""), "No such file or directory"),
                       geo_named(pair("other states", real_area, test::geo_lines(5000, 5001, {{1, 2}})),
                                 "none of its boundary lines borders an area of a state"),
                   });

    // A whole pair is taken and replaces both files.
    const test::program_run made = quillprep("state-boundaries " + pair("whole", real_area, real_geo).arguments);
    EXPECT_EQ(made.status, 0) << made.out << made.err;
    EXPECT_NE(made.out.find("Low detail"), std::string::npos);
    // Also shows that the comparison does notice a change, which gives the empty lists above their
    // meaning.
    EXPECT_FALSE(test::changed_files(before, test::snapshot_of_folder(map)).empty());
}

TEST_F(quillprep_refusals, county_boundaries_keep_the_county_index)
{
    const std::string sources = std::string(QUILL_SOURCE_DIR) + "/data/";
    const std::string area = sources + "county.are", geo = sources + "county.geo";
    // Unlike state-boundaries, this command is given both files, so the good one can be used from
    // the source folder and only the bad one varies. The refusal must name the bad one.
    const auto with_area = [&](const std::string& bad_geo, const std::string& reason) {
        return refusal{"'" + area + "' '" + bad_geo + "'", bad_geo, reason};
    };
    const auto with_geo = [&](const std::string& bad_area, const std::string& reason) {
        return refusal{"'" + bad_area + "' '" + geo + "'", bad_area, reason};
    };
    // A well-formed line between areas 5000 and 5001, so it passes the reading and fails only when
    // matched with the index.
    test::write_file_bytes(dir.file("elsewhere.geo"), test::geo_lines(5000, 5001, {{1, 2}}));
    expect_refused("county-boundaries",
                   {
                       with_geo(dir.file("empty.txt"), "it is empty"),
                       with_geo(dir.file("junk.bin"), "it is not a text file"),
                       with_geo("/dev/zero", "it is a device or a socket, not a file"),
                       with_geo(dir.file("short lines.txt"), "it holds no area of a state"),
                       with_area(dir.file("empty.txt"), "it is empty"),
                       with_area(dir.file("junk.bin"), "it is not a text file"),
                       with_area("/dev/zero", "it is a device or a socket, not a file"),
                       with_area(dir.file("elsewhere.geo"), "none of its boundary lines bounds a county of the index"),
                   });
}

TEST_F(quillprep_refusals, export_index_needs_a_county_index)
{
    fs::remove(map + "County.index");
    // Taken again after the removal; against the first snapshot the missing index would itself
    // count as a change.
    before = test::snapshot_of_folder(map);
    const test::program_run run = quillprep("export-index '" + dir.file("counties.txt") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(map + "County.index"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir.file("counties.txt")));
    EXPECT_EQ(test::changed_files(before, test::snapshot_of_folder(map)), std::vector<std::string>{});
}

TEST_F(quillprep_refusals, render_draws_nothing_of_a_map_read_in_part)
{
    // One layer file less leaves a map that could still be drawn in part. The command must name
    // the file and leave no picture, as a partial one would look like a whole one.
    fs::remove(map + "TigerA4.binary");
    const test::program_run run = quillprep("render -77.04 38.91 -77.02 38.89 '" + dir.file("dc.png") + "'");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("TigerA4.binary"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("pixels"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir.file("dc.png")));
}

// An interrupted copy leaves a file of zeros of the full size: sparse here,
// so that the test writes nothing of it.
TEST_F(quillprep_refusals, info_on_a_huge_file_of_zeros_ends_with_a_reason)
{
    for (const char* name : {"County.index", "States High Detail.binary"}) {
        const std::string path = dir.file(name);
        {
            std::FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            // Sets the size to 2 GiB without writing data. The cast comes before the shift because
            // 2 << 30 does not fit a 32-bit int.
            ASSERT_EQ(ftruncate(fileno(file), off_t(2) << 30), 0);
            std::fclose(file);
        }
        const test::program_run run = quillprep("info '" + path + "'");
        EXPECT_EQ(run.status, 1) << name << run.out << run.err;
        EXPECT_NE(run.out.find(path), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("damaged"), std::string::npos) << run.out;
        fs::remove(path);
    }
}

TEST_F(quillprep_refusals, trail_to_gpx_writes_only_what_gpx_import_takes)
{
    struct row {
        const char* what;
        std::string trail;
        std::string named;  // the breadcrumb in the answer
    };
    // Date with the month first, time, then latitude and longitude in millionths of a degree:
    // 38899982 is 38.899982 and 95000000 below is 95 degrees, past the pole. Breadcrumbs count
    // from 1, so a bad line after two good ones is number 3.
    const std::string good = "04/12/2026,09:00:00,  38899982, -77042754,     0\r\n";
    const row rows[] = {
        {"latitude above 90", good + "04/12/2026,09:00:30,  95000000, -77042754,     0\r\n",
         "breadcrumb 2 (2026-04-12T09:00:30Z)"},
        {"year past 9999", good + good + "01/02/10000,10:00:00,  38899604, -77042763,     0\r\n",
         "breadcrumb 3 (10000-01-02T10:00:00Z)"},
    };
    const std::string gpx = dir.file("out.gpx");
    test::write_file_bytes(gpx, "an earlier export");
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test::write_file_bytes(dir.file("trail.csv"), r.trail);
        // The trail's times carry no zone, while the answer gives them in UTC. With TZ=UTC
        // 09:00:30 stays 09:00:30Z wherever the test runs.
        const test::program_run run =
            test::run_program("env", "TZ=UTC '" + std::string(QUILL_PREP_PROGRAM) + "' trail-to-gpx '" +
                                         dir.file("trail.csv") + "' '" + gpx + "'",
                              dir.file("config"), dir);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(r.named), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        // The bad breadcrumb comes after good ones, so a program that wrote as it read would
        // already have replaced the earlier export.
        EXPECT_EQ(test::read_file_bytes(gpx), "an earlier export");
    }
}

}  // namespace
}  // namespace quill

#endif
