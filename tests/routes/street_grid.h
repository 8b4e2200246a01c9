#pragma once
// Generated street networks for the route search: n streets running east and
// n running north, crossing at shared nodes, with a few nodes between
// crossings. The seed picks each street's layer, the order of the candidate
// lists, which streets run backwards, and crossings that are overpasses
// (no shared node).
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "desk/mapdata/street_layers.h"

namespace quill::test {

struct street_grid {
    street_layers candidates;
    const tiger_street* start = nullptr;
    int start_node = 0;
    int start_layer = 0;
    const tiger_street* target = nullptr;
    int target_node = 0;
};

// spacing micro-degrees between crossings; between_nodes extra nodes per block.
inline void make_street_grid(street_grid& grid, int n, unsigned seed, int between_nodes = 1, int spacing = 2000)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> layer_of(1, 7), percent(0, 99);
    struct pending {
        int layer;
        tiger_street street;
    };
    std::vector<pending> streets;
    const int step = spacing / (between_nodes + 1);
    spacing = step * (between_nodes + 1);  // crossings on node positions
    for (int dir = 0; dir < 2; ++dir) {
        for (int i = 0; i < n; ++i) {
            pending p{layer_of(random), {}};
            tiger_street& s = p.street;
            s.tlid = 1000 + dir * 100 + i;
            s.set_name((dir == 0 ? "East " : "North ") + std::to_string(i));
            for (int k = 0; k <= (n - 1) * (between_nodes + 1); ++k) {
                geo_point pt = dir == 0 ? geo_point{k * step, i * spacing} : geo_point{i * spacing, k * step};
                // Some crossings of the north-running streets pass over.
                if (dir == 1 && k % (between_nodes + 1) == 0 && percent(random) < 15)
                    pt.x += 1;
                s.nodes.push_back(pt);
            }
            if (percent(random) < 30)
                s.nodes.reverse();
            s.compute_bounds();
            streets.push_back(std::move(p));
        }
    }
    std::shuffle(streets.begin(), streets.end(), random);
    for (int k = 0; k < layer_count; ++k)
        grid.candidates[size_t(k)].clear();
    std::vector<std::pair<const tiger_street*, int>> placed;
    for (const pending& p : streets)
        placed.push_back({append_copy(grid.candidates[size_t(p.layer - 1)], p.street), p.layer - 1});
    std::uniform_int_distribution<size_t> pick(0, placed.size() - 1);
    const auto& from = placed[pick(random)];
    const auto& to = placed[pick(random)];
    std::uniform_int_distribution<int> node_of(0, from.first->node_count() - 1);
    grid.start = from.first;
    grid.start_layer = from.second;
    grid.start_node = node_of(random);
    grid.target = to.first;
    grid.target_node = node_of(random);
}

}  // namespace quill::test
