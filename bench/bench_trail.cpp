// Reading a trail file and deleting many breadcrumbs, against the plain
// methods (appending by walking the list; mapping and removing each index).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "desk/routes/point_list_edit.h"
#include "desk/routes/trail_file.h"

namespace {

using namespace quill;

// A trail file of n lines: one breadcrumb a second, as a day of recording.
struct trail_files {
    // Keyed by the number of lines, so each size is written once and later benchmarks reuse it.
    std::map<int, std::string> paths;
    ~trail_files()
    {
        for (const auto& [n, path] : paths)
            std::filesystem::remove(path);
    }
};

// Writes the file on the first request for n and afterwards returns the remembered path. The
// reference stays valid when other sizes are added, because std::map does not move its elements.
const std::string& trail_file(int n)
{
    // Static, so the files last across all benchmarks and are removed when the program exits.
    static trail_files files;
    std::string& path = files.paths[n];
    if (path.empty()) {
        path = (std::filesystem::temp_directory_path() / ("quill-bench-trail-" + std::to_string(n) + ".csv")).string();
        trail_list trail;
        breadcrumb* last = nullptr;
        // Each append gets the tail returned by the one before, so building the list needs no
        // walk.
        for (int i = 0; i < n; ++i)
            last = append_breadcrumb(trail, std::make_unique<breadcrumb>(900000000 + i, 41000000 + i, -81000000 - i), last);
        std::string errors;
        save_trail_file(path, trail, errors);
    }
    return path;
}

void read_trail_file(benchmark::State& state)
{
    const std::string& path = trail_file(int(state.range(0)));
    for (auto _ : state) {
        trail_list trail;
        std::string errors;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!read_trail(file, path, trail, errors))
            state.SkipWithError("read failed");
        std::fclose(file);
        benchmark::DoNotOptimize(trail.first());
    }
    // Counts breadcrumbs rather than files, so the rates for different n can be compared directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(read_trail_file)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// Line by line with sscanf, each breadcrumb appended by walking to the tail.
void read_trail_plain(benchmark::State& state)
{
    const std::string& path = trail_file(int(state.range(0)));
    for (auto _ : state) {
        trail_list trail;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        // fgets stores at most 50 characters here, so a line end beyond them arrives as a piece of
        // its own, which the field count below rejects.
        char line[51];
        while (std::fgets(line, sizeof line, file)) {
            int mo, d, y, h, mi, s;
            long lat, lon, third;
            if (std::sscanf(line, "%d/%d/%d,%d:%d:%d,%ld,%ld,%ld", &mo, &d, &y, &h, &mi, &s, &lat, &lon, &third) != 9)
                continue;  // the line end left over by fgets
            int64_t time = 0;
            local_time_to_seconds(y, mo, d, h, mi, s, time);
            // Each insert walks the list built so far, about n * n / 2 steps in all: some 450
            // million for 30000 lines.
            trail.insert(std::make_unique<breadcrumb>(time, int32_t(lat), int32_t(lon)));
        }
        std::fclose(file);
        benchmark::DoNotOptimize(trail.first());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(read_trail_plain)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void fill(trail_list& trail, int n)
{
    breadcrumb* last = nullptr;
    for (int i = 0; i < n; ++i)
        last = append_breadcrumb(trail, std::make_unique<breadcrumb>(i, i, i), last);
}

// Ascending even indexes: n = 5 gives 0, 2, 4.
std::vector<int> every_other(int n)
{
    std::vector<int> selected;
    for (int i = 0; i < n; i += 2)
        selected.push_back(i);
    return selected;
}

void delete_selected(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<int> selected = every_other(n);
    for (auto _ : state) {
        // Building the list is kept off the clock; freeing the elements that remain, at the end of
        // the iteration, is on it.
        state.PauseTiming();
        trail_list trail;
        fill(trail, n);
        state.ResumeTiming();
        remove_at_indexes(trail, selected);
        benchmark::DoNotOptimize(trail.first());
    }
}
BENCHMARK(delete_selected)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// Map every index with at(), then remove each element with remove().
void delete_selected_plain(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<int> selected = every_other(n);
    for (auto _ : state) {
        state.PauseTiming();
        trail_list trail;
        fill(trail, n);
        state.ResumeTiming();
        // All indexes are turned into pointers before anything is removed, since each removal
        // shifts the later ones: once 0 is gone, the element that was at 2 is at 1.
        std::vector<breadcrumb*> doomed;
        for (int i : selected)
            doomed.push_back(trail.at(i));
        // Each remove searches again from the head, past the odd-numbered elements that stay: the
        // one from index 2k has k of them before it.
        for (breadcrumb* b : doomed)
            trail.remove(b);
        benchmark::DoNotOptimize(trail.first());
    }
}
BENCHMARK(delete_selected_plain)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
