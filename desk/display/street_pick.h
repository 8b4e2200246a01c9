#pragma once
// Picking the loaded street nearest to a map point: the plain walk over the
// seven lists, and a grid over the streets that answers the same pick
// without measuring every street.
#include <cstdint>
#include <vector>

#include "common/polyline_grid.h"
#include "desk/mapdata/street_layers.h"

namespace quill {

constexpr int32_t no_street_distance = no_polyline_distance;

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

// The polyline grid over the streets of seven lists in list order, so that
// pick() answers exactly what pick_street_plain answers for the lists it was
// built from. It holds pointers into those lists: rebuild after they change.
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
    std::vector<entry> m_streets;  // by grid id: in list order, layer 1 first
    polyline_grid m_grid;
};

}  // namespace quill
