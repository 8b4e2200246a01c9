#include <gtest/gtest.h>

#include <vector>

#include "common/text_format.h"
#include "desk/serial/received_text.h"

namespace quill {
namespace {

// A backlog far larger than what a take drops at once: every line comes out
// once, in order, however the text was appended.
TEST(received_text, long_backlog_comes_out_whole_and_in_order)
{
    for (size_t piece : {size_t(1), size_t(7), size_t(4096), size_t(0)}) {
        std::string all;
        for (int i = 0; i < 20000; ++i)
            all += format_text("$GPTXT,%05d,backlog\r\n", i);
        received_text text;
        if (piece == 0)
            text.append(all);
        int next = 0;
        std::string line;
        size_t fed = 0;
        while (next < 20000) {
            if (piece && fed < all.size()) {
                const size_t n = std::min(piece, all.size() - fed);
                text.append(std::string_view(all).substr(fed, n));
                fed += n;
            }
            if (text.take_line(line)) {
                ASSERT_EQ(line, format_text("$GPTXT,%05d,backlog", next)) << piece;
                ++next;
            } else if (piece == 0 || fed == all.size()) {
                FAIL() << "line " << next << " missing, piece " << piece;
            }
        }
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(text.waiting(), "");
    }
}

// Past its limit the text drops its oldest lines, whole: what is handed over
// afterwards is always a line as it was received.
TEST(received_text, past_the_limit_the_oldest_lines_go_whole)
{
    struct op {
        bool take;          // else append
        std::string text;   // appended, or the line a take yields
        bool answer;        // append: dropped; take: take_line's answer
    };
    struct limit_case {
        const char* name;
        std::vector<op> ops;
        std::string left;
    };
    const limit_case cases[] = {
        {"within the limit", {{false, "abc\r\n", false}, {false, "defgh\r\n", false}}, "abc\r\ndefgh\r\n"},
        // A line that brings what waits to 15, 16 and 17 of the 16 bytes:
        // only more than the limit drops, and then the oldest line.
        {"one byte under the limit", {{false, "abc\r\n", false}, {false, "01234567\r\n", false}},
         "abc\r\n01234567\r\n"},
        {"exactly on the limit", {{false, "abc\r\n", false}, {false, "012345678\r\n", false}},
         "abc\r\n012345678\r\n"},
        {"one byte over the limit", {{false, "abc\r\n", false}, {false, "0123456789\r\n", true}}, "0123456789\r\n"},
        {"a lone line exactly on the limit", {{false, "0123456789abcd\r\n", false}}, "0123456789abcd\r\n"},
        {"a lone line one byte over the limit", {{false, "0123456789abcde\r\n", true}, {true, "", false}}, ""},
        // Only what waits counts, not the lines already taken.
        {"on the limit after a take",
         {{false, "ab\r\ncd\r\n", false}, {true, "ab", true}, {false, "0123456789\r\n", false}},
         "cd\r\n0123456789\r\n"},
        {"the first line goes", {{false, "line1\r\nline2\r\nline3\r\n", true}}, "line2\r\nline3\r\n"},
        {"a cut right at a line start keeps that line",
         {{false, "abcd\r\n0123456789abcd\r\n", true}},
         "0123456789abcd\r\n"},
        {"a line longer than the limit goes whole", {{false, "0123456789", false}, {false, "0123456789", true}}, ""},
        // What follows of a line whose front went is dropped up to its line end.
        {"the rest of a dropped line goes too",
         {{false, "0123456789abcdefgh", true}, {false, "ijk\r\nnext\r\n", false}, {true, "next", true}},
         ""},
        {"a line end split after a dropped front",
         {{false, "0123456789abcdefg\r", true}, {false, "\nnext\r\n", false}, {true, "next", true}},
         ""},
        {"a lone carriage return inside a dropped line",
         {{false, "0123456789abcdefg\r", true}, {false, "x\r\nnext\r\n", false}, {true, "next", true}},
         ""},
        {"after a take",
         {{false, "a\r\nbbbbbbbbbb\r\n", false}, {true, "a", true}, {false, "cc\r\ndd\r\n", true}, {true, "cc", true}},
         "dd\r\n"},
    };
    for (const limit_case& c : cases) {
        received_text text(16);
        for (const op& o : c.ops) {
            if (o.take) {
                std::string line;
                EXPECT_EQ(text.take_line(line), o.answer) << c.name;
                EXPECT_EQ(line, o.text) << c.name;
            } else {
                EXPECT_EQ(text.append(o.text), o.answer) << c.name << ": " << o.text;
            }
        }
        EXPECT_EQ(text.waiting(), c.left) << c.name;
    }
}

}  // namespace
}  // namespace quill
