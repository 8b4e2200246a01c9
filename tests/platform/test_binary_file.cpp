#include <gtest/gtest.h>

#include <string>

#include "platform/binary_file.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

// Bytes 0, 1, 2, ... so that every offset can be checked by value.
std::string counting_bytes(size_t n)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = char(i & 0xFF);
    return bytes;
}

bool holds_counting(const unsigned char* p, int64_t offset, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i] != ((offset + int64_t(i)) & 0xFF))
            return false;
    return true;
}

// The mapped reader and the chunked one (with chunks far smaller than the
// requests) must answer every request alike.
struct reader_mode {
    const char* what;
    bool mapped;
    size_t chunk;
};
const reader_mode modes[] = {
    {"mapped", true, 0},
    {"chunk of 1", false, 1},
    {"chunk of 7", false, 7},
    {"default chunk", false, binary_reader::default_chunk},
};

bool open_in(binary_reader& reader, const reader_mode& mode, const std::string& path)
{
    return mode.mapped ? reader.open(path) : reader.open_buffered(path, mode.chunk);
}

TEST(binary_reader, takes_seeks_and_ends_alike_in_every_mode)
{
    test::temp_dir dir;
    const std::string path = dir.file("data.bin");
    test::write_file_bytes(path, counting_bytes(1000));
    for (const reader_mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        binary_reader in;
        ASSERT_TRUE(open_in(in, mode, path));
        EXPECT_EQ(in.is_mapped(), mode.mapped);
        EXPECT_EQ(in.size(), 1000);

        // Requests of growing size cross every chunk boundary, one of them
        // far bigger than a chunk.
        int64_t offset = 0;
        for (size_t n : {size_t(1), size_t(3), size_t(8), size_t(20), size_t(300), size_t(5)}) {
            const unsigned char* p = in.take(n);
            ASSERT_NE(p, nullptr) << n;
            EXPECT_TRUE(holds_counting(p, offset, n)) << n;
            offset += int64_t(n);
            EXPECT_EQ(in.position(), offset);
            EXPECT_EQ(in.remaining(), 1000 - offset);
        }

        // Backwards, forwards, then a request the file cannot hold: null,
        // and the reader stands at the end.
        ASSERT_TRUE(in.seek(10));
        unsigned char copy[4];
        ASSERT_TRUE(in.read(copy, sizeof copy));
        EXPECT_TRUE(holds_counting(copy, 10, sizeof copy));
        ASSERT_TRUE(in.seek(990));
        EXPECT_EQ(in.take(11), nullptr);
        EXPECT_EQ(in.position(), 1000);
        EXPECT_EQ(in.remaining(), 0);
        ASSERT_TRUE(in.seek(990));
        const unsigned char* tail = in.take(10);
        ASSERT_NE(tail, nullptr);
        EXPECT_TRUE(holds_counting(tail, 990, 10));
        EXPECT_EQ(in.take(1), nullptr);

        // Past the end a seek succeeds but nothing can be taken.
        ASSERT_TRUE(in.seek(5000));
        EXPECT_EQ(in.remaining(), 0);
        EXPECT_EQ(in.take(1), nullptr);
        EXPECT_EQ(in.position(), 1000);
        EXPECT_FALSE(in.seek(-1));

        in.close();
        EXPECT_FALSE(in.is_open());
        EXPECT_EQ(in.take(1), nullptr);
        EXPECT_FALSE(in.seek(0));
    }
}

TEST(binary_reader, bytes_at_hand_never_pass_the_end)
{
    test::temp_dir dir;
    const std::string path = dir.file("data.bin");
    test::write_file_bytes(path, counting_bytes(100));
    for (const reader_mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        binary_reader in;
        ASSERT_TRUE(open_in(in, mode, path));
        ASSERT_NE(in.take(1), nullptr);
        ASSERT_LE(in.available(), size_t(in.remaining()));
        const size_t at_hand = in.available();
        if (mode.mapped) {
            EXPECT_EQ(at_hand, 99u);  // the whole rest of the file
        }
        EXPECT_TRUE(holds_counting(in.peek(), 1, at_hand));
        in.skip(at_hand);
        EXPECT_EQ(in.position(), int64_t(1 + at_hand));
        ASSERT_TRUE(in.seek(100));
        EXPECT_EQ(in.available(), 0u);
    }
}

TEST(binary_reader, empty_and_missing_files)
{
    test::temp_dir dir;
    test::write_file_bytes(dir.file("empty.bin"), "");
    binary_reader in;
    // An empty file cannot be mapped; it opens for chunked reading instead.
    ASSERT_TRUE(in.open(dir.file("empty.bin")));
    EXPECT_FALSE(in.is_mapped());
    EXPECT_EQ(in.size(), 0);
    EXPECT_EQ(in.take(1), nullptr);
    EXPECT_FALSE(in.open(dir.file("missing.bin")));
    EXPECT_FALSE(in.is_open());
    EXPECT_FALSE(in.open_buffered(dir.file("missing.bin")));
}

}  // namespace
}  // namespace quill
