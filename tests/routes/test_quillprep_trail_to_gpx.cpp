// quillprep trail-to-gpx run as a program on files that are no trail: it
// ends, says why and writes nothing. The run is killed after a generous
// while, so a reader that never ends fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desk/routes/trail_file.h"
#include "support/program_run.h"

#ifdef QUILL_PREP_PROGRAM

namespace quill {
namespace {

TEST(quillprep_trail_to_gpx, special_files_end_with_a_message_and_no_gpx)
{
    test::temp_dir dir;
    const std::string gpx = dir.file("out.gpx");
    const struct {
        std::string trail;
        std::string message;
    } cases[] = {
        {"/dev/zero", "/dev/zero: Breadcrumb trail file /dev/zero invalid: line 1 is longer than " +
                          std::to_string(trail_line_longest) + " characters.\n"},
        {dir.dir(), dir.dir() + ": Unable to read the breadcrumb trail file " + dir.dir() + ": Is a directory.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trail);
        const test::program_run run = test::run_program(
            "timeout", "-s KILL 60 '" + std::string(QUILL_PREP_PROGRAM) + "' trail-to-gpx '" + c.trail + "' '" + gpx + "'",
            dir.file("config"), dir);
        EXPECT_EQ(run.status, 1) << "137: killed after 60 s";
        EXPECT_EQ(run.err, c.message);
        EXPECT_FALSE(std::filesystem::exists(gpx));
    }
}

}  // namespace
}  // namespace quill

#endif
