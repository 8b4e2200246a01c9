/*
 * Runs the route search over small maps and compares the paths it leaves in a route_set, node by
 * node and in the order found. The maps are written out as street plans, generated as grids, or
 * read from layer files in a temporary folder. Start and target go to find_routes as references to
 * streets, together with the start's layer counted from 0. On the grids a second, plain search
 * supplies the expected routes. The later tests cover the work around a search: nearest nodes,
 * endpoint order, length and text, the leg box and the gathering of candidates.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/geo_distance.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/routes/route_search.h"
#include "mapdata/street_fixture.h"
#include "routes/literal_route_search.h"
#include "routes/street_grid.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::make_street;

// One street to put on a map. Tests find it again by its tlid after it was copied into a list, so
// the tlid has to be unique within a map.
struct street_plan {
    int layer;  // 1..7
    int tlid;
    const char* name;
    std::vector<geo_point> nodes;
};

// Layers count from 1 in a plan and from 0 in the lists: layer 4 goes to index 3, which is the 3
// passed as start layer below. Plans of one layer keep their order, and the ties in nearest_nodes
// depend on it.
void build(street_layers& lists, const std::vector<street_plan>& plans)
{
    for (const street_plan& s : plans)
        append_copy(lists[size_t(s.layer - 1)], make_street(11, 1, s.tlid, s.name, s.nodes));
}

// Answers the copy inside the lists, or null when no list has the tlid. The tests dereference the
// result at once, so they may ask only for streets they have built.
const tiger_street* street_with(const street_layers& lists, int tlid)
{
    for (const street_list& list : lists)
        for (const tiger_street& s : list)
            if (s.tlid == tlid)
                return &s;
    return nullptr;
}

// Path of a route as "name node" entries.
std::vector<std::string> path_of(const route& r)
{
    std::vector<std::string> out;
    for (const route_node& n : r.path)
        out.push_back(std::string(n.name()) + " " + std::to_string(n.node));
    return out;
}

// A square of four streets, 10000 micro-degrees a side:
//   Top (layer 3)    (0,10000) (10000,15000) (20000,10000)
//   Left (layer 4)   (0,0) (0,10000)
//   Bottom (layer 4) (0,0) (10000,0) (20000,0)
//   Right (layer 4)  (20000,0) (20000,10000)
const std::vector<street_plan> square = {
    {3, 3, "Top", {{0, 10000}, {10000, 15000}, {20000, 10000}}},
    {4, 1, "Bottom", {{0, 0}, {10000, 0}, {20000, 0}}},
    {4, 2, "Left", {{0, 0}, {0, 10000}}},
    {4, 4, "Right", {{20000, 0}, {20000, 10000}}},
};

// Two ways lead from Bottom 0 to Right 1: east along Bottom, or round by Left and Top. Streets
// join where their nodes have equal positions, so a turn puts the same corner into the path twice,
// as Bottom 2 and then as Right 0.
TEST(route_search, exhaustive_search_orders_routes_as_found_and_picks_first_shortest)
{
    street_layers candidates;
    build(candidates, square);
    route_set routes;
    test::scripted_interaction ui;
    const auto result = find_routes(routes, *street_with(candidates, 1), 0, 3, *street_with(candidates, 4), 1,
                                    candidates, false, ui);
    ASSERT_TRUE(result.found);
    const std::vector<std::string> around = {"Bottom 0", "Left 0", "Left 1", "Top 0",
                                             "Top 1",    "Top 2",  "Right 1"};
    const std::vector<std::string> direct = {"Bottom 0", "Bottom 1", "Bottom 2", "Right 0", "Right 1"};
    // The alternatives of the deeper steps come first, each search's own
    // route after them; the backward search finds the way round again.
    std::vector<std::vector<std::string>> paths;
    for (const route& r : routes.routes) {
        paths.push_back(path_of(r));
        // Steps are counted over the whole search and not per path, so the short and the long
        // routes carry the same number.
        EXPECT_EQ(r.step_count, 25);
    }
    EXPECT_EQ(paths, (std::vector<std::vector<std::string>>{around, around, direct, around, around}));
    // This compares addresses: best points to a route inside the set and must not be used after
    // the set is gone. The way round, found four times, is longer than the direct one.
    EXPECT_EQ(result.best, routes.routes.at(2));
    EXPECT_EQ(ui.progress_windows_opened, 1);
    EXPECT_FALSE(ui.progress_open);
    // After the search the set holds no pointers to the caller's candidate lists.
    for (const street_list* list : routes.candidates)
        EXPECT_EQ(list, nullptr);

    // One degree of latitude is 69.57 miles; the direct way is 0.03 degrees.
    EXPECT_NEAR(route_length(*result.best), 3 * 0.6957, 1e-3);
    // The text cuts the length to whole miles: 3 * 0.6957 is about 2.09 and prints as 2.
    EXPECT_EQ(route_text(*result.best), "Route Count=25 Length=2\r\n"
                                        "    Bottom 0\r\n    Bottom 1\r\n    Bottom 2\r\n    Right 0\r\n"
                                        "    Right 1\r\n");
    EXPECT_EQ(route_points(*result.best), (std::vector<geo_point>{
                                              {0, 0}, {10000, 0}, {20000, 0}, {20000, 0}, {20000, 10000}}));
}

TEST(route_search, likely_search_steps_onto_a_turn_past_its_entry_node)
{
    street_layers candidates;
    build(candidates, square);
    route_set routes;
    test::scripted_interaction ui;
    const auto result = find_routes(routes, *street_with(candidates, 1), 0, 3, *street_with(candidates, 4), 1,
                                    candidates, true, ui);
    ASSERT_TRUE(result.found);
    ASSERT_EQ(routes.count(), 1);
    // Right 0 lies at the same position as Bottom 2 and is left out here, where the exhaustive
    // search lists it. That makes four nodes instead of five, and one step for each.
    EXPECT_EQ(path_of(*result.best), (std::vector<std::string>{"Bottom 0", "Bottom 1", "Bottom 2", "Right 1"}));
    EXPECT_EQ(result.best->step_count, 4);
}

// One map with one search on it. Empty paths mean that the search must fail, and the checks on
// found and best follow from that too.
struct search_case {
    const char* what;
    std::vector<street_plan> streets;
    int start_tlid, start_node, target_tlid, target_node;
    bool likely;
    std::vector<std::vector<std::string>> paths;  // expected route set
};

TEST(route_search, cases)
{
    // Start at the far end of the first street from the goal: the likely
    // search must go away from it first, which it never does.
    const std::vector<street_plan> detour = {
        {4, 1, "Start", {{0, 0}, {10000, 0}, {20000, 0}}},
        {4, 2, "Side", {{0, 0}, {0, 10000}}},
        {4, 3, "Goal", {{0, 10000}, {30000, 10000}}},
    };
    // The two streets cross at (10000,0), where neither has a node. Only a shared node position
    // lets a search turn, so no route may come out.
    const std::vector<street_plan> overpass = {
        {4, 1, "Under", {{0, 0}, {20000, 0}}},
        {2, 2, "Over", {{10000, -10000}, {10000, 10000}}},
    };
    // A start that already is the target is reported twice, each time as a path of one node. In
    // the two rows before it the goal lies on one side of the start only, which gives a single
    // route. The start street of each row is in layer 4, to match the fixed start layer in the
    // call.
    const std::vector<search_case> cases = {
        {"same street, forward", {{4, 1, "Only", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}}}, 1, 1, 1, 3, false,
         {{"Only 1", "Only 2", "Only 3"}}},
        {"same street, backward", {{4, 1, "Only", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}}}, 1, 2, 1, 0, false,
         {{"Only 2", "Only 1", "Only 0"}}},
        {"start is the target", {{4, 1, "Only", {{0, 0}, {1, 0}}}}, 1, 1, 1, 1, false, {{"Only 1"}, {"Only 1"}}},
        {"crossing without a shared node", overpass, 1, 0, 2, 1, false, {}},
        {"crossing without a shared node, likely", overpass, 1, 0, 2, 1, true, {}},
        {"exhaustive goes round", detour, 1, 2, 3, 1, false,
         {{"Start 2", "Start 1", "Start 0", "Side 0", "Side 1", "Goal 0", "Goal 1"}}},
        {"likely turns at once and fails", detour, 1, 2, 3, 1, true, {}},
    };
    for (const search_case& c : cases) {
        SCOPED_TRACE(c.what);
        street_layers candidates;
        build(candidates, c.streets);
        route_set routes;
        test::scripted_interaction ui;
        const auto result = find_routes(routes, *street_with(candidates, c.start_tlid), c.start_node, 3,
                                        *street_with(candidates, c.target_tlid), c.target_node, candidates,
                                        c.likely, ui);
        std::vector<std::vector<std::string>> paths;
        for (const route& r : routes.routes)
            paths.push_back(path_of(r));
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(result.found, !c.paths.empty());
        EXPECT_EQ(result.best != nullptr, !c.paths.empty());
    }
}

TEST(route_search, without_candidates_only_the_start_street_is_followed)
{
    const tiger_street a = make_street(11, 1, 1, "A", {{0, 0}, {5, 0}, {9, 0}});
    const tiger_street b = make_street(11, 1, 2, "B", {{9, 0}, {9, 5}});
    street_layers none;
    test::scripted_interaction ui;
    route_set routes;
    EXPECT_TRUE(find_routes(routes, a, 0, 3, a, 2, none, false, ui).found);
    EXPECT_EQ(routes.count(), 1);
    route_set other;
    // B begins at (9,0), where A ends, but it is in no candidate list. Being the target is not
    // enough for the search to turn onto it.
    EXPECT_FALSE(find_routes(other, a, 0, 3, b, 1, none, false, ui).found);
    EXPECT_FALSE(find_routes(other, a, 0, 3, b, 1, none, true, ui).found);
}

TEST(route_search, progress_every_hundred_steps)
{
    std::vector<geo_point> nodes;
    for (int i = 0; i < 250; ++i)
        nodes.push_back({i * 10, 0});
    const tiger_street road = make_street(11, 1, 7, "Long Rd", nodes);
    street_layers none;
    test::scripted_interaction ui;
    route_set routes;
    ASSERT_TRUE(find_routes(routes, road, 0, 0, road, 249, none, false, ui).found);
    // The start node is step 1, so step 100 falls on node 99. The search ends at step 251, before
    // a third message is due.
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"100 Long Rd Node 99", "200 Long Rd Node 199"}));
    EXPECT_EQ(routes.routes.first()->step_count, 251);
}

TEST(route_search, long_paths_do_not_exhaust_the_stack)
{
    // A search that called itself once per node would nest 60000 calls deep on this road.
    std::vector<geo_point> nodes;
    for (int i = 0; i < 60000; ++i)
        nodes.push_back({i, 0});
    const tiger_street road = make_street(11, 1, 7, "Long Rd", nodes);
    street_layers none;
    test::scripted_interaction ui;
    for (bool likely : {false, true}) {
        route_set routes;
        ASSERT_TRUE(find_routes(routes, road, 0, 0, road, 59999, none, likely, ui).found);
        EXPECT_EQ(routes.routes.first()->path.count(), 60000);
    }
}

TEST(route_search, cancel_unwinds_and_keeps_completed_routes)
{
    street_layers candidates;
    build(candidates, square);
    const tiger_street& start = *street_with(candidates, 1);
    const tiger_street& target = *street_with(candidates, 4);
    // Cancel is seen at the 13th step, after the first way round was found.
    test::scripted_interaction ui;
    ui.cancel_after_polls = 13;
    route_set routes;
    const auto result = find_routes(routes, start, 0, 3, target, 1, candidates, false, ui);
    ASSERT_TRUE(result.found);
    ASSERT_EQ(routes.count(), 2);
    EXPECT_EQ(path_of(*routes.routes.at(0)).size(), 7u);  // round
    EXPECT_EQ(path_of(*routes.routes.at(1)).size(), 5u);  // direct
    EXPECT_EQ(routes.routes.first()->step_count, 16);     // the steps after the cancel answer at once

    test::recorded_progress cancelling;
    cancelling.polls_until_cancel = 13;
    // The plain search is cancelled at its 13th poll as well, so the two agree only if they poll
    // at the same steps.
    EXPECT_EQ(literal::summarize(routes),
              literal::find_routes_literally(start, 0, 3, target, 1, candidates, false, &cancelling));

    // Cancel at the very first step finds nothing.
    test::scripted_interaction at_once;
    at_once.cancel_after_polls = 1;
    route_set none;
    EXPECT_FALSE(find_routes(none, start, 0, 3, target, 1, candidates, false, at_once).found);
}

// The shared-path search against the plain copying one on generated grids.
TEST(route_search, same_routes_as_the_copying_search_on_grids)
{
    struct grid_case {
        int size;
        unsigned seed;
        int between_nodes;
    };
    // A size of 4 with 2 nodes between crossings makes 8 streets of 3 * 3 + 1 = 10 nodes each. A
    // new row needs a seed whose start and target are connected, or the last check of the loop
    // fails.
    const std::vector<grid_case> grids = {{2, 11, 0}, {2, 12, 2}, {3, 2, 1}, {3, 3, 0},
                                          {4, 4, 1}, {4, 5, 0}, {4, 13, 2}, {5, 31, 0}};
    for (const grid_case& g : grids) {
        for (bool likely : {false, true}) {
            SCOPED_TRACE(testing::Message() << "grid " << g.size << " seed " << g.seed << " likely " << likely);
            test::street_grid grid;
            test::make_street_grid(grid, g.size, g.seed, g.between_nodes);
            test::scripted_interaction ui;
            route_set routes;
            // Start and target point into grid.candidates, so the grid has to stay alive and
            // unchanged through both searches.
            find_routes(routes, *grid.start, grid.start_node, grid.start_layer, *grid.target, grid.target_node,
                        grid.candidates, likely, ui);
            const auto expected = literal::find_routes_literally(*grid.start, grid.start_node, grid.start_layer,
                                                                 *grid.target, grid.target_node, grid.candidates,
                                                                 likely);
            EXPECT_EQ(literal::summarize(routes), expected);
            // Two empty results are equal as well, so a grid without any route would otherwise
            // pass and prove nothing. The likely search may miss a route that exists and is
            // exempt.
            if (!likely) {
                EXPECT_FALSE(expected.empty());  // every grid of the table has routes
            }
        }
    }
}

TEST(route_search, nearest_nodes)
{
    const tiger_street s = make_street(11, 1, 1, "S", {{-10, 0}, {10, 0}, {0, 10}});
    const node_distance tie = nearest_node(s, 0, 0);  // three nodes at distance 100
    // Among equal distances the node with the lowest index wins.
    EXPECT_EQ(tie.index, 0);
    EXPECT_EQ(tie.distance, 100u);
    // Latitude comes first, so this is the point x=1, y=9. The squared distance to node 2 at
    // (0,10) is 1 + 1 = 2, against 162 to node 1.
    EXPECT_EQ(nearest_node(s, 9, 1).index, 2);
    // Far apart positions still give exact squares.
    const tiger_street far = make_street(11, 1, 2, "F", {{-179000000, -89000000}});
    // The sum is about 1.6e17, far beyond 32 bits. The cast on the first factor makes each product
    // a 64-bit one.
    EXPECT_EQ(nearest_node(far, 89000000, 179000000).distance,
              uint64_t(358000000) * 358000000 + uint64_t(178000000) * 178000000);
    EXPECT_EQ(nearest_node(tiger_street{}, 0, 0).index, -1);

    street_layers layers;
    EXPECT_FALSE(nearest_street_node(layers, 0, 0));
    build(layers, {{6, 1, "Late", {{0, 5}}}, {2, 2, "Early", {{5, 0}}}, {2, 3, "Second", {{0, -5}}},
                   {3, 4, "Near", {{100, 100}, {1, 1}}}});
    // The squared distance is 2 for the second node of Near and 25 for each of the other three
    // streets. The layer in the answer counts from 0, so 2 stands for layer 3.
    street_node hit = nearest_street_node(layers, 0, 0);
    EXPECT_EQ(hit.street->tlid, 4);
    EXPECT_EQ(hit.node, 1);
    EXPECT_EQ(hit.layer, 2);
    layers[2].clear();
    hit = nearest_street_node(layers, 0, 0);  // equal distances: layer 2 first, its list in order
    EXPECT_EQ(hit.street->tlid, 2);
    EXPECT_EQ(hit.layer, 1);
}

TEST(route_search, endpoints_ascend_by_distance_later_first_among_equals)
{
    // Inserting places an endpoint by its distance, ahead of those with an equal one, so the
    // distance must be set first. Entry 2 with distance 5 goes before entry 0, and entry 4 with
    // distance 3 before entry 1.
    typed_list<route_endpoint> endpoints;
    for (int entry = 0; entry < 5; ++entry) {
        auto e = std::make_unique<route_endpoint>();
        e->entry = entry;
        e->distance = std::vector<uint64_t>{5, 3, 5, 1, 3}[size_t(entry)];
        endpoints.insert(std::move(e));
    }
    std::vector<int> order;
    for (const route_endpoint& e : endpoints)
        order.push_back(e.entry);
    EXPECT_EQ(order, (std::vector<int>{3, 4, 1, 2, 0}));
}

TEST(route_search, route_length_and_text_of_short_paths)
{
    const tiger_street s = make_street(11, 1, 1, "", {{0, 0}, {0, 1000000}, {0, 1000000}});
    route r;
    r.step_count = 7;
    // A length needs two nodes; an empty path and a path of one node both give 0.
    EXPECT_EQ(route_length(r), 0.0f);
    r.path.insert(std::make_unique<route_node>(s, 0, 0));
    EXPECT_EQ(route_length(r), 0.0f);
    EXPECT_EQ(route_text(r), "Route Count=7 Length=0\r\n     0\r\n");
    r.path.insert(std::make_unique<route_node>(*r.path.first(), 1));
    r.path.insert(std::make_unique<route_node>(*r.path.first(), 2));  // same position: adds 0
    EXPECT_FLOAT_EQ(route_length(r), float(earth_radius_miles * 3.14159265358979 / 180));
    // One degree is about 69.57 miles, and the 69 shows that the text cuts the fraction off
    // instead of rounding.
    EXPECT_EQ(route_text(r), "Route Count=7 Length=69\r\n     0\r\n     1\r\n     2\r\n");
}

TEST(route_search, leg_box_widens_by_a_fortieth_toward_zero)
{
    // The corners may come in either order. The width is 79, and 79 / 40 gives 1, so west becomes
    // -1080 and east -999; the height of 400 adds 10 to the north and to the south.
    EXPECT_EQ(leg_box({-1000, 500}, {-1079, 100}), (geo_box{-1080, 510, -999, 90}));
    EXPECT_EQ(leg_box({5, 5}, {5, 5}), (geo_box{5, 5, 5, 5}));
}

// The map in memory dropped layer 5 by the cut-off; the connector is only in
// the layer file.
class candidates_from_files : public ::testing::Test {
protected:
    // West St ends at x=1000 and East St begins at x=2000; Trail alone joins them.
    void SetUp() override
    {
        start = make_street(11, 1, 10, "West St", {{0, 0}, {1000, 0}});
        target = make_street(11, 1, 20, "East St", {{2000, 0}, {3000, 0}});
        const std::vector<tiger_street> layer4 = {start, target};
        const std::vector<tiger_street> layer5 = {
            make_street(11, 1, 30, "Trail", {{1000, 0}, {1500, 100}, {2000, 0}}),
            make_street(11, 1, 31, "Outside View", {{1000, -500}, {1000, -900}}),
        };
        for (int layer : {1, 2, 3, 6, 7})
            test::write_streets(dir.file(layer_file_name(layer)), {});
        const auto offsets4 = test::write_streets(dir.file("TigerA4.binary"), layer4);
        const auto offsets5 = test::write_streets(dir.file("TigerA5.binary"), layer5);
        auto county = std::make_unique<county_index_entry>();
        county->state = 11;
        county->county = 1;
        county->min_x = 0;
        county->min_y = -900;
        county->max_x = 3000;
        county->max_y = 100;
        // These offsets are indexed by the layer number itself, unlike the lists in memory, where
        // layer 4 is index 3. They tell where the county's streets begin in each file.
        county->offsets[4] = offsets4[0];
        county->offsets[5] = offsets5[0];
        index.insert(std::move(county));
        append_copy(layers[3], start);
        append_copy(layers[3], target);
        // The box is given as west, north, east, south. Its southern edge at -100 shuts out
        // Outside View, which the leg searched below would include.
        files = {&index, dir.dir(), geo_box{-100, 200, 3100, -100}};
    }

    bool search(bool memory_only, bool likely)
    {
        street_layers candidates;
        test::scripted_interaction ui;
        gather_candidates(layers, files, {0, 0}, {3000, -1000}, candidates, memory_only, ui);
        // Only reading the files opens a progress window.
        EXPECT_EQ(ui.progress_windows_opened, memory_only ? 0 : 1);
        std::vector<int> tlids;
        for (const street_list& list : candidates)
            for (const tiger_street& s : list)
                tlids.push_back(s.tlid);
        const std::vector<int> expected = memory_only ? std::vector<int>{10, 20} : std::vector<int>{10, 20, 30};
        EXPECT_EQ(tlids, expected);
        route_set routes;
        // With files, the candidates hold streets read from disk, while start and target come from
        // the map in memory, so the target must be recognised in another copy. Only the flag is
        // returned, because the routes end with this function.
        return find_routes(routes, *layers[3].first(), 0, 3, *layers[3].last(), 1, candidates, likely, ui).found;
    }

    test::temp_dir dir;
    tiger_street start, target;
    county_list index;
    street_layers layers;
    candidate_files files;
};

TEST_F(candidates_from_files, reach_the_target_only_through_the_file_layer)
{
    EXPECT_FALSE(search(true, false));
    EXPECT_TRUE(search(false, false));
    EXPECT_TRUE(search(false, true));
}

TEST_F(candidates_from_files, nothing_is_read_without_a_matching_county)
{
    // The files setting holds the address of the index, so this change reaches it after SetUp. The
    // county now lies east of the leg, and the candidates stay empty although the map in memory
    // has two streets: in this mode they come from the files alone.
    index.first()->min_x = 50000;
    index.first()->max_x = 60000;
    street_layers candidates;
    test::scripted_interaction ui;
    gather_candidates(layers, files, {0, 0}, {3000, -1000}, candidates, false, ui);
    for (const street_list& list : candidates)
        EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace quill
