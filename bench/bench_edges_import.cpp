// The import of a county's EDGES shapefile against the floor of any reader
// through GDAL: opening the file and taking every field and point of every
// feature. And the heap the read holds per edge until the chains are joined.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "desk/prep/edges_input.h"
#include "desk/prep/tiger_import.h"
#include "tests/prep/edges_shapefile.h"
#include "bench/silent_interaction.h"

namespace {

using namespace quill;

const std::string perquimans =
    std::string(QUILL_SOURCE_DIR) + "/../shared/data/tiger-edges/37143/tl_2020_37143_edges.shp";

bool have_county(benchmark::State& state)
{
    if (std::filesystem::exists(perquimans))
        return true;
    state.SkipWithError("no ../shared/data/tiger-edges/37143");
    return false;
}

void BM_ogr_floor(benchmark::State& state)
{
    if (!have_county(state))
        return;
    for (auto _ : state) {
        const test::gdal_dataset_ptr dataset = test::open_vector_file(perquimans);
        if (!dataset)
            return state.SkipWithError("GDAL cannot open the county");
        OGRLayer* layer = dataset->GetLayer(0);
        const int fields = layer->GetLayerDefn()->GetFieldCount();
        size_t bytes = 0;
        double sum = 0;
        for (auto& feature : *layer) {
            for (int k = 0; k < fields; ++k)
                bytes += std::strlen(feature->GetFieldAsString(k));
            if (const OGRGeometry* geometry = feature->GetGeometryRef()) {
                const OGRLineString* line = geometry->toLineString();
                for (int k = 0; k < line->getNumPoints(); ++k)
                    sum += line->getX(k) + line->getY(k);
            }
        }
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_edges_prepare_county(benchmark::State& state)
{
    if (!have_county(state))
        return;
    bench::silent_interaction ui;
    for (auto _ : state) {
        street_layers layers;
        std::string report;
        encoded_layers out;
        if (!prepare_county(perquimans, layers, report, ui, nullptr, out))
            return state.SkipWithError("the county cannot be imported");
        benchmark::DoNotOptimize(out);
    }
}

// The read alone: the edges into a store, their inner points held for the
// joining. heap_per_edge: the bytes the heap holds after it, per edge.
void BM_edges_read(benchmark::State& state)
{
    if (!have_county(state))
        return;
    bench::silent_interaction ui;
    auto read = [&ui](chain_store& store, edges_input& edges) {
        std::string why, report;
        auto progress = ui.open_progress(false);
        return edges.open(perquimans, why) && edges.read_chains(store, report, ui, *progress);
    };
    {
        // GDAL's drivers and the system's tables are set up once, not per county.
        const auto store = make_indexed_chain_store();
        edges_input edges;
        read(*store, edges);
    }
    double held = 0;
    {
        const size_t before = mallinfo2().uordblks;
        const auto store = make_indexed_chain_store();
        edges_input edges;
        if (!read(*store, edges))
            return state.SkipWithError("the county cannot be read");
        held = double(mallinfo2().uordblks - before);
    }
    for (auto _ : state) {
        const auto store = make_indexed_chain_store();
        edges_input edges;
        if (!read(*store, edges))
            return state.SkipWithError("the county cannot be read");
    }
    state.counters["heap_per_edge"] = held / double(test::open_vector_file(perquimans)->GetLayer(0)->GetFeatureCount());
}

BENCHMARK(BM_ogr_floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_edges_read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_edges_prepare_county)->Unit(benchmark::kMillisecond);

}  // namespace
