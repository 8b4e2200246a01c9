// The route search over a county imported from its EDGES shapefile: the
// imported roads meet where their edges meet, so a route from one road to
// another that crosses it follows the two.
#include <gtest/gtest.h>

#include "desk/routes/route_leg.h"
#include "desk/routes/route_search.h"
#include "prep/perquimans_map.h"

namespace quill {
namespace {

const tiger_street* street_named(const street_layers& layers, const std::string& name, int& layer)
{
    for (size_t k = 0; k < layers.size(); ++k)
        for (const tiger_street& s : layers[k])
            if (name == s.name) {
                layer = int(k);
                return &s;
            }
    return nullptr;
}

TEST(edges_route, a_route_from_one_road_to_a_road_it_meets_follows_the_two)
{
    if (!test::have_perquimans())
        GTEST_SKIP() << "no " << test::perquimans_edges;
    test::temp_dir dir;
    street_layers layers;
    ASSERT_NO_FATAL_FAILURE(test::write_perquimans_map(dir, layers));

    // Where Hickory Cross Rd meets Sandy Cross Rd.
    int from_layer = 0, to_layer = 0, meet_from = -1, meet_to = -1;
    const tiger_street* from = nullptr;
    const tiger_street* to = street_named(layers, "Sandy Cross", to_layer);
    ASSERT_NE(to, nullptr);
    for (size_t k = 0; k < layers.size() && meet_from < 0; ++k)
        for (const tiger_street& s : layers[k]) {
            if (std::string(s.name) != "Hickory Cross")
                continue;
            for (int i = 0; i < s.node_count() && meet_from < 0; ++i)
                if ((meet_to = s.node_index_in(i, *to)) >= 0) {
                    from = &s;
                    from_layer = int(k);
                    meet_from = i;
                }
            if (meet_from >= 0)
                break;
        }
    ASSERT_NE(from, nullptr) << "Hickory Cross does not meet Sandy Cross";
    // From the far end of Hickory Cross to the next node of Sandy Cross.
    const int start_node = meet_from < from->node_count() / 2 ? from->node_count() - 1 : 0;
    const int end_node = meet_to + 1 < to->node_count() ? meet_to + 1 : meet_to - 1;
    ASSERT_NE(start_node, meet_from);
    const geo_point start = from->nodes[size_t(start_node)], end = to->nodes[size_t(end_node)];

    // As the route dialog sets the leg up and searches it.
    breadcrumb leg_start(0, start.y, start.x), leg_end(0, end.y, end.x);
    const snapped_leg snapped = snap_leg(layers, leg_start, leg_end);
    ASSERT_TRUE(snapped);
    EXPECT_EQ(snapped.start.street->tlid, from->tlid);
    EXPECT_EQ(snapped.end.street->tlid, to->tlid);
    street_layers candidates;
    test::scripted_interaction ui;
    gather_candidates(layers, {}, {leg_start.lon, leg_start.lat}, {leg_end.lon, leg_end.lat}, candidates, true, ui);
    route_set routes;
    route_search_options options;
    options.kind = route_search_kind::shortest;
    const route_search_result result = find_routes(routes, *snapped.start.street, snapped.start.node,
                                                   snapped.start.layer, *snapped.end.street, snapped.end.node,
                                                   candidates, options, ui);
    ASSERT_TRUE(result.found);
    EXPECT_EQ(snapped.start.layer, from_layer);
    EXPECT_EQ(snapped.end.layer, to_layer);

    // Along Hickory Cross node by node to the crossing, then onto Sandy Cross.
    std::vector<std::pair<std::string, int>> path;
    for (const route_node& n : result.best->path)
        path.emplace_back(n.name(), n.node);
    ASSERT_GE(path.size(), 3u);
    const int step = start_node < meet_from ? 1 : -1;
    size_t i = 0;
    for (int node = start_node; node != meet_from + step; node += step, ++i) {
        ASSERT_LT(i, path.size());
        EXPECT_EQ(path[i], std::pair(std::string("Hickory Cross"), node));
    }
    ASSERT_LT(i, path.size());
    EXPECT_EQ(path.back(), std::pair(std::string("Sandy Cross"), end_node));
    for (; i < path.size(); ++i)
        EXPECT_EQ(path[i].first, "Sandy Cross");
    EXPECT_NE(route_text(*result.best).find("    Sandy Cross " + std::to_string(end_node)), std::string::npos);
}

}  // namespace
}  // namespace quill
