#pragma once
// The polyline nearest to a map point: the distances, and a uniform grid over
// polylines that answers the nearest one without measuring every polyline.
// Distances are in micro-degrees, longitude and latitude weighing alike.
#include <cstdint>
#include <span>
#include <vector>

#include "common/geo_types.h"

namespace quill {

constexpr int32_t no_polyline_distance = 2147483647;

// Distance from (px, py) to the segment (x1, y1)-(x2, y2), computed in
// double precision and truncated. Saturates at no_polyline_distance.
int32_t segment_distance(double px, double py, double x1, double y1, double x2, double y2);

// The smallest segment_distance to the polyline; no_polyline_distance for
// fewer than two points.
int32_t polyline_distance(std::span<const geo_point> points, int32_t x, int32_t y);

// Each cell lists the polylines with a segment whose bounds meet it.
// nearest() visits rings of cells around the point until no unvisited cell
// can hold a nearer polyline. It holds the spans it was built from: rebuild
// after their points change. One query at a time (it marks what it measured).
class polyline_grid {
public:
    struct polyline {
        std::span<const geo_point> points;
        uint32_t id = 0;
    };
    struct hit {
        const polyline* line = nullptr;  // null: the grid is empty
        int32_t distance = no_polyline_distance;
    };

    // Polylines of fewer than two points are left out.
    void build(std::vector<polyline> lines);
    void clear();
    bool empty() const { return m_lines.empty(); }

    // The polyline with the smallest polyline_distance; of those that tie,
    // the first in the list built from.
    hit nearest(int32_t x, int32_t y) const;

private:
    int64_t cell_of(int64_t v, int64_t origin, int64_t count) const;
    void visit_cell(int64_t cx, int64_t cy, int32_t x, int32_t y, hit& best, uint32_t& best_order) const;

    std::vector<polyline> m_lines;
    std::vector<uint32_t> m_cellStart;     // per cell, into m_cellLines; one more at the end
    std::vector<uint32_t> m_cellLines;     // indices into m_lines, ascending per cell
    mutable std::vector<uint32_t> m_seen;  // per line: the query that last measured it
    mutable uint32_t m_query = 0;
    int64_t m_originX = 0, m_originY = 0, m_cellSize = 1;
    int64_t m_columns = 0, m_rows = 0;
};

}  // namespace quill
