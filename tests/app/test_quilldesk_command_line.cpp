// quilldesk's command line, run as a program without any display: what a
// user sees from --help and --version, and the refusal of what it cannot do.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace quill {
namespace {

#ifdef QUILL_DESK_PROGRAM

struct run_result {
    int status = -1;
    std::string out;  // standard output
};

// Runs quilldesk with no display and no platform chosen; standard error goes
// to /dev/null so that `out` is exactly what was printed on standard output.
run_result run(const std::string& arguments)
{
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                std::string(QUILL_DESK_PROGRAM) + "' " + arguments + " 2>/dev/null";
    run_result result;
    std::FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(quilldesk_command_line, help_and_version_answer_on_standard_output_without_a_display)
{
    for (const char* option : {"--help", "-h"}) {
        const run_result help = run(option);
        EXPECT_EQ(help.status, 0) << option;
        EXPECT_EQ(help.out.rfind("Usage: quilldesk [options] [trail.csv]\n", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("--maintenance"), std::string::npos);
        EXPECT_NE(help.out.find("--version"), std::string::npos);
    }
    for (const char* option : {"--version", "-v"}) {
        const run_result version = run(option);
        EXPECT_EQ(version.status, 0) << option;
        EXPECT_EQ(version.out, "quilldesk 1.0\n");
    }
    // The toolkit's own options may stand before them.
    EXPECT_EQ(run("-style fusion --version").out, "quilldesk 1.0\n");
}

TEST(quilldesk_command_line, unknown_options_are_refused_before_any_window)
{
    const run_result bogus = run("--bogus");
    EXPECT_EQ(bogus.status, 1);
    EXPECT_EQ(bogus.out, "");
}

#endif

}  // namespace
}  // namespace quill
