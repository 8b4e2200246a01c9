/*
 * Changes several files of one folder as a unit and checks what is left when that is cut short. A
 * set hands out one replacing_file per target and its commit puts them in place; if it stops after
 * writing its journal, complete_interrupted_change finishes the work from what is on disk.
 * Removing the temporary files of dead writers and locking a folder are tested too. Whole folder
 * listings are compared, so a stray journal or temporary file fails a test, and forked children
 * play the writers that die or run out of room.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/folder_lock.h"
#include "platform/replacing_file_set.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// The names in a folder, its subfolders' files as "sub/name".
std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (!item.is_directory())
            names.push_back(item.path().lexically_relative(folder).string());
    // Directory iteration has no fixed order. Sorting compares bytes, so capitals come before
    // small letters.
    std::sort(names.begin(), names.end());
    return names;
}

// Three map files: a plain one, one reached through a symbolic link and one
// with a second hard link.
struct three_files {
    // Must stay ahead of paths, whose initialiser calls dir.file: members are initialised in the
    // order they are declared.
    test::temp_dir dir;
    std::vector<std::string> paths{dir.file("TigerA1.binary"), dir.file("TigerA2.binary"), dir.file("TigerA3.binary")};
    three_files()
    {
        fs::create_directory(dir.file("real"));
        test::write_file_bytes(paths[0], "old 1");
        test::write_file_bytes(dir.file("real/TigerA2.binary"), "old 2");
        fs::create_symlink("real/TigerA2.binary", paths[1]);
        test::write_file_bytes(paths[2], "old 3");
        fs::create_hard_link(paths[2], dir.file("copy of TigerA3.binary"));
    }
    std::vector<std::string> contents() const
    {
        std::vector<std::string> all;
        for (const std::string& p : paths)
            all.push_back(test::read_file_bytes(p));
        return all;
    }
    // Starts a change writing "new k" into each file.
    void write_new(replacing_file_set& change) const
    {
        // File names count from 1 and k from 0, so k = 0 writes "new 1" into TigerA1.binary. A
        // failed assertion leaves only this method, not the test that called it.
        for (size_t k = 0; k < paths.size(); ++k) {
            replacing_file& file = change.add();
            ASSERT_TRUE(file.open(paths[k]));
            const std::string bytes = "new " + std::to_string(k + 1);
            file.writer().write(bytes.data(), bytes.size());
        }
    }
    const std::vector<std::string> old_contents{"old 1", "old 2", "old 3"};
    const std::vector<std::string> new_contents{"new 1", "new 2", "new 3"};
    // In the order names_in returns them. The symbolic link is listed under its own name as well
    // as the file it leads to.
    const std::vector<std::string> names{"TigerA1.binary", "TigerA2.binary", "TigerA3.binary",
                                         "copy of TigerA3.binary", "real/TigerA2.binary"};
};

TEST(replacing_file_set, puts_every_file_in_place_or_none)
{
    {
        three_files files;
        // Declared after files, so it is destroyed first, while the folder still exists.
        replacing_file_set change(files.dir.dir());
        files.write_new(change);
        EXPECT_EQ(files.contents(), files.old_contents);
        ASSERT_TRUE(change.commit()) << change.error();
        EXPECT_EQ(files.contents(), files.new_contents);
        EXPECT_TRUE(fs::is_symlink(files.paths[1]));
        EXPECT_EQ(test::read_file_bytes(files.dir.file("copy of TigerA3.binary")), "new 3");
        EXPECT_EQ(names_in(files.dir.path()), files.names);  // no journal, no temporary file
    }
    {
        three_files files;
        {
            replacing_file_set change(files.dir.dir());
            files.write_new(change);
        }  // dropped without a commit, as on an error path
        EXPECT_EQ(files.contents(), files.old_contents);
        EXPECT_EQ(names_in(files.dir.path()), files.names);
    }
}

// A write that fails (the file size limit stands in for a full disk) fails
// the commit before the journal: every old file stays.
TEST(replacing_file_set, a_file_that_cannot_be_written_keeps_every_old_one)
{
    three_files files;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        replacing_file_set change(files.dir.dir());
        // The three good files get their bytes before the limit is set, so the oversized fourth is
        // the one that fails.
        files.write_new(change);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        replacing_file& big = change.add();
        bool ok = big.open(files.dir.file("TigerA4.binary"));
        const std::string bytes(100000, 'x');
        big.writer().write(bytes.data(), bytes.size());
        // Having nothing left for completion means the change failed as a whole: no file was
        // replaced and there is nothing to resume.
        ok = ok && !change.commit() && !change.left_for_completion();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(files.contents(), files.old_contents);
    // The child skipped its destructors through _exit, so the failed commit itself must have
    // removed the temporary files, those of the three good files included.
    EXPECT_EQ(names_in(files.dir.path()), files.names);
}

// A file that cannot be put in place after the journal was written (its
// target became a folder) leaves the journal; once the folder is gone, the
// change is completed and the journal removed.
TEST(replacing_file_set, a_change_stopped_between_renames_is_completed_later)
{
    three_files files;
    replacing_file_set change(files.dir.dir());
    files.write_new(change);
    // The folder is put there only now because opening a folder for replacement is refused. A file
    // cannot be renamed over a folder, and the entry inside keeps the folder from being removed as
    // an empty one.
    fs::remove(files.paths[0]);
    fs::create_directory(files.paths[0]);
    test::write_file_bytes(files.paths[0] + "/in the way", "");
    EXPECT_FALSE(change.commit());
    EXPECT_TRUE(change.left_for_completion());
    EXPECT_NE(change.error().find(files.paths[0]), std::string::npos) << change.error();
    EXPECT_TRUE(fs::exists(files.dir.file(change_journal_name)));
    // The first target failed, yet the later two were still put in place.
    EXPECT_EQ(test::read_file_bytes(files.paths[1]), "new 2");
    EXPECT_EQ(test::read_file_bytes(files.paths[2]), "new 3");

    std::string why;
    // A retry with the obstacle still there fails again but must keep the journal, or the next
    // attempt would have nothing to work from.
    EXPECT_FALSE(complete_interrupted_change(files.dir.dir(), why));
    EXPECT_NE(why.find(files.paths[0]), std::string::npos) << why;
    fs::remove_all(files.paths[0]);
    EXPECT_TRUE(complete_interrupted_change(files.dir.dir(), why)) << why;
    EXPECT_EQ(files.contents(), files.new_contents);
    EXPECT_EQ(names_in(files.dir.path()), files.names);
    EXPECT_TRUE(complete_interrupted_change(files.dir.dir(), why));  // nothing left to do
}

TEST(replacing_file_set, what_a_journal_being_written_left_is_removed_and_a_strange_one_kept)
{
    test::temp_dir dir;
    const std::string journal = dir.file(change_journal_name);
    // A journal still under its temporary name means no target had been replaced yet, so it can be
    // dropped and the call succeeds.
    test::write_file_bytes(journal + ".0badf00d.tmp", "quilldesk file change\n/tmp/x.");
    std::string why;
    EXPECT_TRUE(complete_interrupted_change(dir.dir(), why)) << why;
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});

    // Under the final name, unknown contents are an error, and the file is kept rather than
    // deleted.
    test::write_file_bytes(journal, "not a journal\n");
    EXPECT_FALSE(complete_interrupted_change(dir.dir(), why));
    EXPECT_EQ(why, journal + ": not the journal of a change");
    EXPECT_TRUE(fs::exists(journal));
}

// The temporary files of writers killed before they finished go; files of
// other names stay.
TEST(replacing_file_set, temporary_files_of_killed_writers_are_removed)
{
    test::temp_dir dir;
    const std::string path = dir.file("TigerA1.binary");
    test::write_file_bytes(path, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        replacing_file file;
        const bool opened = file.open(path) && file.writer().write("half", 4);
        ::_exit(opened ? 0 : 1);  // no destructor: as a kill leaves it
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(names_in(dir.path()).size(), 2u);
    // Near misses of a temporary name for TigerA1.binary: no hex part, another file whose name
    // begins alike, a z where a hex digit belongs, and text after .tmp. A looser match would
    // delete one of them.
    for (const char* other : {"TigerA1.binary.tmp", "TigerA10.binary.0123abcd.tmp", "TigerA1.binary.0123abcz.tmp",
                              "TigerA1.binary.0123abcd.tmp.txt"})
        test::write_file_bytes(dir.file(other), "");
    remove_temporaries_of(path);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"TigerA1.binary", "TigerA1.binary.0123abcd.tmp.txt",
                                                              "TigerA1.binary.0123abcz.tmp", "TigerA1.binary.tmp",
                                                              "TigerA10.binary.0123abcd.tmp"}));
    EXPECT_EQ(test::read_file_bytes(path), "old");
}

// One holder at a time; a holder killed gives the lock back.
TEST(folder_lock, is_held_by_one_at_a_time_until_its_holder_ends)
{
    test::temp_dir dir;
    folder_lock first, second;
    ASSERT_TRUE(first.try_lock(dir.dir()));
    // Both locks belong to one process, so the lock must also exclude a second object there;
    // classic fcntl record locks, owned by the process, would not.
    EXPECT_FALSE(second.try_lock(dir.dir()));
    EXPECT_TRUE(second.busy());
    first.unlock();
    EXPECT_TRUE(second.try_lock(dir.dir()));
    // Released before the fork, so the child inherits no held lock.
    second.unlock();

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        folder_lock held;
        const char answer = held.try_lock(dir.dir()) ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    // Blocks until the child has tried the lock, so the check that follows cannot run too early.
    // The child then sleeps, still holding it, until it is killed.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_FALSE(first.try_lock(dir.dir()));
    EXPECT_TRUE(first.busy());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so it is gone and the system has closed its descriptors.
    EXPECT_TRUE(first.try_lock(dir.dir()));
    ::close(ready[0]);
    ::close(ready[1]);

    folder_lock nowhere;
    EXPECT_FALSE(nowhere.try_lock(dir.file("no such folder")));
    // busy tells a lock held elsewhere, which is worth waiting for, from a failure such as a
    // missing folder.
    EXPECT_FALSE(nowhere.busy());
    EXPECT_EQ(nowhere.error(), "No such file or directory");
}

}  // namespace
}  // namespace quill
