// quilldesk's command line, run as a program without any display: what a
// user sees from --help and --version, and the refusal of what it cannot do
// before any window is needed.
#include <gtest/gtest.h>

#include <string>

#include "support/command_line_cases.h"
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

TEST(quilldesk_command_line, answers_help_version_and_usage_errors_without_a_display)
{
    using test::answer_stream;
    const answer_stream out = answer_stream::out, err = answer_stream::err;
    test::expect_command_lines(run,
                               {
                                   {"--help", 0, out, "Usage: quilldesk [options] [trail.csv]\n"},
                                   {"-h", 0, out, "Usage: quilldesk [options] [trail.csv]\n"},
                                   {"--version", 0, out, "quilldesk 1.0\n"},
                                   {"-v", 0, out, "quilldesk 1.0\n"},
                                   // The toolkit's own options may stand before them.
                                   {"-style fusion --version", 0, out, "quilldesk 1.0\n"},
                                   {"--bogus", 2, err, "quilldesk: unknown option --bogus\n"},
                                   {"-bogus trail.csv", 2, err, "quilldesk: unknown option -bogus\n"},
                                   {"-style fusion --bogus", 2, err, "quilldesk: unknown option --bogus\n"},
                                   {"--maintenance=1", 2, err, "quilldesk: --maintenance takes no value\n"},
                               },
                               "Usage: quilldesk [options] [trail.csv]");
    const std::string help = run("--help").out;
    EXPECT_NE(help.find("--maintenance"), std::string::npos) << help;
    EXPECT_NE(help.find("--version"), std::string::npos) << help;
}

#endif

}  // namespace
}  // namespace quill::test
