// Reading a county's layer run as a map view does (streets and nodes from an
// arena released with the view), against a plain reader of the same records
// (a vector of streets, each made with new) and a plain read of the bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <memory_resource>
#include <random>
#include <vector>

#include "platform/binary_file.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/mapdata/street_arena.h"

namespace {

using namespace quill;

constexpr int street_count = 250000;

// A layer file of one county with streets shaped like TIGER local roads:
// 2 to 12 nodes a few hundred micro-degrees apart, names of 5 to 20 letters.
struct layer_fixture {
    std::filesystem::path dir;
    std::string file_name = "TigerA4.binary";
    county_list counties;
    int64_t bytes = 0;

    layer_fixture()
    {
        dir = std::filesystem::temp_directory_path() / "quill-bench-layer";
        std::filesystem::create_directories(dir);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> nodes(2, 12), step(-600, 600), letters(5, 20);
        binary_writer out;
        out.open((dir / file_name).string());
        tiger_street street;
        street.state = 19;
        street.county = 169;
        for (int i = 0; i < street_count; ++i) {
            street.tlid = 10000000 + i;
            street.set_name(std::string(size_t(letters(random)), 'a' + char(i % 26)));
            street.nodes.clear();
            geo_point p{-93600000 + int32_t(random() % 200000), 42000000 + int32_t(random() % 200000)};
            for (int n = nodes(random); n > 0; --n) {
                street.nodes.push_back(p);
                p.x += step(random);
                p.y += step(random);
            }
            street.write(out);
        }
        bytes = out.position();
        out.close();
        auto entry = std::make_unique<county_index_entry>();
        entry->state = 19;
        entry->county = 169;
        entry->offsets[4] = 0;
        counties.insert(std::move(entry));
    }
    ~layer_fixture() { std::filesystem::remove_all(dir); }
};

layer_fixture& fixture()
{
    static layer_fixture f;
    return f;
}

// Streets start between x = -93600000 and -93400000.
const geo_box half_view{-180000000, 90000000, -93500000, -90000000};

// Memory the list holds per street: the street with the block header before
// it and its nodes.
double bytes_per_street(const street_list& streets)
{
    double bytes = 0;
    long n = 0;
    for (const tiger_street& s : streets) {
        bytes += double(sizeof s + alignof(std::max_align_t) + s.nodes.capacity() * sizeof(geo_point));
        ++n;
    }
    return n ? bytes / double(n) : 0;
}

// Reads the fixture into a list, timing the read and, with free_in_loop, the
// freeing of the list and its arena as well (a view change does both);
// otherwise the list of the previous round is freed with the clock stopped.
void read_into_view(benchmark::State& state, const geo_box& view, long expected, bool free_in_loop)
{
    layer_fixture& f = fixture();
    double per_street = 0;
    street_arena memory;
    street_list kept;
    for (auto _ : state) {
        if (!free_in_loop) {
            state.PauseTiming();
            kept.clear();
            state.ResumeTiming();
        }
        street_list streets;
        street_list& target = free_in_loop ? streets : kept;
        std::string errors;
        long total = 0;
        memory.renew();
        read_layer_streets(f.dir.string() + "/", f.file_name, 4, view, target, f.counties, errors, total, 10000000,
                           nullptr, &memory);
        if (total != expected)
            state.SkipWithError("streets missing");
        benchmark::DoNotOptimize(target.first());
        if (per_street == 0) {
            state.PauseTiming();
            per_street = bytes_per_street(target);
            state.ResumeTiming();
        }
        if (free_in_loop)
            streets.clear();
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
    state.counters["streets"] = double(expected);
    state.counters["bytes_per_street"] = per_street;
}

const geo_box whole_view{-180000000, 90000000, 180000000, -90000000};

// The reading alone.
void read_layer(benchmark::State& state)
{
    read_into_view(state, whole_view, street_count, false);
}
BENCHMARK(read_layer)->Unit(benchmark::kMillisecond);

// Reading and freeing, as every view change does.
void read_and_free_layer(benchmark::State& state)
{
    read_into_view(state, whole_view, street_count, true);
}
BENCHMARK(read_and_free_layer)->Unit(benchmark::kMillisecond);

// The west half of the county in view: every record is decoded, about half
// the streets are kept.
void read_layer_half_in_view(benchmark::State& state)
{
    static const long in_view = [] {
        street_list streets;
        std::string errors;
        long total = 0;
        layer_fixture& f = fixture();
        read_layer_streets(f.dir.string() + "/", f.file_name, 4, half_view, streets, f.counties, errors, total,
                           10000000, nullptr);
        return total;
    }();
    read_into_view(state, half_view, in_view, false);
}
BENCHMARK(read_layer_half_in_view)->Unit(benchmark::kMillisecond);

// The county out of view: every record is decoded into one street that is
// used again, none is kept, so no street memory is written. What remains is
// the cost of reading and decoding the records alone.
void read_layer_none_in_view(benchmark::State& state)
{
    const geo_box far_away{100000000, 10, 100000001, 0};
    read_into_view(state, far_away, 0, false);
}
BENCHMARK(read_layer_none_in_view)->Unit(benchmark::kMillisecond);

// The same records read the obvious way: a vector of streets, each made with
// new, its nodes on the heap. The vector of the previous round is freed with
// the clock stopped, as for read_layer.
void plain_reader(benchmark::State& state)
{
    layer_fixture& f = fixture();
    std::vector<std::unique_ptr<tiger_street>> streets;
    for (auto _ : state) {
        state.PauseTiming();
        streets.clear();
        state.ResumeTiming();
        binary_reader file((f.dir / f.file_name).string());
        std::string errors;
        for (;;) {
            std::unique_ptr<tiger_street> street(new tiger_street);
            if (!street->read(file, errors))
                break;
            if (street->overlaps(whole_view))
                streets.push_back(std::move(street));
        }
        if (streets.size() != size_t(street_count))
            state.SkipWithError("streets missing");
        benchmark::DoNotOptimize(streets.data());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(plain_reader)->Unit(benchmark::kMillisecond);

// The physical limit: the same bytes read sequentially into one buffer.
void plain_read(benchmark::State& state)
{
    layer_fixture& f = fixture();
    std::vector<char> buffer(size_t(f.bytes));
    for (auto _ : state) {
        std::FILE* file = std::fopen((f.dir / f.file_name).string().c_str(), "rb");
        size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(plain_read)->Unit(benchmark::kMillisecond);

}  // namespace
