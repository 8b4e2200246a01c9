/*
 * Writes files with known bytes, reads them back through text_line_reader and compares what comes
 * out, in pieces with read or in lines with read_line. A reader is opened first and then called
 * until it returns false; after that, not_text tells whether the bytes stopped being text. The
 * last test takes numbers out of fixed columns with column_number, from worked cases and then from
 * generated records that a plain digit-by-digit reading checks.
 */
#include <gtest/gtest.h>

#include "desk/prep/fixed_columns.h"
#include "desk/prep/text_line_reader.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using namespace std::string_literals;

// The lines that read_line gives, cut to the limit.
std::vector<std::string> read_lines(text_line_reader& in, size_t limit)
{
    std::vector<std::string> got;
    std::string_view line;
    // Each view is copied into a string of its own before the next call sets line anew, so the
    // list does not depend on how long the reader's bytes stay valid.
    while (in.read_line(line, limit))
        got.emplace_back(line);
    return got;
}

TEST(text_line_reader, reads_pieces_of_at_most_the_limit)
{
    struct row {
        const char* what;
        std::string bytes;
        std::vector<std::string> pieces;
    };
    // At a limit of 4, "abcd" fills the piece before its line end is taken, so the line end
    // follows as an empty piece. "abc" stops short of the limit and takes its line end along, as
    // does the closing "ij" of the ten letters.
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
        while (in.read(piece, 4))
            got.emplace_back(piece);
        EXPECT_EQ(got, r.pieces) << r.what;
    }
    // Whole lines, cut to the limit.
    test::write_file_bytes(dir.file("t.txt"), "abcdefghij\r\nabcd\r\nab\n" + std::string(9000, 'z') + "\nend");
    // Here each line gives one entry: "abcd", which just fills the limit, brings no empty line
    // after it, and of the 9000 letters z four are kept and the rest is passed over.
    text_line_reader in;
    ASSERT_TRUE(in.open(dir.file("t.txt")));
    EXPECT_EQ(read_lines(in, 4), (std::vector<std::string>{"abcd", "abcd", "ab", "zzzz", "end"}));

    text_line_reader none;
    EXPECT_FALSE(none.open(dir.file("missing.txt")));
}

// The pieces joined by "|".
std::string joined(const std::vector<std::string>& pieces)
{
    std::string text;
    for (size_t i = 0; i < pieces.size(); ++i)
        text += (i ? "|" : "") + pieces[i];
    return text;
}

TEST(text_line_reader, cuts_long_lines_filled_limits_and_lone_carriage_returns)
{
    // Long lines, lines that fill the limit with either line end, short and
    // empty lines, a lone "\r", and no line end at the close.
    const std::string tricky = "abcdefghijklmnopqrstu\r\nabcdefgh\r\nabcdefgh\nab\n\n\r\nabcdefghi\r\nabcdefg\r\r\n"
                               "a\rb\nabcdefghabcdefgh\nabcdefghabcdefgh\r\nxy";
    struct row {
        size_t limit;
        std::string pieces;
    };
    // At limit 3 the 21 letters of the first line fill seven pieces, so an empty one follows
    // "stu". Only the "\r" right before "\n" belongs to the line end, so "abcdefg\r\r\n" keeps
    // one. A full piece at the close of the file has no empty one after it, as "x|y" at limit 1
    // shows.
    const row rows[] = {
        {1, "a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q|r|s|t|u||a|b|c|d|e|f|g|h||a|b|c|d|e|f|g|h||a|b||||"
            "a|b|c|d|e|f|g|h|i||a|b|c|d|e|f|g|\r||a|\r|b||"
            "a|b|c|d|e|f|g|h|a|b|c|d|e|f|g|h||a|b|c|d|e|f|g|h|a|b|c|d|e|f|g|h||x|y"},
        {3, "abc|def|ghi|jkl|mno|pqr|stu||abc|def|gh|abc|def|gh|ab|||abc|def|ghi||abc|def|g\r|a\rb||"
            "abc|def|gha|bcd|efg|h|abc|def|gha|bcd|efg|h|xy"},
        {8, "abcdefgh|ijklmnop|qrstu|abcdefgh||abcdefgh||ab|||abcdefgh|i|abcdefg\r||a\rb|"
            "abcdefgh|abcdefgh||abcdefgh|abcdefgh||xy"},
        {9, "abcdefghi|jklmnopqr|stu|abcdefgh|abcdefgh|ab|||abcdefghi||abcdefg\r|a\rb|"
            "abcdefgha|bcdefgh|abcdefgha|bcdefgh|xy"},
        {300, "abcdefghijklmnopqrstu|abcdefgh|abcdefgh|ab|||abcdefghi|abcdefg\r|a\rb|"
              "abcdefghabcdefgh|abcdefghabcdefgh|xy"},
    };
    test::temp_dir dir;
    test::write_file_bytes(dir.file("t.txt"), tricky);
    for (const row& r : rows) {
        text_line_reader in;
        ASSERT_TRUE(in.open(dir.file("t.txt")));
        std::vector<std::string> got;
        std::string_view piece;
        while (in.read(piece, r.limit))
            got.emplace_back(piece);
        EXPECT_EQ(joined(got), r.pieces) << "limit " << r.limit;
    }
}

