// Label placement with the grid against the pairwise collision test.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "desk/display/label_placement.h"

namespace {

using namespace quill;

// A crowded map: labels of street-name size over a 2000 x 1500 window.
void fill(label_list& labels, int count)
{
    // Seeded anew on each call, so for a given count the grid and the pairwise test place the same
    // labels.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> x(0, 2000), y(0, 1500), len(30, 160), prio(0, 20000), layer(1, 8);
    for (int i = 0; i < count; ++i) {
        // Values 1 to 7 make a street label of that layer and 8 makes a place label, so about one
        // label in eight is a place.
        const int k = layer(random);
        if (k <= 7)
            labels.insert(make_street_label("s", x(random), y(random), (i % 4 == 0) ? 90 : 0, k, 14, len(random), 16));
        else
            labels.insert(make_point_label("p", prio(random), x(random), y(random), 0, label_kind_place, 16, len(random), 18));
    }
}

template <void (*place)(label_list&, const std::function<void(map_label&)>&)>
void run(benchmark::State& state)
{
    for (auto _ : state) {
        // Placing changes the labels, so each round fills a fresh list with the clock stopped.
        state.PauseTiming();
        label_list labels;
        fill(labels, int(state.range(0)));
        state.ResumeTiming();
        place(labels, nullptr);
        benchmark::DoNotOptimize(labels.count());
        state.PauseTiming();
        // Emptied while the clock is stopped; otherwise the list's destructor would free the
        // labels in timed code at the end of the round.
        labels.clear();
        state.ResumeTiming();
    }
}

void grid(benchmark::State& state) { run<place_labels>(state); }
void pairwise(benchmark::State& state) { run<place_labels_pairwise>(state); }
BENCHMARK(grid)->Arg(4000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(pairwise)->Arg(4000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
