#pragma once
// Picking the loaded street nearest to a map point: the distances, the plain
// walk over the seven lists, and a grid over the streets that answers the
// same pick without measuring every street.
#include <cstdint>
#include <vector>

#include "desk/mapdata/street_layers.h"

namespace quill {

constexpr int32_t no_street_distance = 2147483647;

// Distance in micro-degrees from (px, py) to the segment (x1, y1)-(x2, y2),
// computed in double precision and truncated (longitude and latitude weigh
// alike). Saturates at no_street_distance.
int32_t segment_distance(double px, double py, double x1, double y1, double x2, double y2);

// The smallest segment_distance to the street's polyline; no_street_distance
// for a street with fewer than two nodes.
int32_t street_distance(const tiger_street& street, int32_t x, int32_t y);

struct picked_street {
    const tiger_street* street = nullptr;  // null: nothing to pick
    int layer = 0;                         // 1..7
    int32_t distance = no_street_distance;
};

// Layers 1 to 7, each list in order: the street with the smallest distance;
// only a strictly smaller one replaces it, so ties go to the lower layer and
// the earlier street. Streets of fewer than two nodes are never picked.
picked_street pick_street_plain(const street_layers& layers, int32_t x, int32_t y);

// A uniform grid over the streets of seven lists. Each cell lists the
// streets with a segment whose bounds meet it. pick() visits rings of cells
// around the point until no unvisited cell can hold a nearer street, and
// answers exactly what pick_street_plain answers for the lists it was built
// from. It holds pointers into those lists: rebuild after they change.
class street_pick_index {
public:
    void build(const street_layers& layers);
    void clear();
    bool empty() const { return m_streets.empty(); }
    picked_street pick(int32_t x, int32_t y) const;

private:
    struct entry {
        const tiger_street* street;
        int layer;
    };
    int64_t cell_of(int64_t v, int64_t origin, int64_t count) const;
    // Streets of the cell in the order of the lists.
    void visit_cell(int64_t cx, int64_t cy, int32_t x, int32_t y, picked_street& best, uint32_t& best_order) const;

    std::vector<entry> m_streets;          // in list order: layer 1 first
    std::vector<uint32_t> m_cellStart;     // per cell, into m_cellStreets; one more at the end
    std::vector<uint32_t> m_cellStreets;   // indices into m_streets, ascending per cell
    mutable std::vector<uint32_t> m_seen;  // per street: the query that last measured it
    mutable uint32_t m_query = 0;
    int64_t m_originX = 0, m_originY = 0, m_cellSize = 1;
    int64_t m_columns = 0, m_rows = 0;
};

}  // namespace quill
