#include <gtest/gtest.h>

#include <filesystem>

#include "platform/replacing_file.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

int files_in(const test::temp_dir& dir)
{
    int n = 0;
    for (const auto& item : std::filesystem::directory_iterator(dir.path()))
        n += item.is_regular_file();
    return n;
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

}  // namespace
}  // namespace quill
