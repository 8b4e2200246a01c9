// Loading the view of a map document over a synthetic map of 300 counties
// and about 500,000 streets: one small box inside a dense county and one box
// over the whole state, each with the default cut-off, beside a plain
// sequential decode of every street of the map.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/binary_file.h"
#include "desk/document/doc_quilldesk.h"
#include "desk/mapdata/layer_reader.h"
#include "bench/silent_interaction.h"

namespace {

using namespace quill;

// Builds a synthetic map on disk once and times two ways of reading it back. map_fixture writes
// one file per layer plus an in-memory county index whose offsets tell where each county's streets
// begin in each file. run_load_view() gives a document a copy of that index and the folder's path,
// then loads one box again and again, while plain_decode_whole_map() reads the same files from end
// to end with no index. All the benchmarks share the map through fixture(), which they call before
// their timed loops, so generating it is not measured.
constexpr int columns = 20, rows = 15;       // 300 counties of state 19
constexpr int32_t county_size = 100000;      // 0.1 degree
constexpr int32_t west = -96000000, south = 40500000;
// Streets per county and layer: few highways, many local roads.
constexpr int per_layer[layer_count] = {10, 10, 60, 1500, 30, 30, 27};

using silent_interaction = quill::bench::silent_interaction;

struct map_fixture {
    std::filesystem::path dir;
    county_list counties;
    long streets = 0;

    map_fixture()
    {
        dir = std::filesystem::temp_directory_path() / "quill-bench-load-view";
        std::filesystem::create_directories(dir);
        // The fixed seed gives the same sequence of numbers in every run with the same library, so
        // timings of different runs refer to the same streets.
        std::mt19937 random(11);
        std::uniform_int_distribution<int> nodes(2, 10), step(-400, 400), letters(5, 20);
        binary_writer layer_files[layer_count];
        for (int k = 0; k < layer_count; ++k)
            layer_files[k].open((dir / layer_file_name(k + 1)).string());
        tiger_street street;
        street.state = 19;
        int tlid = 1;
        for (int c = 0; c < columns * rows; ++c) {
            auto entry = std::make_unique<county_index_entry>();
            entry->state = 19;
            // County codes are the odd numbers 1 to 599, so each county has its own.
            entry->county = 2 * c + 1;
            const int32_t x0 = west + (c % columns) * county_size, y0 = south + (c / columns) * county_size;
            street.county = uint16_t(entry->county);
            for (int k = 0; k < layer_count; ++k) {
                // The offset must be taken before the county's first street of this layer is
                // written. The county's streets then lie in one unbroken stretch of the file,
                // ending where the next county's begin.
                entry->offsets[k + 1] = int32_t(layer_files[k].position());
                for (int i = 0; i < per_layer[k]; ++i) {
                    street.tlid = tlid++;
                    street.set_name(std::string(size_t(letters(random)), char('a' + i % 26)));
                    street.nodes.clear();
                    // The margin of 4000 keeps each street inside its county. A first node lies
                    // 4000 to 95999 from the county's corner, and at most nine steps of up to 400
                    // follow, 3600 in all, so nodes stay between 400 and 99599.
                    geo_point p{x0 + int32_t(random() % (county_size - 8000)) + 4000,
                                y0 + int32_t(random() % (county_size - 8000)) + 4000};
                    for (int n = nodes(random); n > 0; --n) {
                        street.nodes.push_back(p);
                        p.x += step(random);
                        p.y += step(random);
                    }
                    street.compute_bounds();
                    street.write(layer_files[k]);
                    ++streets;
                }
            }
            entry->min_x = x0;
            // The less one keeps neighbouring boxes from sharing an edge: the first column ends at
            // -95900001 and the second begins at -95900000.
            entry->max_x = x0 + county_size - 1;
            entry->min_y = y0;
            entry->max_y = y0 + county_size - 1;
            counties.insert(std::move(entry));
        }
        for (binary_writer& file : layer_files)
            file.close();
        std::ofstream(dir / "Points.binary", std::ios::binary);
    }
    ~map_fixture() { std::filesystem::remove_all(dir); }
};

map_fixture& fixture()
{
    // Built on the first call and destroyed at program exit, which is when the destructor deletes
    // the folder.
    static map_fixture f;
    return f;
}

// Bytes this process has read from files so far.
long long bytes_read_so_far()
{
    // Linux counts in rchar the bytes returned by read calls, including those served from the page
    // cache, so the figure does not depend on a cold disk. If the file cannot be opened, the
    // result is 0.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

void run_load_view(benchmark::State& state, const geo_box& box)
{
    map_fixture& f = fixture();
    quill_settings settings;
    settings.tiger_dir = settings.data_dir = f.dir.string() + "/";
    memory_settings_store store;
    silent_interaction user;
    doc_quilldesk doc(settings, store, user);
    // The document gets its own copies, since it takes ownership of what is inserted and the
    // fixture's list must last for the other benchmarks. Inserting after the last entry keeps the
    // order.
    for (const county_index_entry& entry : f.counties) {
        auto copy = std::make_unique<county_index_entry>();
        copy->copy_from(entry);
        doc.counties.insert_after(std::move(copy), doc.counties.last());
    }
    long loaded = 0;
    long long bytes = 0;
    for (auto _ : state) {
        const long long before = bytes_read_so_far();
        doc.load_view(box, nullptr);
        bytes += bytes_read_so_far() - before;
        // Reset on each pass, so loaded ends as the count of one load, while bytes adds up over
        // all of them. That is why the counters below multiply the one by the iterations and
        // divide the other.
        loaded = 0;
        for (const street_list& list : doc.layers)
            loaded += list.count();
    }
    if (user.messages)
        state.SkipWithError("the load reported an error");
    state.counters["streets_loaded"] = double(loaded);
    state.counters["layers_shown"] = doc.layers_shown;
    state.counters["bytes_per_load"] = double(bytes) / double(state.iterations());
    state.counters["streets_per_s"] = benchmark::Counter(double(loaded) * double(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}

void load_view_dense_county(benchmark::State& state)
{
    // A quarter of one county in the middle of the state.
    const int32_t x0 = west + 10 * county_size, y0 = south + 7 * county_size;
    // The box is given as left, top, right, bottom, with top the larger latitude. It measures
    // 50000 by 50000 in a county of 100000 by 100000, hence the quarter.
    run_load_view(state, {x0 + 25000, y0 + 75000, x0 + 75000, y0 + 25000});
}
BENCHMARK(load_view_dense_county)->Unit(benchmark::kMillisecond);

void load_view_whole_state(benchmark::State& state)
{
    run_load_view(state, {west, south + rows * county_size, west + columns * county_size, south});
}
BENCHMARK(load_view_whole_state)->Unit(benchmark::kMillisecond);

// Every street of the map decoded in file order, without index or view.
void plain_decode_whole_map(benchmark::State& state)
{
    map_fixture& f = fixture();
    long long bytes = 0;
    for (auto _ : state) {
        long count = 0;
        bytes = 0;
        for (int k = first_layer; k <= last_layer; ++k) {
            binary_reader file;
            file.open((f.dir / layer_file_name(k)).string());
            bytes += file.size();
            tiger_street street;
            std::string errors;
            while (street.read(file, errors))
                ++count;
        }
        // A read that stops early, for whatever reason, shows up here as a count below the number
        // the fixture wrote, 300 times 1667 or 500,100.
        if (count != f.streets)
            state.SkipWithError("streets missing");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["streets_per_s"] =
        benchmark::Counter(double(f.streets) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(plain_decode_whole_map)->Unit(benchmark::kMillisecond);

}  // namespace
