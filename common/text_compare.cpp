/*
 * Folds both sides through the one ascii_lower, so two texts are equal here exactly when the
 * ordering gives 0 and when their lowered copies match.
 */
#include "common/text_compare.h"

namespace quill {

std::string ascii_lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = ascii_lower(c);
    return lowered;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    return true;
}

int compare_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(ascii_lower(a[i]));
        const auto cb = static_cast<unsigned char>(ascii_lower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // One text begins with the whole of the other here, so the shorter sorts first: "elm" comes
    // before "Elmwood".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace quill
