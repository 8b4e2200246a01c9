/*
 * Finds the street nearest to a point in two ways, both passing over streets of fewer than two
 * nodes: a walk that measures the others one by one, and a grid built beforehand whose hit is
 * turned back into a street and layer through m_streets.
 */
#include "desk/display/street_pick.h"

namespace quill {

int32_t street_distance(const tiger_street& street, int32_t x, int32_t y)
{
    return polyline_distance(street.nodes, x, y);
}

picked_street pick_street_plain(const street_layers& layers, int32_t x, int32_t y)
{
    picked_street best;
    for (int k = first_layer; k <= last_layer; ++k)
        for (const tiger_street& street : layers[size_t(k - 1)]) {
            if (street.nodes.size() < 2)
                continue;
            const int32_t d = street_distance(street, x, y);
            if (!best.street || d < best.distance)
                best = {&street, k, d};
        }
    return best;
}

void street_pick_index::clear()
{
    m_streets.clear();
    m_grid.clear();
}

void street_pick_index::build(const street_layers& layers)
{
    clear();
    std::vector<polyline_grid::polyline> lines;
    for (int k = first_layer; k <= last_layer; ++k)
        for (const tiger_street& street : layers[size_t(k - 1)]) {
            if (street.nodes.size() < 2)
                continue;
            // The id is the index that the next push fills, so skipped streets leave no gap and
            // pick() can index m_streets with it directly.
            lines.push_back({street.nodes, uint32_t(m_streets.size())});
            m_streets.push_back({&street, k});
        }
    m_grid.build(std::move(lines));
}

picked_street street_pick_index::pick(int32_t x, int32_t y) const
{
    const polyline_grid::hit hit = m_grid.nearest(x, y);
    if (!hit.line)
        return {};
    const entry& e = m_streets[hit.line->id];
    return {e.street, e.layer, hit.distance};
}

}  // namespace quill
