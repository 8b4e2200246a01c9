#include "desk/address/edit_distance.h"

#include <algorithm>

namespace quill {

int bounded_edit_distance(std::string_view a, std::string_view b, int limit)
{
    limit = std::clamp(limit, 0, max_edit_limit);
    const int beyond = limit + 1;
    // A common beginning and end leave the distance as it is: only the
    // middle is compared (a misspelt name shares most of its letters).
    while (!a.empty() && !b.empty() && a.front() == b.front()) {
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    while (!a.empty() && !b.empty() && a.back() == b.back()) {
        a.remove_suffix(1);
        b.remove_suffix(1);
    }
    if (a.size() > b.size())
        std::swap(a, b);
    const int n = int(a.size()), m = int(b.size());
    if (m - n > limit)
        return beyond;
    if (n == 0)
        return m;
    // Cell d of a row i holds the distance of a[0, i) and b[0, j) for
    // j = i + d - limit; cells off the table hold beyond.
    constexpr int band_size = 2 * max_edit_limit + 1;
    const int width = 2 * limit + 1;
    int previous[band_size], current[band_size];
    for (int d = 0; d < width; ++d) {
        const int j = d - limit;
        previous[d] = j >= 0 && j <= m ? std::min(j, beyond) : beyond;
    }
    for (int i = 1; i <= n; ++i) {
        int row_best = beyond;
        for (int d = 0; d < width; ++d) {
            const int j = i + d - limit;
            int cell = beyond;
            if (j == 0) {
                cell = std::min(i, beyond);
            } else if (j > 0 && j <= m) {
                const int changed = previous[d] + (a[size_t(i - 1)] != b[size_t(j - 1)]);
                const int left_out = (d + 1 < width ? previous[d + 1] : beyond) + 1;
                const int put_in = (d > 0 ? current[d - 1] : beyond) + 1;
                cell = std::min({changed, left_out, put_in, beyond});
            }
            current[d] = cell;
            row_best = std::min(row_best, cell);
        }
        if (row_best >= beyond)
            return beyond;
        std::copy(current, current + width, previous);
    }
    return previous[m - n + limit];
}

}  // namespace quill
