#include "desk/display/clipboard_frame.h"

#include <cmath>

namespace quill {

namespace {

// Inches per millimetre as the single-precision constant it has always been
// (0.03937007859349251): the frames other programs received depend on it.
constexpr float inches_per_mm = 0.03937008f;

int64_t hundredths_of_mm(int32_t pixels, int32_t dpi_x)
{
    const double pixels_per_mm = double(dpi_x) * double(inches_per_mm);
    return 2 * int64_t(std::trunc(double(pixels) / pixels_per_mm * 100.0));
}

}  // namespace

picture_frame clipboard_frame(int32_t client_width, int32_t client_height, int32_t dpi_x)
{
    if (dpi_x <= 0)
        return {};
    return {hundredths_of_mm(client_width, dpi_x), hundredths_of_mm(client_height, dpi_x)};
}

}  // namespace quill
