// The desktop entry and the trail file type installed with the program: the
// entry passes desktop-file-validate and claims only the trail type, and
// the shared MIME database gives that type to trail files, not to every
// comma-separated file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace quill {
namespace {

const std::string res_dir = std::string(QUILL_SOURCE_DIR) + "/desk/res/";

bool have_program(const char* name)
{
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; answers its exit status with its output in `output`.
int run(const std::string& command, std::string& output)
{
    output.clear();
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(desktop_entry, is_valid_and_claims_only_trail_files)
{
    if (!have_program("desktop-file-validate"))
        GTEST_SKIP() << "no desktop-file-validate (Debian package desktop-file-utils; tools/setup.sh installs it)";
    const std::string entry = res_dir + "quilldesk.desktop";
    std::string output;
    EXPECT_EQ(run("desktop-file-validate '" + entry + "'", output), 0) << output;
    EXPECT_EQ(output, "");
    const std::string text = test::read_file_bytes(entry);
    EXPECT_NE(text.find("\nMimeType=application/x-quilldesk-trail;\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("text/csv"), std::string::npos) << "a spreadsheet would open in the map program";
}

TEST(desktop_entry, mime_database_takes_the_trail_type)
{
    if (!have_program("update-mime-database"))
        GTEST_SKIP() << "no update-mime-database (Debian package shared-mime-info; tools/setup.sh installs it)";
    const std::string system_types = "/usr/share/mime/packages/freedesktop.org.xml";
    test::temp_dir mime;
    std::filesystem::create_directory(mime.file("packages"));
    std::filesystem::copy_file(res_dir + "quilldesk-trail.xml", mime.file("packages/quilldesk.xml"));
    const bool with_system = std::filesystem::exists(system_types);
    if (with_system)
        std::filesystem::copy_file(system_types, mime.file("packages/freedesktop.org.xml"));
    std::string output;
    ASSERT_EQ(run("update-mime-database '" + mime.dir() + "'", output), 0) << output;
    const std::string globs = test::read_file_bytes(mime.file("globs2"));
    EXPECT_NE(globs.find(":application/x-quilldesk-trail:trail*.csv\n"), std::string::npos) << globs;
    EXPECT_EQ(globs.find("application/x-quilldesk-trail:*.csv"), std::string::npos) << globs;
    if (with_system)
        EXPECT_NE(test::read_file_bytes(mime.file("subclasses")).find("application/x-quilldesk-trail text/csv\n"),
                  std::string::npos);
}

}  // namespace
}  // namespace quill
