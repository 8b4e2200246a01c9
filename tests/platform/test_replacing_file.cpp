/*
 * Replaces files in a temporary folder and checks that an ordinary target keeps its old bytes
 * until commit. The caller opens a path, writes through the writer and commits; destroying the
 * object without a commit drops the new bytes. Targets that a plain rename would damage, such as
 * links, pipes and devices, have tests of their own. Most tests also count the files left behind,
 * so a forgotten temporary file fails them.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/replacing_file.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// Looks at the top level only and counts whatever is not a folder, so links, pipes and device
// nodes are included.
int files_in(const test::temp_dir& dir)
{
    int n = 0;
    for (const auto& item : fs::directory_iterator(dir.path()))
        n += !item.is_directory();
    return n;
}

// Stops at the first step that fails. The object is destroyed on return, so callers can look for
// leftovers straight away.
bool replace_with(const std::string& path, const std::string& bytes)
{
    replacing_file file;
    return file.open(path) && file.writer().write(bytes.data(), bytes.size()) && file.commit();
}

TEST(replacing_file, old_file_stays_until_commit)
{
    test::temp_dir dir;
    const std::string path = dir.file("Points.binary");
    test::write_file_bytes(path, "old contents");
    {
        replacing_file file;
        ASSERT_TRUE(file.open(path));
        file.writer().write("new", 3);
        EXPECT_EQ(test::read_file_bytes(path), "old contents");
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(test::read_file_bytes(path), "new");
    EXPECT_EQ(files_in(dir), 1);

    {
        replacing_file abandoned;  // dies without commit, as on an error path
        ASSERT_TRUE(abandoned.open(path));
        abandoned.writer().write("lost", 4);
    }
    EXPECT_EQ(test::read_file_bytes(path), "new");
    EXPECT_EQ(files_in(dir), 1);
}

TEST(replacing_file, keeps_the_permissions_of_the_file_it_replaces)
{
    test::temp_dir dir;
    const std::string path = dir.file("trail.csv");
    test::write_file_bytes(path, "old");
    // chmod ignores the umask, so the mode is exactly 0640. A new file made under the common umask
    // 022 would usually get 0644, which the comparison would catch.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(replace_with(path, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(replacing_file, a_symbolic_link_keeps_pointing_at_the_replaced_file)
{
    test::temp_dir dir;
    fs::create_directory(dir.file("maps"));
    const std::string real = dir.file("maps/County.index");
    test::write_file_bytes(real, "old");
    const std::string link = dir.file("County.index");
    // The target is relative to the folder of the link, not to the working directory, so it has to
    // be resolved from there.
    fs::create_symlink("maps/County.index", link);

    ASSERT_TRUE(replace_with(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::read_file_bytes(real), "new");
    EXPECT_EQ(files_in(dir), 1);  // the link; the file and nothing else in maps/
}

TEST(replacing_file, every_hard_link_shows_the_new_bytes)
{
    test::temp_dir dir;
    const std::string path = dir.file("waypoint.dat");
    const std::string other = dir.file("copy of waypoint.dat");
    test::write_file_bytes(path, "old contents");
    fs::create_hard_link(path, other);

    // Renaming a new file over path would leave the other name on the old bytes and drop the link
    // count to 1. The new text is also shorter than the old: rewriting in place without truncating
    // would give "new contents".
    ASSERT_TRUE(replace_with(path, "new"));
    EXPECT_EQ(test::read_file_bytes(path), "new");
    EXPECT_EQ(test::read_file_bytes(other), "new");
    EXPECT_EQ(fs::hard_link_count(path), 2u);
    EXPECT_EQ(files_in(dir), 2);
}

TEST(replacing_file, a_fifo_is_written_in_place)
{
    test::temp_dir dir;
    const std::string fifo = dir.file("out.gpx");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe for writing normally waits until someone opens it for reading, so the reader
    // needs its own thread.
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), {});
    });
    // Kept in a variable instead of asserted here: an early return would destroy a thread that is
    // still joinable, which terminates the program.
    const bool written = replace_with(fifo, "through the pipe");
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(received, "through the pipe");
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(files_in(dir), 1);
}

TEST(replacing_file, a_device_node_is_written_in_place)
{
    // Only root may make a device node; CI runs as root.
    test::temp_dir dir;
    const std::string device = dir.file("null");
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here (not root)";
    ASSERT_TRUE(replace_with(device, "gone"));
    // The null device keeps nothing written to it, so the type of the node is what shows that no
    // regular file took its place.
    EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
    EXPECT_EQ(files_in(dir), 1);

    // A device that fails every write reports it.
    const std::string full = dir.file("full");
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    replacing_file file;
    ASSERT_TRUE(file.open(full));
    const std::string bytes(1 << 16, 'x');
    // The result is not looked at, because commit must report the failure whether it came up here
    // or only when buffered bytes were flushed.
    file.writer().write(bytes.data(), bytes.size());
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.error(), "No space left on device");
}

TEST(replacing_file, a_folder_is_refused)
{
    test::temp_dir dir;
    replacing_file file;
    EXPECT_FALSE(file.open(dir.dir()));
    EXPECT_EQ(file.error(), "it is a folder");
}

// A write that fails part way (the file size limit stands in for a full
// disk) leaves the old file and no temporary file.
TEST(replacing_file, a_write_that_fails_leaves_the_old_file)
{
    test::temp_dir dir;
    const std::string path = dir.file("TigerA4.binary");
    test::write_file_bytes(path, "old contents");
    // The size limit applies to a whole process and its hard value is lowered too, so it is set in
    // a child and the test runner keeps its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of this signal ends the process. When it is ignored, the write fails
        // with an error that can be checked.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        replacing_file file;
        bool ok = file.open(path);
        const std::string bytes(100000, 'x');
        ok = ok && !file.writer().write(bytes.data(), bytes.size());  // the write fails...
        ok = ok && !file.commit() && file.error() == "File too large";  // ...and so does the commit
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(test::read_file_bytes(path), "old contents");
    // The child left through _exit, which runs no destructors, so the temporary file was removed
    // by the failing calls themselves.
    EXPECT_EQ(files_in(dir), 1);
}

TEST(replacing_file, two_writers_at_once_leave_one_whole_file)
{
    test::temp_dir dir;
    const std::string path = dir.file("Place.dat");
    const std::string a(200000, 'a'), b(300000, 'b');
    replacing_file first, second;
    ASSERT_TRUE(first.open(path));
    ASSERT_TRUE(second.open(path));
    EXPECT_NE(first.write_path(), second.write_path());
    first.writer().write(a.data(), a.size());
    second.writer().write(b.data(), b.size());
    ASSERT_TRUE(second.commit());
    // The last commit wins. The shorter text goes in last, so bytes of the longer one left at the
    // end would show.
    ASSERT_TRUE(first.commit());
    EXPECT_EQ(test::read_file_bytes(path), a);
    EXPECT_EQ(files_in(dir), 1);
}

TEST(replacing_file, a_file_written_by_name_is_replaced_the_same_way)
{
    test::temp_dir dir;
    const std::string path = dir.file("map.svg");
    test::write_file_bytes(path, "old");
    replacing_file file;
    ASSERT_TRUE(file.prepare(path));
    EXPECT_NE(file.write_path(), path);
    // prepare only supplies a name; other code writes the file there, and commit then moves it
    // into place.
    test::write_file_bytes(file.write_path(), "<svg/>");
    EXPECT_EQ(test::read_file_bytes(path), "old");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(test::read_file_bytes(path), "<svg/>");
    EXPECT_EQ(files_in(dir), 1);
}

}  // namespace
}  // namespace quill
