/*
 * Finds the polyline nearest to a point by sorting polylines into grid cells and searching
 * outwards from the point's cell. build() sizes the grid and stores the cells' line lists end to
 * end in one array, with a second array of start offsets. nearest() walks square rings of cells
 * and hands each to visit_cell(), which measures the lines that query has not met yet. Both turn
 * coordinates into cells through cell_of(), so they agree on the edges. A hit points into the
 * grid's own line list, so the next build() or clear() invalidates it.
 */
#include "common/polyline_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quill {

// Projects the point onto the segment's line: t is 0 at the first end and 1 at the second, and
// outside that range the nearer end counts. For (5, 3) against (0, 0)-(10, 0), t is 50 / 100 =
// 0.5, and the cross product 30 over the length 10 gives 3.
int32_t segment_distance(double px, double py, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double length_squared = dx * dx + dy * dy;
    const double t = ((px - x1) * dx + (py - y1) * dy) / length_squared;
    double d;
    if (!(t >= 0))  // also a zero-length segment, whose t is not a number
        d = std::sqrt((px - x1) * (px - x1) + (py - y1) * (py - y1));
    else if (t > 1)
        d = std::sqrt((px - x2) * (px - x2) + (py - y2) * (py - y2));
    else
        d = std::fabs((y1 - py) * dx - (x1 - px) * dy) / std::sqrt(length_squared);
    // Far-off points (a click far outside the map) stay within 32 bits.
    if (!(d < double(no_polyline_distance)))
        return no_polyline_distance;
    // The cast is defined because d is below the 32-bit limit here; a d that is not a number fails
    // the comparison above and saturates too.
    return int32_t(d);
}

int32_t polyline_distance(std::span<const geo_point> points, int32_t x, int32_t y)
{
    int32_t best = no_polyline_distance;
    for (size_t i = 1; i < points.size(); ++i) {
        const geo_point& a = points[i - 1];
        const geo_point& b = points[i];
        best = std::min(best, segment_distance(x, y, a.x, a.y, b.x, b.y));
    }
    return best;
}

// Leaves the origin, cell size and query number alone: without lines nearest() returns before
// reading them, and a build() that keeps a line sets them anew.
void polyline_grid::clear()
{
    m_lines.clear();
    m_cellStart.clear();
    m_cellLines.clear();
    m_seen.clear();
    m_columns = m_rows = 0;
}

// Clamps to the border cells, so points outside the extent still get a cell. With origin 100, size
// 10 and 4 cells, 125 gives 2, 95 gives 0 and 999 gives 3. count must be at least 1.
int64_t polyline_grid::cell_of(int64_t v, int64_t origin, int64_t count) const
{
    const int64_t d = v - origin;
    if (d < 0)
        return 0;
    return std::min(d / m_cellSize, count - 1);
}

