// The exports of quillprep meeting a full disk: the command fails and says
// so, and the file it was to replace is as it was, with nothing left beside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program_run.h"
#include "support/small_disk.h"

#if defined(QUILL_PREP_PROGRAM) && defined(QUILL_BUNDLED_MAP)

namespace quill::test {
namespace {

struct export_case {
    const char* name;
    const char* file;
    size_t disk_bytes;  // room for the old file, not for the new one
    std::string arguments;
};

void PrintTo(const export_case& c, std::ostream* out)
{
    *out << c.name;
}

class quillprep_full_disk : public ::testing::TestWithParam<export_case> {};

TEST_P(quillprep_full_disk, leaves_the_old_file_and_fails)
{
    const export_case& c = GetParam();
    small_disk disk(c.disk_bytes);
    if (!disk.available())
        GTEST_SKIP() << "a small file system cannot be mounted here (not root)";
    const std::string target = disk.file(c.file);
    const std::string old(2048, 'o');
    write_file_bytes(target, old);

    temp_dir scratch;
    const program_run run =
        run_program(QUILL_PREP_PROGRAM, c.arguments + " '" + target + "'", scratch.file("config"), scratch);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(target), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_TRUE(read_file_bytes(target) == old) << "the old file was changed";
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(disk.folder()))
        entries += entry.path().filename() != "lost+found";
    EXPECT_EQ(entries, 1);
}

const std::string map_dirs = std::string("--tiger-dir '") + QUILL_BUNDLED_MAP + "' --data-dir '" + QUILL_BUNDLED_MAP + "'";

INSTANTIATE_TEST_SUITE_P(
    exports, quillprep_full_disk,
    ::testing::Values(
        export_case{"svg", "dc.svg", 64 * 1024, map_dirs + " render -77.04 38.91 -77.02 38.89"},
        export_case{"png", "dc.png", 16 * 1024, map_dirs + " render -77.04 38.91 -77.02 38.89"},
        export_case{"gpx", "walk.gpx", 8 * 1024,
                    std::string("trail-to-gpx '") + QUILL_SOURCE_DIR + "/data/trail_washington_dc.csv'"}),
    [](const ::testing::TestParamInfo<export_case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quill::test

#endif
