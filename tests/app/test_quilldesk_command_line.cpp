// quilldesk's command line, run as a program without any display: what a
// user sees from --help and --version, and the refusal of what it cannot do.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"

namespace quill::test {
namespace {

#ifdef QUILL_DESK_PROGRAM

// Runs quilldesk with no display and no platform chosen.
program_run run(const std::string& arguments)
{
    static const temp_dir scratch;
    return run_program("env", "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                  std::string(QUILL_DESK_PROGRAM) + "' " + arguments,
                       scratch.file("config"), scratch);
}

TEST(quilldesk_command_line, help_and_version_answer_on_standard_output_without_a_display)
{
    for (const char* option : {"--help", "-h"}) {
        const program_run help = run(option);
        EXPECT_EQ(help.status, 0) << option;
        EXPECT_EQ(help.out.rfind("Usage: quilldesk [options] [trail.csv]\n", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("--maintenance"), std::string::npos);
        EXPECT_NE(help.out.find("--version"), std::string::npos);
    }
    for (const char* option : {"--version", "-v"}) {
        const program_run version = run(option);
        EXPECT_EQ(version.status, 0) << option;
        EXPECT_EQ(version.out, "quilldesk 1.0\n");
    }
    // The toolkit's own options may stand before them.
    EXPECT_EQ(run("-style fusion --version").out, "quilldesk 1.0\n");
}

TEST(quilldesk_command_line, unknown_options_are_refused_before_any_window)
{
    const program_run bogus = run("--bogus");
    EXPECT_EQ(bogus.status, 1);
    EXPECT_EQ(bogus.out, "");
}

#endif

}  // namespace
}  // namespace quill::test
