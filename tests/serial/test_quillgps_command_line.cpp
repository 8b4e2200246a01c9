// quillgps's command line, run as a program: help and version on standard
// output, and the usage errors it refuses before opening any device.
#include <gtest/gtest.h>

#include <string>

#include "support/command_line_cases.h"
#include "support/program_run.h"

namespace quill::test {
namespace {

#ifdef QUILL_GPS_PROGRAM

// Built only where QUILL_GPS_PROGRAM names the program to run.
TEST(quillgps_command_line, answers_help_version_and_usage_errors_on_their_streams)
{
    const temp_dir scratch;
    const answer_stream out = answer_stream::out, err = answer_stream::err;
    // A row holds the arguments, the exit status, the stream that answers and the expected text.
    // Nothing here creates some.log, a.log or b.log, so the refusals rest on the arguments alone.
    // The rates 0 and 100001 lie just outside the accepted range of 1 to 100000, and -5 shows that
    // a word after --rate is taken as its value even when it begins with a dash. A lone --loop is
    // valid in itself but still leaves nothing to play.
    expect_command_lines(
        [&scratch](const std::string& arguments) {
            return run_program(QUILL_GPS_PROGRAM, arguments, scratch.file("config"), scratch);
        },
        {
            {"--help", 0, out, "Usage: quillgps [options] [LOG]\n"},
            {"-h some.log", 0, out, "Usage: quillgps [options] [LOG]\n"},
            {"--version", 0, out, "quillgps 1.0\n"},
            {"", 2, err, "quillgps: no log to play and no --handheld trail\n"},
            {"--loop", 2, err, "quillgps: no log to play and no --handheld trail\n"},
            {"a.log b.log", 2, err, "quillgps: one log at a time: a.log or b.log\n"},
            {"--bogus some.log", 2, err, "quillgps: unknown option --bogus\n"},
            {"some.log --rate", 2, err, "quillgps: --rate needs a value\n"},
            {"--rate fast some.log", 2, err, "quillgps: --rate needs a number from 1 to 100000, not fast\n"},
            {"--rate 0 some.log", 2, err, "quillgps: --rate needs a number from 1 to 100000, not 0\n"},
            {"--rate -5 some.log", 2, err, "quillgps: --rate needs a number from 1 to 100000, not -5\n"},
            {"--rate 100001 some.log", 2, err, "quillgps: --rate needs a number from 1 to 100000, not 100001\n"},
            {"--loop=yes some.log", 2, err, "quillgps: --loop takes no value\n"},
            {"--handheld", 2, err, "quillgps: --handheld needs a value\n"},
        },
        "Usage: quillgps [options] [LOG]");
    // The table pins only the usage line of the help, so the options listed in it are looked up
    // separately.
    const std::string help = run_program(QUILL_GPS_PROGRAM, "--help", scratch.file("config"), scratch).out;
    for (const char* option : {"--rate <N>", "--loop", "--handheld <TRAIL.csv>", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option << "\n" << help;
}

#endif

}  // namespace
}  // namespace quill::test
