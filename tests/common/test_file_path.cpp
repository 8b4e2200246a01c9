/*
 * Checks how a path string is split into drive, directory, name and extension, and how it is put
 * together again. The table tests run each row through a fresh file_path and hand the result of
 * set() with the filled object to check(). The constructor arguments choose the separator and
 * whether drive letters are recognised, so both path styles are tested on one platform.
 */
#include <gtest/gtest.h>

#include "common/file_path.h"

namespace quill {
namespace {

struct split_case {
    const char* path;
    bool ok;
    bool has_drive;
    // '*' stands for no drive.
    char drive;
    const char* directory;
    const char* name;
    const char* extension;
    const char* full;
};

// The result of set() comes in as an argument, and p is a reference, so the getters see the path
// after set() has filled it.
void check(const file_path& p, const split_case& c, bool ok)
{
    EXPECT_EQ(ok, c.ok) << c.path;
    EXPECT_EQ(p.has_drive(), c.has_drive) << c.path;
    EXPECT_EQ(p.drive(), c.drive) << c.path;
    EXPECT_EQ(p.directory(), c.directory) << c.path;
    EXPECT_EQ(p.name(), c.name) << c.path;
    EXPECT_EQ(p.extension(), c.extension) << c.path;
    EXPECT_EQ(p.full_path(), c.full) << c.path;
}

TEST(file_path, splits_native_paths)
{
    // The extension starts at the last dot: "trail.2026.csv" gives "trail.2026" and "csv". A path
    // ending in a separator has an empty name.
    const split_case cases[] = {
        {"/home/ann/pilot/Place.dat", true, false, '*', "/home/ann/pilot/", "Place", "dat", "/home/ann/pilot/Place.dat"},
        {"Place.dat", true, false, '*', "", "Place", "dat", "Place.dat"},
        {"/pilot/", true, false, '*', "/pilot/", "", "", "/pilot/"},
        {"/data/Place previous map", true, false, '*', "/data/", "Place previous map", "", "/data/Place previous map"},
        {"/d/trail.2026.csv", true, false, '*', "/d/", "trail.2026", "csv", "/d/trail.2026.csv"},
        // A colon is an ordinary character in a POSIX path.
        {"/a:b/x.txt", true, false, '*', "/a:b/", "x", "txt", "/a:b/x.txt"},
    };
    for (const split_case& c : cases) {
        file_path p('/', false);
        check(p, c, p.set(c.path));
    }
}

TEST(file_path, splits_windows_paths)
{
    // The second colon in the last row makes set() answer false, yet the parts are still filled in
    // and checked.
    const split_case cases[] = {
        {"D:\\pilot\\Place.dat", true, true, 'D', "\\pilot\\", "Place", "dat", "D:\\pilot\\Place.dat"},
        {"\\pilot\\waypoint.dat", true, false, '*', "\\pilot\\", "waypoint", "dat", "\\pilot\\waypoint.dat"},
        {"C:Place.dat", true, true, 'C', "", "Place", "dat", "C:Place.dat"},
        {"C:\\a:b\\x.txt", false, true, 'C', "\\a:b\\", "x", "txt", "C:\\a:b\\x.txt"},
    };
    for (const split_case& c : cases) {
        file_path p('\\', true);
        check(p, c, p.set(c.path));
    }
}

TEST(file_path, directory_and_file_name)
{
    file_path p('\\', true);
    // Missing separators are added at both ends; the next call shows that those already there are
    // not doubled.
    p.set_directory("pilot");
    EXPECT_EQ(p.directory(), "\\pilot\\");
    p.set_directory("\\pilot\\");
    EXPECT_EQ(p.directory(), "\\pilot\\");
    p.set_file_name("Place.dat");
    EXPECT_EQ(p.file_name(), "Place.dat");
    EXPECT_EQ(p.full_path(), "\\pilot\\Place.dat");
    // set() replaces the directory and name given earlier, and directory_text() puts the drive
    // before the directory.
    p.set("E:\\x\\y.z");
    EXPECT_EQ(p.directory_text(), "E:\\x\\");

    file_path n;
    n.set_directory("home/ann/");
    n.set_file_name("trail");
    EXPECT_EQ(n.directory_text(), std::string(1, native_separator) + "home/ann/");
    EXPECT_EQ(n.file_name(), "trail");
    EXPECT_EQ(n.extension(), "");
}

}  // namespace
}  // namespace quill