// Bytes that no text file holds end the reading, however long they run:
// the device or FIFO they come from may never end.
TEST(text_line_reader, ends_at_a_nul_byte_or_a_line_without_end)
{
    struct row {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
        const char* not_text;
    };
    const std::string mib(text_line_reader::max_line_length, 'a');
    // The s suffix keeps the bytes behind the NUL, where a plain literal would end. In the second
    // row the NUL lies far behind the four characters wanted, yet the line is withheld: its rest
    // must be looked through before its start is given out.
    const std::vector<row> rows = {
        {"a NUL byte in a line", "ab\r\nc\0d\r\nef\r\n"s, {"ab"}, "it is not a text file (it holds a NUL byte)"},
        {"a NUL byte in the rest passed over", "ab\r\n" + std::string(9000, 'x') + '\0' + "\r\nef", {"ab"},
         "it is not a text file (it holds a NUL byte)"},
        {"a line of 1 MiB is text", mib + "\r\nef", {"aaaa", "ef"}, nullptr},
        {"a longer one is not", "ab\r\n" + mib + "a\r\nef", {"ab"}, "it is not a text file (a line is longer than 1 MiB)"},
    };
    test::temp_dir dir;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test::write_file_bytes(dir.file("t.txt"), r.bytes);
        text_line_reader in;
        ASSERT_TRUE(in.open(dir.file("t.txt")));
        EXPECT_EQ(read_lines(in, 4), r.lines);
        // EXPECT_STREQ tells null, which stands for text to the end, from an empty string.
        EXPECT_STREQ(in.not_text(), r.not_text);
        EXPECT_TRUE(read_lines(in, 4).empty()) << "the reading stays ended";
    }
}

TEST(fixed_columns, reads_signed_decimals_from_columns)
{
    struct row {
        std::string record;
        size_t first, last;
        int64_t value;
    };
    // Columns count from 1 and last belongs to the field: 3 to 12 of the first record is "
    // -77049599". A field that starts behind the record gives 0, and digits after the eighteenth
    // are left out.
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
    for (const row& r : rows)
        EXPECT_EQ(column_number(r.record, r.first, r.last), r.value) << r.record;
    // Fields of blanks, signs, digits and other characters in every mix,
    // against reading them digit by digit.
    auto literal = [](std::string_view field) {
        size_t i = 0;
        while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
            ++i;
        bool negative = false;
        if (i < field.size() && (field[i] == '+' || field[i] == '-'))
            negative = field[i++] == '-';
        int64_t value = 0;
        // Eighteen digits reach 999999999999999999 at most, which int64_t holds, so value cannot
        // overflow.
        for (int digits = 0; i < field.size() && field[i] >= '0' && field[i] <= '9' && digits < 18; ++i, ++digits)
            value = value * 10 + (field[i] - '0');
        return negative ? -value : value;
    };
    const char alphabet[] = " \t+-0123456789/:x";
    // The fixed start gives the same records in every run. The unsigned product wraps, and the
    // upper half is used because the low bits of such a generator repeat after short periods.
    uint32_t state = 7;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245u + 12345u;
        // From 8 to 16. The record gets width + 2 characters with the "#", so the first field
        // below stops one short of its end and the second runs four past it.
        const size_t width = 8 + (state >> 16) % 9;
        std::string record = "#";
        for (size_t k = 0; k < width + 1; ++k) {
            state = state * 1103515245u + 12345u;
            // Mostly digits, so that long runs come up.
            const uint32_t pick = (state >> 16) % 40;
            // The 17 leaves out the literal's closing NUL. Picks 22 to 39 still reach the whole
            // alphabet: 22 % 17 is 5, the "1", and 34 % 17 is 0, the blank.
            record += pick < 22 ? char('0' + pick % 10) : alphabet[pick % (sizeof alphabet - 1)];
        }
        // Fields within the record, running past its end, and narrow ones.
        ASSERT_EQ(column_number(record, 2, 1 + width), literal(record.substr(1, width))) << record;
        ASSERT_EQ(column_number(record, 2, 1 + width + 5), literal(record.substr(1, width + 5))) << record;
        for (size_t narrow = 1; narrow <= 4; ++narrow)
            ASSERT_EQ(column_number(record, 3, 2 + narrow), literal(record.substr(2, narrow))) << record;
    }
}

}  // namespace
}  // namespace quill
