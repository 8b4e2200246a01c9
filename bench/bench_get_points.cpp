// Get Points on the bundled places list (16,663 places of every state)
// against an index of every county of the bundled county boundaries: the
// reading, the county lookups and the writing of Points.binary.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/silent_interaction.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/place_point.h"
#include "desk/prep/boundary_processing.h"
#include "desk/prep/fixed_columns.h"
#include "desk/prep/place_processing.h"
#include "desk/prep/text_line_reader.h"

namespace {

using namespace quill;

const std::string sources = std::string(QUILL_SOURCE_DIR) + "/data/";

// One entry per county of the area file, its box from the boundary lines.
const county_list& every_county()
{
    static county_list index;
    if (!index.empty())
        return index;
    text_line_reader areas;
    areas.open(sources + "county.are");
    std::string_view line;
    while (areas.read_line(line, 132) && line.size() >= 90) {
        const long code = long(column_number(line, 24, 33));
        const int32_t state = int32_t(code / 1000), county = int32_t(code % 1000);
        if (!find_county(index, state, county)) {
            auto entry = std::make_unique<county_index_entry>();
            entry->state = state;
            entry->county = county;
            index.insert_after(std::move(entry), index.last());
        }
    }
    bench::silent_interaction ui;
    process_county_boundaries(sources + "county.are", sources + "county.geo", index, ui);
    return index;
}

void BM_get_points(benchmark::State& state)
{
    const county_list& index = every_county();
    const std::string out = (std::filesystem::temp_directory_path() / "quill-bench-Points.binary").string();
    for (auto _ : state) {
        bench::silent_interaction ui;
        if (!process_points(sources + places_list_file_name, out, index, ui))
            state.SkipWithError("Get Points failed");
    }
    state.counters["counties"] = double(index.count());
    state.counters["places"] = double(std::filesystem::file_size(out) / place_record_size);
    std::filesystem::remove(out);
}
BENCHMARK(BM_get_points)->Unit(benchmark::kMillisecond);

}  // namespace
