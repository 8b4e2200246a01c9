// Reading a GPX track of a day (86,400 points, one a second) and of
// 1,000,000 points with expat, beside gpsbabel reading the same file into its
// own list (gpsbabel -i gpx -f FILE -o unicsv -F /dev/null). The files are
// written by the program's own GPX export, which uses Qt.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "desk/exchange/gpx_file.h"
#include "desk/exchange/qt/gpx_writer.h"

namespace {

using namespace quill;

const std::string& gpx_track(int points)
{
    static std::map<int, std::string> paths;
    std::string& path = paths[points];
    if (!path.empty())
        return path;
    path = (std::filesystem::temp_directory_path() / ("quill-bench-track-" + std::to_string(points) + ".gpx")).string();
    trail_list trail;
    breadcrumb* last = nullptr;
    for (int i = 0; i < points; ++i)
        last = append_breadcrumb(
            trail, std::make_unique<breadcrumb>(1775984400 + i, 38900000 + i % 20000, -77000000 - i % 30000), last);
    std::string errors;
    if (!write_gpx_file(path, trail, waypoint_list(), street_layers(), 1775984400, errors))
        std::fputs(errors.c_str(), stderr);
    return path;
}

void BM_read_gpx(benchmark::State& state)
{
    const int points = int(state.range(0));
    const std::string& path = gpx_track(points);
    for (auto _ : state) {
        gpx_contents contents;
        std::string errors;
        if (!read_gpx_file(path, contents, errors) || contents.track.size() != size_t(points))
            state.SkipWithError("the track did not read whole");
        benchmark::DoNotOptimize(contents.track.data());
    }
    state.SetItemsProcessed(state.iterations() * points);
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(path)));
}
BENCHMARK(BM_read_gpx)->Arg(86400)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_gpsbabel(benchmark::State& state)
{
    const int points = int(state.range(0));
    const std::string command = "gpsbabel -i gpx -f '" + gpx_track(points) + "' -o unicsv -F /dev/null 2>/dev/null";
    if (std::system("gpsbabel -V >/dev/null 2>&1") != 0) {
        state.SkipWithError("gpsbabel is not installed");
        return;
    }
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("gpsbabel failed");
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_gpsbabel)->Arg(86400)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
