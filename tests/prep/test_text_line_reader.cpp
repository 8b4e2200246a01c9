/*
 * Checks the two lowest steps of reading fixed-column text: text_line_reader cuts a file into
 * pieces or lines of limited length, and the column functions turn a range of columns into a
 * number. Tables pin down the edge cases of each. The wide and narrow column functions are then
 * compared with column_number on generated records, so column_number serves as the reference and
 * the table is what vouches for it.
 */
#include <gtest/gtest.h>

#include "desk/prep/fixed_columns.h"
#include "desk/prep/text_line_reader.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

TEST(text_line_reader, reads_pieces_of_at_most_the_limit)
{
    struct row {
        const char* what;
        std::string bytes;
        std::vector<std::string> pieces;
    };
    // With the limit of 4 a piece is handed out as soon as it is full, before its line end is
    // looked at. So "abcd" is followed by an empty piece, while "abc" takes its line end along and
    // is not.
    const std::vector<row> rows = {
        {"short lines, both line ends", "ab\r\ncd\nef", {"ab", "cd", "ef"}},
        {"a full line is followed by the empty rest of its line end", "abcd\r\nx\r\n", {"abcd", "", "x"}},
        {"the same with a bare line feed", "abcd\nx", {"abcd", "", "x"}},
        {"a longer line comes in pieces", "abcdefghij\r\n", {"abcd", "efgh", "ij"}},
        {"one short of the limit", "abc\r\n", {"abc"}},
        {"a carriage return alone is text", "a\rb\r\n", {"a\rb"}},
        {"empty lines", "\r\n\n", {"", ""}},
        {"nothing", "", {}},
    };
    test::temp_dir dir;
    for (const row& r : rows) {
        test::write_file_bytes(dir.file("t.txt"), r.bytes);
        text_line_reader in;
        ASSERT_TRUE(in.open(dir.file("t.txt")));
        std::vector<std::string> got;
        std::string_view piece;
        // Each piece is copied into a string, so the comparison does not depend on a view staying
        // valid after the next read.
        while (in.read(piece, 4))
            got.emplace_back(piece);
        EXPECT_EQ(got, r.pieces) << r.what;
    }
    // Whole lines, cut to the limit.
    test::write_file_bytes(dir.file("t.txt"), "abcdefghij\r\nabcd\r\nab\n" + std::string(9000, 'z') + "\nend");
    text_line_reader in;
    ASSERT_TRUE(in.open(dir.file("t.txt")));
    std::vector<std::string> got;
    std::string_view line;
    // Unlike read, read_line drops the rest of a long line, so ten letters give one entry and a
    // full line leaves no empty one behind. The 9000 letters check that the rest is skipped
    // however long it is, and "end" that a last line needs no line feed.
    while (in.read_line(line, 4))
        got.emplace_back(line);
    EXPECT_EQ(got, (std::vector<std::string>{"abcd", "abcd", "ab", "zzzz", "end"}));

    text_line_reader none;
    EXPECT_FALSE(none.open(dir.file("missing.txt")));
}

TEST(fixed_columns, reads_signed_decimals_from_columns)
{
    struct row {
        std::string record;
        size_t first, last;
        int64_t value;
    };
    // Columns count from 1 and the last one is included: in "ab -77049599x" columns 3 to 12 run
    // from the blank to the final 9. Blanks before the number are skipped, the first character
    // that is no digit ends it, and columns past the end of the record add nothing. Of twenty
    // digits the first eighteen count.
    const row rows[] = {
        {"ab -77049599x", 3, 12, -77049599}, {"+38927111", 1, 9, 38927111}, {"  11  ", 1, 6, 11},
        {"      ", 1, 6, 0},                 {"x12", 1, 3, 0},             {"12x", 1, 3, 12},
        {"\t-5", 1, 3, -5},                  {"123", 2, 9, 23},            {"123", 5, 9, 0},
        {"- 5", 1, 3, 0},
        // Runs of eight digits and more, and characters just beside the
        // digits in the character set, anywhere in such a run.
        {"-077012345", 1, 10, -77012345}, {"+38901234", 1, 9, 38901234}, {"  76219048", 1, 10, 76219048},
        {"1234567890", 1, 10, 1234567890}, {"99999999", 1, 8, 99999999}, {"00000000", 1, 8, 0},
        {"1234567/9", 1, 9, 1234567}, {"1234:678", 1, 8, 1234}, {"/2345678", 1, 8, 0},
        {"12345678:", 1, 9, 12345678}, {"1234567", 1, 7, 1234567}, {"123 5678", 1, 8, 123},
        {"1234567\xB5", 1, 8, 1234567}, {"12345678901234567890", 1, 20, 123456789012345678},
    };
    for (const row& r : rows) {
        EXPECT_EQ(column_number(r.record, r.first, r.last), r.value) << r.record;
        EXPECT_EQ(wide_column_number(r.record, r.first, r.last), r.value) << r.record;
    }
    // The shortcuts for wide and narrow fields against the plain reading, on fields of
    // blanks, signs, digits and other characters in every mix.
    const char alphabet[] = " \t+-0123456789/:x";
    // A fixed start value gives the same records on every run, so a failure can be repeated.
    uint32_t state = 7;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245u + 12345u;
        // The higher bits are used because the low bits of such a generator repeat after a few
        // steps. The width comes out as 8 to 16.
        const size_t width = 8 + (state >> 16) % 9;
        std::string record = "#";
        for (size_t k = 0; k < width + 1; ++k) {
            state = state * 1103515245u + 12345u;
            // Mostly digits, so that long runs come up.
            const uint32_t pick = (state >> 16) % 40;
            // The subtraction leaves out the terminating zero. Picks 22 to 39 modulo 17 still
            // reach every character of the alphabet.
            record += pick < 22 ? char('0' + pick % 10) : alphabet[pick % (sizeof alphabet - 1)];
        }
        ASSERT_EQ(wide_column_number(record, 2, 1 + width), column_number(record, 2, 1 + width)) << record;
        // The record ends at column width + 2, so this field reaches four columns past its end.
        ASSERT_EQ(wide_column_number(record, 2, 1 + width + 5), column_number(record, 2, 1 + width + 5)) << record;
        for (size_t narrow = 1; narrow <= 4; ++narrow)
            ASSERT_EQ(narrow_column_number(record, 3, 2 + narrow), column_number(record, 3, 2 + narrow)) << record;
    }
}

}  // namespace
}  // namespace quill
