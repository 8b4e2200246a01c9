// The exports of quillprep meeting a full disk (the command fails and says
// so, and the file it was to replace is as it was, with nothing left beside
// it) and aimed at special files and links (a FIFO or a device is written in
// place and stays what it was; a link keeps pointing at the file, which is
// replaced; every hard link shows the new file).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "support/program_run.h"
#include "support/small_disk.h"

#if defined(QUILL_PREP_PROGRAM) && defined(QUILL_BUNDLED_MAP)

namespace quill::test {
namespace {

// The name becomes the last part of the test's name, so it may hold only letters, digits and
// underscores.
struct export_case {
    const char* name;
    const char* file;
    size_t disk_bytes;  // room for the old file, not for the new one
    // Everything that stands before the output path; the test adds that path, quoted, as the last
    // argument.
    std::string arguments;
};

// gtest finds this through the struct's namespace and shows the case by its name instead of
// dumping its raw bytes.
void PrintTo(const export_case& c, std::ostream* out)
{
    *out << c.name;
}

class quillprep_full_disk : public ::testing::TestWithParam<export_case> {};

TEST_P(quillprep_full_disk, leaves_the_old_file_and_fails)
{
    const export_case& c = GetParam();
    // A picture of a map without streets is small enough for any disk.
    std::error_code ec;
    // Only the two render cases need the map's streets. The GPX case does not hold the word, so it
    // runs even where the map is empty.
    const bool drawing = std::string(c.arguments).find(" render ") != std::string::npos;
    // For a missing file file_size sets ec and returns the largest number, not 0, so a missing
    // file and an empty one need separate checks. ec is read last because the call fills it.
    if (drawing && (std::filesystem::file_size(std::string(QUILL_BUNDLED_MAP) + "TigerA4.binary", ec) == 0 || ec))
        GTEST_SKIP() << "the bundled map has no streets (../shared/data/tiger/11001 was not there)";
    small_disk disk(c.disk_bytes);
    if (!disk.available())
        GTEST_SKIP() << "a small file system cannot be mounted here (not root)";
    const std::string target = disk.file(c.file);
    // 2048 equal letters leave room on the smallest disk here (8 KiB) and look like no export, so
    // a partly written target shows in the comparison below.
    const std::string old(2048, 'o');
    write_file_bytes(target, old);

    // Lies outside the small disk, so the program's config folder neither uses up room there nor
    // counts among the entries below.
    temp_dir scratch;
    const program_run run =
        run_program(QUILL_PREP_PROGRAM, c.arguments + " '" + target + "'", scratch.file("config"), scratch);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(target), std::string::npos) << run.err;
    // The system's English text for ENOSPC. It proves the command failed for lack of room, not
    // over a bad argument or a missing input.
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    // Compared inside EXPECT_TRUE so that a failure does not print two kilobytes of letters.
    EXPECT_TRUE(read_file_bytes(target) == old) << "the old file was changed";
    int entries = 0;
    // Some file systems make lost+found themselves, so it does not count. Each other name adds 1,
    // and the target alone gives 1; a leftover temporary file would make it 2.
    for (const auto& entry : std::filesystem::directory_iterator(disk.folder()))
        entries += entry.path().filename() != "lost+found";
    EXPECT_EQ(entries, 1);
}

// The quotes keep a path with spaces in one argument. The cases add " render ..." with its leading
// space, which the check for drawing cases looks for.
const std::string map_dirs = std::string("--tiger-dir '") + QUILL_BUNDLED_MAP + "' --data-dir '" + QUILL_BUNDLED_MAP + "'";

// Each size belongs to its output: if a changed map or trail made the new file fit, the export
// would succeed and the test would fail.
INSTANTIATE_TEST_SUITE_P(
    exports, quillprep_full_disk,
    ::testing::Values(
        export_case{"svg", "dc.svg", 64 * 1024, map_dirs + " render -77.04 38.91 -77.02 38.89"},
        export_case{"png", "dc.png", 16 * 1024, map_dirs + " render -77.04 38.91 -77.02 38.89"},
        export_case{"gpx", "walk.gpx", 8 * 1024,
                    std::string("trail-to-gpx '") + QUILL_SOURCE_DIR + "/data/trail_washington_dc.csv'"}),
    [](const ::testing::TestParamInfo<export_case>& info) { return std::string(info.param.name); });


// What already stands at the output path when the export starts.
enum class target_kind { fifo, device, link_to_file, hard_link };

struct special_case {
    const char* name;
    target_kind kind;
    const char* file;     // the target's name
    // May hold the words MAP, TRAIL and GPX, which the test replaces with real paths, since the
    // scratch folder is known only at run time.
    const char* command;  // the export, without its output
};

void PrintTo(const special_case& c, std::ostream* out)
{
    *out << c.name;
}

class quillprep_special_target : public ::testing::TestWithParam<special_case> {};

// Prepares the target by its kind, makes a GPX file as input, runs the export onto the target,
// then checks that the target kept its kind and that the new content arrived.
TEST_P(quillprep_special_target, is_written_as_the_file_it_is)
{
    const special_case& c = GetParam();
    temp_dir dir;
    namespace fs = std::filesystem;
    const std::string target = dir.file(c.file);
    std::string received;
    std::thread reader;
    switch (c.kind) {
    case target_kind::fifo:
        ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
        // Opening a FIFO waits until its other end is opened too, so the reading needs a thread of
        // its own, started before the program. It reads until the writer closes its end.
        reader = std::thread([&] {
            std::ifstream in(target, std::ios::binary);
            received.assign(std::istreambuf_iterator<char>(in), {});
        });
        break;
    case target_kind::device:
        // A null device of the test's own, never the machine's /dev/null.
        if (::mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            GTEST_SKIP() << "cannot make a device node here (not root)";
        break;
    case target_kind::link_to_file:
        write_file_bytes(dir.file("real"), "old");
        // The link's text is relative and is resolved from the folder the link lies in, so it
        // leads to the file just written.
        fs::create_symlink("real", target);
        break;
    case target_kind::hard_link:
        write_file_bytes(target, "old");
        // The existing file comes first, the new name second. Both names then share one file with
        // a link count of 2.
        fs::create_hard_link(target, dir.file("other name"));
        break;
    }

    // Kept apart from dir, whose entries are counted at the end.
    temp_dir scratch;
    // Input for the gpx-to-trail cases, converted from the sample trail; the other cases make it
    // too but do not read it.
    const std::string gpx = scratch.file("walk.gpx");
    const std::string trail = std::string(QUILL_SOURCE_DIR) + "/data/trail_washington_dc.csv";
    ASSERT_EQ(run_program(QUILL_PREP_PROGRAM, "trail-to-gpx '" + trail + "' '" + gpx + "'", scratch.file("config"), scratch)
                  .status,
              0);
    std::string arguments = c.command;
    // Replaces every occurrence, as the render command names MAP twice. Each search starts again
    // at the front, so the new text must not contain the word it replaces.
    const auto replace = [&](const std::string& word, const std::string& by) {
        for (size_t at; (at = arguments.find(word)) != std::string::npos;)
            arguments.replace(at, word.size(), by);
    };
    replace("MAP", QUILL_BUNDLED_MAP);
    replace("TRAIL", trail);
    replace("GPX", gpx);
    const program_run run =
        run_program(QUILL_PREP_PROGRAM, arguments + " '" + target + "'", scratch.file("config"), scratch);
    // Only the FIFO case started a thread. Joining it first makes sure that received is complete
    // and no longer being written when it is checked.
    if (reader.joinable())
        reader.join();
    EXPECT_EQ(run.status, 0) << run.err;

    switch (c.kind) {
    case target_kind::fifo:
        // A new file renamed over the FIFO would show here as a regular file.
        EXPECT_EQ(fs::status(target).type(), fs::file_type::fifo);
        EXPECT_GT(received.size(), 1000u);
        break;
    case target_kind::device:
        // A null device discards what it gets, so only its kind can be checked.
        EXPECT_EQ(fs::status(target).type(), fs::file_type::character);
        break;
    case target_kind::link_to_file:
        EXPECT_TRUE(fs::is_symlink(target));
        // The old content was 3 bytes, so more than 1000 means the export reached the file behind
        // the link.
        EXPECT_GT(fs::file_size(dir.file("real")), 1000u);
        break;
    case target_kind::hard_link:
        // Renaming a new file over the target alone would leave it with a count of 1 and the other
        // name with the old text.
        EXPECT_EQ(fs::hard_link_count(target), 2u);
        EXPECT_GT(fs::file_size(dir.file("other name")), 1000u);
        EXPECT_EQ(read_file_bytes(target), read_file_bytes(dir.file("other name")));
        break;
    }
    // Nothing beside it: no temporary file stayed.
    const size_t expected = c.kind == target_kind::fifo || c.kind == target_kind::device ? 1 : 2;
    // A FIFO or device stands alone in the folder; a symbolic link has "real" beside it and a hard
    // link has "other name", which makes 2.
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(dir.path()), {})), expected);
}

