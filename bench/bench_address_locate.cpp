// The address at the mouse's position over the bundled map's District of
// Columbia: address_locator at 1,000 random points of the District's box,
// one point per iteration, beside the street pick over every street of the
// District loaded in view at the same points, and the locator's build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "bench/silent_interaction.h"
#include "desk/address/address_file.h"
#include "desk/address/address_locator.h"
#include "desk/display/street_pick.h"
#include "desk/document/doc_quilldesk.h"

namespace {

using namespace quill;

// Three benchmarks share one fixture, built on first use: it reads the address file, finds the box
// around the chains of state 11 and draws 1,000 points inside it. Each benchmark first looks at
// the fixture's error text and skips when there is one. The locator and the street pick then walk
// the same points in the same order, so their times per iteration can be compared, while the third
// benchmark times the making of a locator.
const std::string map_dir = std::string(QUILL_SOURCE_DIR) + "/data/Map Data/";

struct dc_fixture {
    address_table table;
    // The sides run left, top, right, bottom and start inside out, so the first point replaces all
    // four. If left is still greater than right after the scan, no point was seen.
    geo_box box{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
    std::vector<geo_point> points;
    // Empty when the fixture is usable. A failed one has no points, and the modulo by their number
    // would then divide by zero, so this is tested first.
    std::string why;

    dc_fixture()
    {
        if (!read_address_file(map_dir + address_file_name, table, why))
            return;
        for (const address_chain& c : table.chains())
            if (c.state == 11)
                for (const geo_point& p : table.points(c)) {
                    box.left = std::min(box.left, p.x);
                    box.right = std::max(box.right, p.x);
                    box.bottom = std::min(box.bottom, p.y);
                    box.top = std::max(box.top, p.y);
                }
        if (box.left > box.right) {
            why = "no chain of the District in " + map_dir;
            return;
        }
        // The fixed seed gives the same points on every run with the same standard library. Both
        // distributions include their end values and need low <= high, which the check above has
        // ensured.
        std::mt19937 random(1598);
        std::uniform_int_distribution<int32_t> x(box.left, box.right), y(box.bottom, box.top);
        for (int i = 0; i < 1000; ++i)
            points.push_back({x(random), y(random)});
    }
};

const dc_fixture& fixture()
{
    static const dc_fixture f;
    return f;
}

void address_locate(benchmark::State& state)
{
    const dc_fixture& f = fixture();
    if (!f.why.empty()) {
        state.SkipWithError(f.why.c_str());
        return;
    }
    const address_locator locator(f.table);
    located_address out;
    size_t i = 0;
    for (auto _ : state) {
        // The index wraps, so iteration 1,000 takes point 0 again. A single point without an
        // address ends the benchmark with an error instead of a time.
        if (!locator.locate(f.points[i++ % f.points.size()], out)) {
            state.SkipWithError("nothing located");
            return;
        }
        benchmark::DoNotOptimize(out.text.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void street_pick_in_view(benchmark::State& state)
{
    const dc_fixture& f = fixture();
    if (!f.why.empty()) {
        state.SkipWithError(f.why.c_str());
        return;
    }
    // The whole District in view, every street of it loaded.
    quill_settings settings;
    settings.tiger_dir = settings.data_dir = map_dir;
    settings.display_cutoff = INT32_MAX;
    memory_settings_store store;
    quill::bench::silent_interaction user;
    doc_quilldesk doc(settings, store, user);
    doc.open_county_index();
    doc.load_view(f.box, nullptr);
    // Trouble while loading shows up as a message to the silent user, so any count but zero means
    // the pick would run over an incomplete set of streets.
    if (user.messages != 0) {
        state.SkipWithError("the District's streets could not be loaded");
        return;
    }
    // The index is built once from the loaded layers, before the loop, so only the picks are
    // timed.
    street_pick_index index;
    index.build(doc.layers);
    size_t streets = 0;
    for (const street_list& list : doc.layers)
        streets += size_t(list.count());
    size_t i = 0;
    for (auto _ : state) {
        const geo_point& p = f.points[i++ % f.points.size()];
        benchmark::DoNotOptimize(index.pick(p.x, p.y));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["streets"] = double(streets);
}

void address_locator_build(benchmark::State& state)
{
    const dc_fixture& f = fixture();
    if (!f.why.empty()) {
        state.SkipWithError(f.why.c_str());
        return;
    }
    for (auto _ : state) {
        // The locator goes out of scope at the end of each pass, so its destruction is part of the
        // measured time.
        const address_locator locator(f.table);
        benchmark::DoNotOptimize(&locator);
    }
    state.counters["chains"] = double(f.table.chain_count());
}

BENCHMARK(address_locate)->Unit(benchmark::kMicrosecond);
BENCHMARK(street_pick_in_view)->Unit(benchmark::kMicrosecond);
BENCHMARK(address_locator_build)->Unit(benchmark::kMillisecond);

}  // namespace
