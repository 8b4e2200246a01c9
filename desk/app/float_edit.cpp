#include "desk/app/float_edit.h"

#include <charconv>

#include "desk/mapdata/quill_settings.h"

namespace quill {

void float_edit::set_value(double value, int decimals)
{
    // As "%.*lf" rounds (9.25 shows as 9.2), with a decimal point always.
    char buffer[512];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals < 0 ? 6 : decimals);
    setText(error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString());
}

double float_edit::value() const
{
    return text_to_double(text().toStdString());
}

}  // namespace quill
