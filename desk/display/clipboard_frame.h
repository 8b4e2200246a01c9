#pragma once
// The frame of the map picture placed on the clipboard, in hundredths of a
// millimetre: twice the window's size on paper, with the horizontal density
// serving both directions, as pasting programs have always received it.
#include <cstdint>

namespace quill {

struct picture_frame {
    int64_t width = 0;   // hundredths of a millimetre
    int64_t height = 0;
};

// client_width x client_height pixels on a device of dpi_x pixels per inch
// across. A density of zero or less gives an empty frame.
picture_frame clipboard_frame(int32_t client_width, int32_t client_height, int32_t dpi_x);

}  // namespace quill
