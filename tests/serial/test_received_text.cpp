#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quill
