// The route search on one shared path against the plain search that copies
// the whole route at every branch, on generated street grids: steps per
// second and the peak of heap bytes held during one search.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "desk/routes/route_search.h"
#include "tests/routes/literal_route_search.h"
#include "tests/routes/street_grid.h"
#include "bench/silent_interaction.h"

namespace {

// Process-wide totals of the bytes live now and their high-water mark. They are atomic because the
// replaced operators below may run on any thread.
std::atomic<long long> heap_now{0};
std::atomic<long long> heap_peak{0};

// Counts the block's usable size, which may exceed the request. counted_free asks for the same
// figure, so each block adds and subtracts equally.
void* counted_alloc(std::size_t size)
{
    // malloc(0) may return null, which would be mistaken for exhaustion; operator new must return
    // a non-null pointer even for size 0.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const long long now = heap_now += (long long)malloc_usable_size(p);
    long long peak = heap_peak.load();
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has recorded one at least as high.
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void counted_free(void* p)
{
    if (!p)
        return;
    // The size has to be read before the block is freed.
    heap_now -= (long long)malloc_usable_size(p);
    std::free(p);
}

}  // namespace

// The array, plain and sized forms are replaced together so that both sides of the count match;
// the sized deletes can ignore their size argument.
void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }

namespace {

using namespace quill;

using silent_interaction = quill::bench::silent_interaction;

// Grid size -> a seed whose start and target are joined by several routes.
unsigned seed_for(int size)
{
    switch (size) {
    case 4: return 4;
    case 5: return 31;
    default: return 1;
    }
}

// The search fills steps and routes and leaves peak at 0; run_search sets it afterwards.
struct measured {
    long steps = 0;
    size_t routes = 0;
    long long peak = 0;
};

template <class Search>
void run_search(benchmark::State& state, Search search)
{
    measured m;
    for (auto _ : state) {
        // Subtracting the bytes already held leaves the grid out: a base of 10 MB and a high-water
        // mark of 14 MB report 4 MB. The mark survives the release of the routes inside search().
        const long long base = heap_now.load();
        heap_peak = base;
        m = search();
        m.peak = heap_peak.load() - base;
    }
    // The counter holds the steps of one search; this flag multiplies them by the iterations and
    // divides by the time.
    state.counters["steps/s"] = benchmark::Counter(double(m.steps), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["routes"] = double(m.routes);
    state.counters["peak_bytes"] = double(m.peak);
}

void exhaustive_shared(benchmark::State& state)
{
    test::street_grid grid;
    test::make_street_grid(grid, int(state.range(0)), seed_for(int(state.range(0))), 1);
    silent_interaction ui;
    run_search(state, [&] {
        route_set routes;
        find_routes(routes, *grid.start, grid.start_node, grid.start_layer, *grid.target, grid.target_node,
                    grid.candidates, false, ui);
        // The step count is read from the first route, so a search that finds none reports 0
        // steps.
        return measured{routes.empty() ? 0 : routes.routes.first()->step_count, size_t(routes.count()), 0};
    });
}

void exhaustive_copying(benchmark::State& state)
{
    // Same size and seed as exhaustive_shared, so both searches walk the same grid.
    test::street_grid grid;
    test::make_street_grid(grid, int(state.range(0)), seed_for(int(state.range(0))), 1);
    run_search(state, [&] {
        const auto routes = literal::find_routes_literally(*grid.start, grid.start_node, grid.start_layer,
                                                           *grid.target, grid.target_node, grid.candidates, false);
        return measured{routes.empty() ? 0 : routes.front().step_count, routes.size(), 0};
    });
}

// A leg of 2,000 candidate streets (1,000 each way, 1,000 nodes each); the
// likely search goes 40 blocks east and 40 north from a corner.
struct large_leg {
    street_layers candidates;
    const tiger_street* start = nullptr;
    const tiger_street* target = nullptr;
    large_leg()
    {
        constexpr int n = 1000, spacing = 1000;
        for (int dir = 0; dir < 2; ++dir) {
            for (int i = 0; i < n; ++i) {
                tiger_street s;
                s.tlid = 100000 + dir * n + i;
                s.set_name(dir == 0 ? "East" : "North");
                // East i has node k at (k * 1000, i * 1000) and North i at (i * 1000, k * 1000),
                // so East 0 and North 40 meet at (40000, 0).
                for (int k = 0; k < n; ++k)
                    s.nodes.push_back(dir == 0 ? geo_point{k * spacing, i * spacing} : geo_point{i * spacing, k * spacing});
                s.compute_bounds();
                // start and target must point at the copy in the list, since s dies with each
                // pass.
                tiger_street* placed = append_copy(candidates[size_t(dir == 0 ? 3 : 2)], s);
                if (dir == 0 && i == 0)
                    start = placed;
                if (dir == 1 && i == 40)
                    target = placed;
            }
        }
    }
};

void likely_shared(benchmark::State& state)
{
    large_leg leg;
    silent_interaction ui;
    run_search(state, [&] {
        route_set routes;
        // From node 0 of East 0, in layer 3, to node 40 of North 40: (0, 0) to (40000, 40000).
        find_routes(routes, *leg.start, 0, 3, *leg.target, 40, leg.candidates, true, ui);
        return measured{routes.empty() ? 0 : routes.routes.first()->step_count, size_t(routes.count()), 0};
    });
}

void likely_copying(benchmark::State& state)
{
    large_leg leg;
    run_search(state, [&] {
        const auto routes = literal::find_routes_literally(*leg.start, 0, 3, *leg.target, 40, leg.candidates, true);
        return measured{routes.empty() ? 0 : routes.front().step_count, routes.size(), 0};
    });
}

}  // namespace

BENCHMARK(exhaustive_shared)->DenseRange(4, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(exhaustive_copying)->DenseRange(4, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(likely_shared)->Unit(benchmark::kMillisecond);
// One fixed iteration keeps the library from repeating the search to fill its minimum time.
BENCHMARK(likely_copying)->Unit(benchmark::kMillisecond)->Iterations(1);
