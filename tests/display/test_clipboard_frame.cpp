// The clipboard picture's frame: hundredths of a millimetre from pixels, as
// pasting programs have always received it.
#include <gtest/gtest.h>

#include "desk/display/clipboard_frame.h"

namespace quill {
namespace {

TEST(clipboard_frame, twice_the_window_on_paper_by_the_horizontal_density)
{
    struct row {
        int32_t width, height, dpi;
        int64_t frame_width, frame_height;
    };
    const row rows[] = {
        {800, 600, 96, 42332, 31750},  // 21166.67 and 15875.00006, truncated, doubled
        {1, 1, 96, 52, 52},            // 26.4583...
        {0, 0, 96, 0, 0},
        {1024, 768, 120, 43348, 32512},
        {800, 600, 0, 0, 0},  // no density: no frame, no division by zero
    };
    for (const row& r : rows) {
        const picture_frame f = clipboard_frame(r.width, r.height, r.dpi);
        EXPECT_EQ(f.width, r.frame_width) << r.width << "x" << r.height << " at " << r.dpi;
        EXPECT_EQ(f.height, r.frame_height) << r.width << "x" << r.height << " at " << r.dpi;
    }
}

}  // namespace
}  // namespace quill