void polyline_grid::build(std::vector<polyline> lines)
{
    clear();
    std::erase_if(lines, [](const polyline& line) { return line.points.size() < 2; });
    m_lines = std::move(lines);
    if (m_lines.empty())
        return;
    int64_t min_x = std::numeric_limits<int64_t>::max(), min_y = min_x;
    int64_t max_x = std::numeric_limits<int64_t>::min(), max_y = max_x;
    int64_t segments = 0;
    for (const polyline& line : m_lines) {
        segments += int64_t(line.points.size()) - 1;
        for (const geo_point& p : line.points) {
            min_x = std::min<int64_t>(min_x, p.x);
            max_x = std::max<int64_t>(max_x, p.x);
            min_y = std::min<int64_t>(min_y, p.y);
            max_y = std::max<int64_t>(max_y, p.y);
        }
    }

    // About two segments per cell; a long thin extent gets coarser cells
    // so that the grid never has many more cells than that.
    const int64_t width = max_x - min_x + 1, height = max_y - min_y + 1;
    const int64_t target = std::clamp<int64_t>(segments / 2, 1, int64_t(1) << 22);
    m_cellSize = std::max<int64_t>(1, int64_t(std::ceil(std::sqrt(double(width) * double(height) / double(target)))));
    // Doubling ends at the latest when one cell covers the extent. A width of 1000000, height 1
    // and target 100 start at size 100 with 10001 cells, over the limit of 216, and stop at 6400
    // with 157.
    while ((width / m_cellSize + 1) * (height / m_cellSize + 1) > 2 * target + 16)
        m_cellSize *= 2;
    m_originX = min_x;
    m_originY = min_y;
    // The extent is inclusive, hence the - 1: a width of 20 with cells of 10 makes two columns,
    // not three.
    m_columns = (width - 1) / m_cellSize + 1;
    m_rows = (height - 1) / m_cellSize + 1;
    const size_t cells = size_t(m_columns * m_rows);

    // Two passes over the segments: count each line once per cell, then
    // fill. Lines come in list order, so each cell's list is ascending.
    std::vector<uint32_t> last(cells, std::numeric_limits<uint32_t>::max());
    m_cellStart.assign(cells + 1, 0);
    auto for_each_cell = [&](auto&& visit) {
        for (uint32_t i = 0; i < m_lines.size(); ++i) {
            const std::span<const geo_point> points = m_lines[i].points;
            for (size_t n = 1; n < points.size(); ++n) {
                const geo_point& a = points[n - 1];
                const geo_point& b = points[n];
                const int64_t c0 = cell_of(std::min(a.x, b.x), m_originX, m_columns);
                const int64_t c1 = cell_of(std::max(a.x, b.x), m_originX, m_columns);
                const int64_t r0 = cell_of(std::min(a.y, b.y), m_originY, m_rows);
                const int64_t r1 = cell_of(std::max(a.y, b.y), m_originY, m_rows);
                for (int64_t r = r0; r <= r1; ++r)
                    for (int64_t c = c0; c <= c1; ++c) {
                        const size_t cell = size_t(r * m_columns + c);
                        // Lines are walked one at a time, so remembering the latest line per cell
                        // is enough to list a line once, however many of its segments meet the
                        // cell.
                        if (last[cell] != i) {
                            last[cell] = i;
                            visit(cell, i);
                        }
                    }
            }
        }
    };
    for_each_cell([&](size_t cell, uint32_t) { ++m_cellStart[cell + 1]; });
    // Counts sit one slot late, so the running sum turns them into starts: counts 2, 0, 3 become
    // 0, 2, 2, 5, and an empty cell has equal start and end.
    for (size_t c = 0; c < cells; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_cellLines.resize(m_cellStart[cells]);
    std::vector<uint32_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    // Without this reset the second pass would take the first pass's marks for its own and skip
    // lines, such as the only line of a cell.
    std::fill(last.begin(), last.end(), std::numeric_limits<uint32_t>::max());
    for_each_cell([&](size_t cell, uint32_t i) { m_cellLines[fill[cell]++] = i; });
    m_seen.assign(m_lines.size(), 0);
    m_query = 0;
}

void polyline_grid::visit_cell(int64_t cx, int64_t cy, int32_t x, int32_t y, hit& best, uint32_t& best_order) const
{
    const size_t cell = size_t(cy * m_columns + cx);
    for (uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
        const uint32_t i = m_cellLines[k];
        if (m_seen[i] == m_query)
            continue;
        // The distance is to the whole polyline, not just its part in this cell, so one
        // measurement per query is enough.
        m_seen[i] = m_query;
        const int32_t d = polyline_distance(m_lines[i].points, x, y);
        // The first line in list order among the nearest.
        if (!best.line || d < best.distance || (d == best.distance && i < best_order)) {
            best = {&m_lines[i], d};
            best_order = i;
        }
    }
}

polyline_grid::hit polyline_grid::nearest(int32_t x, int32_t y) const
{
    hit best;
    if (m_lines.empty())
        return best;
    // Mark 0 means never measured. When the counter wraps round to 0, old marks could match new
    // query numbers, so all are wiped.
    if (++m_query == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_query = 1;
    }
    uint32_t best_order = 0;
    const int64_t cx = cell_of(x, m_originX, m_columns);
    const int64_t cy = cell_of(y, m_originY, m_rows);
    for (int64_t r = 0;; ++r) {
        const int64_t left = std::max<int64_t>(0, cx - r), right = std::min(m_columns - 1, cx + r);
        const int64_t bottom = std::max<int64_t>(0, cy - r), top = std::min(m_rows - 1, cy + r);
        // The ring of cells at distance r from the point's cell.
        if (cy - r >= 0)
            for (int64_t c = left; c <= right; ++c)
                visit_cell(c, cy - r, x, y, best, best_order);
        if (r > 0 && cy + r < m_rows)
            for (int64_t c = left; c <= right; ++c)
                visit_cell(c, cy + r, x, y, best, best_order);
        // The two rows above took the corners; the side columns cover only the rows between them,
        // which is none for r = 0.
        for (int64_t row = std::max(bottom, cy - r + 1); row <= std::min(top, cy + r - 1); ++row) {
            if (cx - r >= 0)
                visit_cell(cx - r, row, x, y, best, best_order);
            if (r > 0 && cx + r < m_columns)
                visit_cell(cx + r, row, x, y, best, best_order);
        }

        // Every unvisited cell lies beyond one of the square's open sides.
        int64_t bound = std::numeric_limits<int64_t>::max();
        // A line is listed in every cell its segments' bounds cover, so each segment of an unmet
        // line lies wholly past one open side, and the smallest gap is a lower limit on its
        // distance. With origin 0, cells of 10 and x = 23 in column 2, ring 0 leaves 7 to the
        // right and 3 to the left.
        bool more = false;
        if (cx + r < m_columns - 1) {
            more = true;
            bound = std::min(bound, m_originX + (cx + r + 1) * m_cellSize - x);
        }
        if (cx - r > 0) {
            more = true;
            bound = std::min(bound, int64_t(x) - (m_originX + (cx - r) * m_cellSize));
        }
        if (cy + r < m_rows - 1) {
            more = true;
            bound = std::min(bound, m_originY + (cy + r + 1) * m_cellSize - y);
        }
        if (cy - r > 0) {
            more = true;
            bound = std::min(bound, int64_t(y) - (m_originY + (cy - r) * m_cellSize));
        }
        if (!more)
            break;
        // A margin of two covers the truncation and the rounding of the
        // distances: a line beyond the bound cannot tie the one found.
        if (best.line && bound > int64_t(best.distance) + 2)
            break;
    }
    return best;
}

}  // namespace quill
