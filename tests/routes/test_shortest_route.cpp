/*
 * Checks the route search on generated street grids and on two hand-made streets. The shortest
 * search is held against the exhaustive one, which serves as the reference, so a fault common to
 * both would not show here. The search helper gives each run its own scripted user interface and
 * options, while the caller supplies the route set that is filled. Routes are compared as text
 * entries, so that a failed comparison prints readable nodes. The last tests bound the memory a
 * search may use and pin what it leaves behind when it stops early.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/text_format.h"
#include "desk/routes/route_search.h"
#include "routes/street_grid.h"
#include "support/scripted_interaction.h"

namespace quill {
namespace {

// A route as "tlid layer node" entries.
std::vector<std::string> entries_of(const route& r)
{
    std::vector<std::string> out;
    for (const route_node& n : r.path)
        out.push_back(format_text("%d %d %d", int(n.tlid()), int(n.layer), int(n.node)));
    return out;
}

route_search_result search(route_set& routes, const test::street_grid& grid, route_search_kind kind,
                           uint64_t budget = default_route_memory_budget())
{
    test::scripted_interaction ui;
    route_search_options options;
    options.kind = kind;
    options.memory_budget = budget;
    return find_routes(routes, *grid.start, grid.start_node, grid.start_layer, *grid.target, grid.target_node,
                       grid.candidates, options, ui);
}

// On every grid small enough for the exhaustive search, the shortest route
// is the best route of the exhaustive set: the same streets, nodes and
// length, and among equally short routes the one the set lists first.
TEST(shortest_route, is_the_best_route_of_the_exhaustive_set)
{
    // Each row runs the seeds 1 to seeds for one pair of size and between, which make_street_grid
    // takes with the seed between them.
    struct grid_sizes {
        int size, between;
        unsigned seeds;
    };
    const grid_sizes sizes[] = {{2, 0, 40}, {2, 2, 40}, {3, 0, 60}, {3, 1, 60}, {3, 2, 40},
                                {4, 0, 60}, {4, 1, 60}, {4, 2, 40}, {5, 0, 20}};
    // Counts the grids that really had a route, so that the test cannot pass by skipping them.
    int compared = 0;
    for (const grid_sizes& g : sizes) {
        for (unsigned seed = 1; seed <= g.seeds; ++seed) {
            SCOPED_TRACE(testing::Message() << "grid " << g.size << " between " << g.between << " seed " << seed);
            test::street_grid grid;
            test::make_street_grid(grid, g.size, seed, g.between);
            route_set every, one;
            const route_search_result all = search(every, grid, route_search_kind::exhaustive);
            const route_search_result shortest = search(one, grid, route_search_kind::shortest);
            // The reference must have run to its end: the best of a set cut short need not be the
            // shortest route.
            ASSERT_EQ(all.stop, route_search_stop::finished);
            ASSERT_EQ(shortest.found, all.found);
            // Both searches agree that there is no route, so there is no best route to look at.
            if (!all.found)
                continue;
            // The shortest search leaves a single route in its set, however many the exhaustive
            // one lists.
            ASSERT_EQ(one.count(), 1);
            EXPECT_EQ(route_length(*shortest.best), route_length(*all.best));
            EXPECT_EQ(entries_of(*shortest.best), entries_of(*all.best));
            ++compared;
        }
    }
    // The rows add up to 420 grids, so at most 19 of them may lack a route.
    EXPECT_GT(compared, 400);
}

TEST(shortest_route, start_on_the_target_node_is_a_route_of_one_node)
{
    test::street_grid grid;
    test::make_street_grid(grid, 3, 7, 1);
    // Start and target become the same node of the same street, so the route needs no step and has
    // length zero.
    grid.target = grid.start;
    grid.target_node = grid.start_node;
    route_set routes;
    const route_search_result r = search(routes, grid, route_search_kind::shortest);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.best->path.count(), 1);
    EXPECT_EQ(route_length(*r.best), 0.0f);
}

TEST(shortest_route, unreachable_target_and_tiny_budget_find_nothing)
{
    // Two streets that meet nowhere.
    tiger_street a, b;
    // The streets need different numbers, as a route entry names its street by tlid.
    a.tlid = 1;
    b.tlid = 2;
    a.nodes = {{0, 0}, {1000, 0}};
    b.nodes = {{0, 5000}, {1000, 5000}};
    street_layers candidates;
    append_copy(candidates[0], a);
    append_copy(candidates[0], b);
    test::scripted_interaction ui;
    route_search_options options;
    options.kind = route_search_kind::shortest;
    route_set routes;
    route_search_result r = find_routes(routes, a, 0, 0, b, 1, candidates, options, ui);
    EXPECT_FALSE(r.found);
    // Finding nothing is not an early stop: the search has looked everywhere and ends as finished.
    EXPECT_EQ(r.stop, route_search_stop::finished);

    // The target is now node 1 of the starting street itself, so a route plainly exists and only
    // the 64 bytes can keep it from being found.
    options.memory_budget = 64;
    r = find_routes(routes, a, 0, 0, a, 1, candidates, options, ui);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.stop, route_search_stop::memory_limit);
}

// A budget too small for every route stops the exhaustive search the way
// Cancel does: the routes found so far stay, all of them complete, and the
// stop says why.
TEST(route_search_budget, stops_at_the_budget_and_keeps_its_routes)
{
    test::street_grid grid;
    test::make_street_grid(grid, 5, 31, 0);
    route_set every;
    const route_search_result all = search(every, grid, route_search_kind::exhaustive);
    ASSERT_EQ(all.stop, route_search_stop::finished);
    // With more than 20 routes in the full set, the small budget has something to cut off.
    ASSERT_GT(every.count(), 20);
    std::vector<std::vector<std::string>> full;
    for (const route& r : every.routes)
        full.push_back(entries_of(r));

    route_set some;
    const route_search_result stopped = search(some, grid, route_search_kind::exhaustive, 64 * 1024);
    EXPECT_EQ(stopped.stop, route_search_stop::memory_limit);
    // An early stop and a found route go together: stop tells why the search ended, found whether
    // it has anything to show.
    ASSERT_TRUE(stopped.found);
    EXPECT_LT(some.count(), every.count());
    // A kept route must end on the target node and also occur in the full set, which rules out
    // half-built routes and invented ones.
    for (const route& r : some.routes) {
        const route_node* last = r.path.last();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->tlid(), grid.target->tlid);
        EXPECT_EQ(last->node, grid.target_node);
        EXPECT_NE(std::find(full.begin(), full.end(), entries_of(r)), full.end());
    }
    EXPECT_EQ(route_search_stop_text(stopped, some.count()),
              format_text("Route search stopped after %d routes: memory limit reached", some.count()));
    EXPECT_EQ(route_search_stop_text(all, every.count()), "");
}

TEST(route_search_budget, default_is_a_quarter_of_memory_at_most_four_gibibytes)
{
    const uint64_t budget = default_route_memory_budget();
    EXPECT_GT(budget, uint64_t(0));
    EXPECT_LE(budget, route_memory_cap);
    // Zero asks for the default; other values count in mebibytes, so 3 gives 3 << 20 = 3145728
    // bytes.
    EXPECT_EQ(route_memory_budget_for(0), budget);
    EXPECT_EQ(route_memory_budget_for(3), uint64_t(3) << 20);
}

}  // namespace
}  // namespace quill