const char render[] = "--tiger-dir 'MAP' --data-dir 'MAP' render -77.04 38.91 -77.02 38.89";

INSTANTIATE_TEST_SUITE_P(
    exports, quillprep_special_target,
    ::testing::Values(special_case{"gpx_into_a_fifo", target_kind::fifo, "out.gpx", "trail-to-gpx 'TRAIL'"},
                      special_case{"gpx_into_a_device", target_kind::device, "out.gpx", "trail-to-gpx 'TRAIL'"},
                      special_case{"gpx_through_a_link", target_kind::link_to_file, "out.gpx", "trail-to-gpx 'TRAIL'"},
                      special_case{"gpx_over_a_hard_link", target_kind::hard_link, "out.gpx", "trail-to-gpx 'TRAIL'"},
                      special_case{"trail_into_a_fifo", target_kind::fifo, "out.csv", "gpx-to-trail 'GPX'"},
                      special_case{"trail_through_a_link", target_kind::link_to_file, "out.csv", "gpx-to-trail 'GPX'"},
                      special_case{"trail_over_a_hard_link", target_kind::hard_link, "out.csv", "gpx-to-trail 'GPX'"},
                      special_case{"svg_into_a_fifo", target_kind::fifo, "out.svg", render},
                      special_case{"svg_into_a_device", target_kind::device, "out.svg", render},
                      special_case{"png_through_a_link", target_kind::link_to_file, "out.png", render},
                      special_case{"png_over_a_hard_link", target_kind::hard_link, "out.png", render}),
    [](const ::testing::TestParamInfo<special_case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quill::test

#endif
