#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "desk/mapdata/county_index_entry.h"
#include "support/temp_dir.h"

extern char** environ;

#ifdef QUILL_PREP_PROGRAM

namespace quill {
namespace {

// Ctrl+C during Get Points: quillprep reads the places list from a pipe, so
// the interrupt surely comes while the step runs. The step ends as Cancel
// ends it (nothing more is written, the summary is shown) and the program
// ends with the interrupt's status instead of being killed.
TEST(quillprep_interrupt, ctrl_c_answers_cancel_to_a_long_step)
{
    test::temp_dir dir;
    {
        county_index_entry story;
        story.state = 19;
        story.county = 169;
        story.min_x = -93700000, story.max_x = -93400000, story.min_y = 41900000, story.max_y = 42100000;
        binary_writer out;
        ASSERT_TRUE(out.open(dir.file("County.index")));
        ASSERT_TRUE(story.write(out));
        ASSERT_TRUE(out.close());
    }
    const std::string places = dir.file("places.txt");
    ASSERT_EQ(mkfifo(places.c_str(), 0600), 0);

    const std::string config = "XDG_CONFIG_HOME=" + dir.file("config");
    const std::string lsan = std::string("LSAN_OPTIONS=suppressions=") + QUILL_LSAN_SUPPRESSIONS;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(const_cast<char*>(config.c_str()));
    env.push_back(const_cast<char*>(lsan.c_str()));
    env.push_back(nullptr);
    const std::string program = QUILL_PREP_PROGRAM, folder = dir.dir();
    const char* argv[] = {program.c_str(), "--tiger-dir", folder.c_str(), "--data-dir", folder.c_str(),
                          "get-points", places.c_str(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, dir.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &files, nullptr, const_cast<char**>(argv), env.data()), 0);
    posix_spawn_file_actions_destroy(&files);

    // Opening the pipe waits for quillprep to open it, which it does once
    // it is ready for Ctrl+C.
    const int pipe = ::open(places.c_str(), O_WRONLY);
    ASSERT_GE(pipe, 0);
    const std::string ames = "P         19 -93620000  42030000  50000Ames                               \r\n";
    ASSERT_EQ(::write(pipe, ames.data(), ames.size()), ssize_t(ames.size()));
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    ::close(pipe);

    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
    const std::string output = test::read_file_bytes(dir.file("stdout"));
    EXPECT_NE(output.find("0 missing counties, 0 written"), std::string::npos) << output;
}

}  // namespace
}  // namespace quill

#endif
