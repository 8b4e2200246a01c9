// The installer's desktop entry, installed with the program, passes
// desktop-file-validate and starts quillsetup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/program_run.h"

namespace quill::test {
namespace {

TEST(quillsetup_entry, is_valid_and_starts_the_installer)
{
    // The shell's command -v exits with a non-zero status when the tool is not found; the test is
    // then skipped, not failed.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no desktop-file-validate (Debian package desktop-file-utils)";
    const std::string entry = std::string(QUILL_SOURCE_DIR) + "/setup/quillsetup.desktop";
    temp_dir scratch;
    const program_run run = run_program("desktop-file-validate", "'" + entry + "'", scratch.file("config"), scratch);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Stricter than the status alone: the validator can print warnings or hints for an entry it
    // accepts.
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_NE(read_file_bytes(entry).find("\nExec=quillsetup\n"), std::string::npos);
}

}  // namespace
}  // namespace quill::test
