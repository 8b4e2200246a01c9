// The shortest-route search against Boost Graph Library's Dijkstra on the
// same street grid (our time includes building our graph from the
// candidate streets), and on the bundled map's leg from the White House to
// the Capitol. The path lengths are reported beside the times.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <unordered_map>
#include <vector>

#include "bench/silent_interaction.h"
#include "common/geo_distance.h"
#include "desk/document/doc_quilldesk.h"
#include "desk/routes/route_leg.h"
#include "desk/routes/route_search.h"

namespace {

using namespace quill;

// n streets running east and n running north, crossing at shared nodes,
// 1000 micro-degrees apart near Washington: n * n crossings, 2 n * n nodes.
struct street_grid {
    static constexpr int spacing = 1000;
    static constexpr int32_t x0 = -77100000, y0 = 38800000;
    street_layers candidates;
    const tiger_street* start = nullptr;  // East 0, from node 0
    const tiger_street* target = nullptr; // North n-1, to node n-1
    int n;
    explicit street_grid(int size) : n(size)
    {
        for (int dir = 0; dir < 2; ++dir) {
            for (int i = 0; i < n; ++i) {
                tiger_street s;
                s.tlid = 1 + dir * n + i;
                s.set_name(dir == 0 ? "East" : "North");
                for (int k = 0; k < n; ++k)
                    s.nodes.push_back(dir == 0 ? geo_point{x0 + k * spacing, y0 + i * spacing}
                                               : geo_point{x0 + i * spacing, y0 + k * spacing});
                s.compute_bounds();
                const tiger_street* placed = append_copy(candidates[size_t(dir == 0 ? 3 : 4)], s);
                if (dir == 0 && i == 0)
                    start = placed;
                if (dir == 1 && i == n - 1)
                    target = placed;
            }
        }
    }
};

void shortest_route_on_grid(benchmark::State& state)
{
    const street_grid grid(int(state.range(0)));
    bench::silent_interaction ui;
    route_search_options options;
    options.kind = route_search_kind::shortest;
    float length = 0;
    for (auto _ : state) {
        route_set routes;
        const route_search_result r =
            find_routes(routes, *grid.start, 0, 3, *grid.target, grid.n - 1, grid.candidates, options, ui);
        length = r.best ? route_length(*r.best) : -1;
        benchmark::DoNotOptimize(length);
    }
    state.counters["miles"] = double(length);
    state.counters["nodes"] = 2.0 * grid.n * grid.n;
}

// The same grid as Boost's adjacency list: one vertex per position, one
// edge per step along a street, weighted with the distance in miles.
using boost_graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                          boost::property<boost::edge_weight_t, double>>;

struct boost_grid {
    boost_graph graph;
    size_t start = 0, target = 0;
    explicit boost_grid(const street_grid& grid)
    {
        std::unordered_map<uint64_t, size_t> vertex_of;
        auto vertex = [&](const geo_point& p) {
            const uint64_t key = (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y);
            auto [it, added] = vertex_of.try_emplace(key, vertex_of.size());
            return it->second;
        };
        std::vector<std::pair<size_t, size_t>> edges;
        std::vector<double> weights;
        for (const street_list& list : grid.candidates)
            for (const tiger_street& s : list)
                for (size_t k = 1; k < s.nodes.size(); ++k) {
                    const geo_point a = s.nodes[k - 1], b = s.nodes[k];
                    edges.push_back({vertex(a), vertex(b)});
                    weights.push_back(distance_miles(a.y, a.x, b.y, b.x));
                }
        graph = boost_graph(edges.begin(), edges.end(), weights.begin(), vertex_of.size());
        start = vertex(grid.start->nodes[0]);
        target = vertex(grid.target->nodes[size_t(grid.n - 1)]);
    }
};

void boost_dijkstra_on_grid(benchmark::State& state)
{
    const street_grid grid(int(state.range(0)));
    const boost_grid g(grid);
    std::vector<double> distance(boost::num_vertices(g.graph));
    std::vector<size_t> predecessor(boost::num_vertices(g.graph));
    for (auto _ : state) {
        boost::dijkstra_shortest_paths(g.graph, g.start,
                                       boost::predecessor_map(predecessor.data()).distance_map(distance.data()));
        benchmark::DoNotOptimize(distance[g.target]);
    }
    state.counters["miles"] = distance[g.target];
    state.counters["nodes"] = double(boost::num_vertices(g.graph));
}

// Boost's time with its graph built from the streets as well.
void boost_dijkstra_with_graph_on_grid(benchmark::State& state)
{
    const street_grid grid(int(state.range(0)));
    for (auto _ : state) {
        const boost_grid g(grid);
        std::vector<double> distance(boost::num_vertices(g.graph));
        std::vector<size_t> predecessor(boost::num_vertices(g.graph));
        boost::dijkstra_shortest_paths(g.graph, g.start,
                                       boost::predecessor_map(predecessor.data()).distance_map(distance.data()));
        benchmark::DoNotOptimize(distance[g.target]);
    }
}

// The README's leg, loaded, snapped and gathered as quillprep route does
// it; only the search is timed.
void shortest_route_white_house_to_capitol(benchmark::State& state)
{
    quill_settings settings;
    memory_settings_store store;
    bench::silent_interaction ui;
    doc_quilldesk document(settings, store, ui);
    document.open_county_index();
    breadcrumb leg_start(0, 38897700, -77036500), leg_end(0, 38889900, -77009100);
    const int32_t dx = (leg_end.lon - leg_start.lon) / 4, dy = (leg_start.lat - leg_end.lat) / 4;
    document.load_view({leg_start.lon - dx, leg_start.lat + dy, leg_end.lon + dx, leg_end.lat - dy}, nullptr);
    const snapped_leg leg = snap_leg(document.layers, leg_start, leg_end);
    if (!leg) {
        state.SkipWithError("the bundled map is missing");
        return;
    }
    const street_node& start = leg.start;
    const street_node& end = leg.end;
    street_layers candidates;
    document.gather_candidates({leg_start.lon, leg_start.lat}, {leg_end.lon, leg_end.lat}, candidates, true);
    route_search_options options;
    options.kind = route_search_kind::shortest;
    float length = 0;
    for (auto _ : state) {
        route_set routes;
        const route_search_result r = find_routes(routes, *start.street, start.node, start.layer, *end.street,
                                                  end.node, candidates, options, ui);
        length = r.best ? route_length(*r.best) : -1;
    }
    state.counters["miles"] = double(length);
}

}  // namespace

BENCHMARK(shortest_route_on_grid)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(boost_dijkstra_on_grid)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(boost_dijkstra_with_graph_on_grid)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(shortest_route_white_house_to_capitol)->Unit(benchmark::kMillisecond);
