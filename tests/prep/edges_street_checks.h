#pragma once
// Comparison of two imports' street layers, for the imports of one county
// in its two forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "desk/mapdata/street_layers.h"

namespace quill::test {

// What differs between the streets of two imports, layer by layer: name,
// state, county, TLID and nodes, each node within tolerance micro-degrees
// on either axis; at most a few lines per layer. Counts the nodes that are
// not exactly equal into moved.
inline std::string street_differences(const street_layers& got, const street_layers& want, int32_t tolerance,
                                      long& moved)
{
    std::string differences;
    moved = 0;
    for (size_t k = 0; k < got.size(); ++k) {
        const std::string layer = "layer " + std::to_string(k + 1) + ": ";
        if (got[k].count() != want[k].count())
            differences += layer + std::to_string(got[k].count()) + " streets, not " +
                           std::to_string(want[k].count()) + "\n";
        int shown = 0;
        const tiger_street* w = want[k].first();
        for (const tiger_street* g = got[k].first(); g && w && shown < 3;
             g = street_list::next_of(g), w = street_list::next_of(w)) {
            std::string what;
            if (std::string(g->name) != w->name)
                what += " name \"" + std::string(g->name) + "\", not \"" + w->name + "\"";
            if (g->state != w->state || g->county != w->county)
                what += " county " + std::to_string(g->state) + "/" + std::to_string(g->county) + ", not " +
                        std::to_string(w->state) + "/" + std::to_string(w->county);
            if (g->tlid != w->tlid)
                what += " TLID " + std::to_string(g->tlid) + ", not " + std::to_string(w->tlid);
            if (g->node_count() != w->node_count()) {
                what += " " + std::to_string(g->node_count()) + " nodes, not " + std::to_string(w->node_count());
            } else {
                for (int i = 0; i < g->node_count(); ++i) {
                    const geo_point a = g->nodes[size_t(i)], b = w->nodes[size_t(i)];
                    if (a == b)
                        continue;
                    ++moved;
                    if (std::abs(a.x - b.x) > tolerance || std::abs(a.y - b.y) > tolerance)
                        what += " node " + std::to_string(i) + " (" + std::to_string(a.x) + "," + std::to_string(a.y) +
                                "), not (" + std::to_string(b.x) + "," + std::to_string(b.y) + ")";
                }
            }
            if (!what.empty()) {
                differences += layer + "street of TLID " + std::to_string(w->tlid) + ":" + what + "\n";
                ++shown;
            }
        }
    }
    return differences;
}

inline long street_count(const street_layers& layers)
{
    long n = 0;
    for (const street_list& list : layers)
        n += list.count();
    return n;
}

}  // namespace quill::test
