// Picking the street nearest to a click: the grid index against the plain
// walk over the seven lists, 1,000 random device points per iteration over a
// 1000 x 800 pixel view of generated streets (short city blocks of 2 to 5
// nodes in all seven layers), and the cost of building the index after a load.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "desk/display/map_geometry.h"
#include "desk/display/street_pick.h"

namespace quill {
namespace {

constexpr int view_width = 1000, view_height = 800;

struct scene {
    street_layers layers;
    detail_geometry geometry;
    geo_box box;
    std::vector<geo_point> clicks;  // map points of random device points

    explicit scene(int streets)
    {
        // The density of a city: the view's area grows with the street count.
        const int32_t side = int32_t(2000.0 * std::sqrt(double(streets)));
        box = {-77000000, 38900000 + side, -77000000 + side, 38900000};
        geometry.layout_screen({0, 0, view_width, view_height});
        geometry.fit(box);
        std::mt19937 random(42);
        std::uniform_int_distribution<int32_t> x(box.left, box.right), y(box.bottom, box.top);
        std::uniform_int_distribution<int> nodes(2, 5), layer(0, 6), step(-1500, 1500);
        tiger_street* tails[layer_count] = {};
        for (int i = 0; i < streets; ++i) {
            auto street = std::make_unique<tiger_street>();
            std::vector<geo_point> points{{x(random), y(random)}};
            for (int n = nodes(random); n > 1; --n)
                points.push_back({points.back().x + step(random), points.back().y + step(random)});
            street->nodes.assign(points.data(), points.size());
            street->compute_bounds();
            street->tlid = i;
            const int k = layer(random);
            tails[k] = layers[size_t(k)].insert_after(std::move(street), tails[k]);
        }
        std::uniform_int_distribution<int> dx(0, view_width - 1), dy(0, view_height - 1);
        for (int i = 0; i < 1000; ++i) {
            const int px = dx(random), py = dy(random);
            clicks.push_back({geometry.to_world_x(box, px), geometry.to_world_y(box, py)});
        }
    }
};

const scene& scene_of(int streets)
{
    static std::map<int, std::unique_ptr<scene>> scenes;
    auto& s = scenes[streets];
    if (!s)
        s = std::make_unique<scene>(streets);
    return *s;
}

void plain_pick(benchmark::State& state)
{
    const scene& s = scene_of(int(state.range(0)));
    for (auto _ : state)
        for (const geo_point& p : s.clicks)
            benchmark::DoNotOptimize(pick_street_plain(s.layers, p.x, p.y));
    state.SetItemsProcessed(state.iterations() * int64_t(s.clicks.size()));
}

void indexed_pick(benchmark::State& state)
{
    const scene& s = scene_of(int(state.range(0)));
    street_pick_index index;
    index.build(s.layers);
    // The same answers as the plain walk, or the figures mean nothing.
    for (const geo_point& p : s.clicks)
        if (index.pick(p.x, p.y).street != pick_street_plain(s.layers, p.x, p.y).street) {
            state.SkipWithError("the index picked another street");
            return;
        }
    for (auto _ : state)
        for (const geo_point& p : s.clicks)
            benchmark::DoNotOptimize(index.pick(p.x, p.y));
    state.SetItemsProcessed(state.iterations() * int64_t(s.clicks.size()));
}

void index_build(benchmark::State& state)
{
    const scene& s = scene_of(int(state.range(0)));
    street_pick_index index;
    for (auto _ : state) {
        index.build(s.layers);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(plain_pick)->Arg(5000)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(indexed_pick)->Arg(5000)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(index_build)->Arg(5000)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill
