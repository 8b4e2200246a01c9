// Reading a GPX track of 1,000,000 points, beside gpsbabel reading the same
// file into its own list (gpsbabel -i gpx -f FILE -o unicsv -F /dev/null).
// The file is UTF-8, so read_gpx_file takes the quick scanner; Qt's reader,
// which takes other encodings, is measured on it too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <QFile>

#include "desk/exchange/qt/gpx_file.h"

namespace {

using namespace quill;

constexpr int track_points = 1000000;

// A day of recording, one point a second, as receivers and phones write it.
const std::string& gpx_track()
{
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "quill-bench-track.gpx").string();
        trail_list trail;
        breadcrumb* last = nullptr;
        for (int i = 0; i < track_points; ++i)
            last = append_breadcrumb(trail,
                                     std::make_unique<breadcrumb>(1775984400 + i, 38900000 + i % 20000, -77000000 - i % 30000),
                                     last);
        std::string errors;
        if (!write_gpx_file(p, trail, waypoint_list(), street_layers(), 1775984400, errors))
            std::fputs(errors.c_str(), stderr);
        return p;
    }();
    return path;
}

void BM_read_gpx(benchmark::State& state)
{
    const std::string& path = gpx_track();
    for (auto _ : state) {
        gpx_contents contents;
        std::string errors;
        if (!read_gpx_file(path, contents, errors) || contents.track.size() != size_t(track_points))
            state.SkipWithError("the track did not read whole");
        benchmark::DoNotOptimize(contents.track.data());
    }
    state.SetItemsProcessed(state.iterations() * track_points);
}
BENCHMARK(BM_read_gpx)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_read_gpx_with_qt(benchmark::State& state)
{
    const std::string& path = gpx_track();
    for (auto _ : state) {
        QFile file(QString::fromStdString(path));
        gpx_contents contents;
        std::string errors;
        if (!file.open(QIODevice::ReadOnly) || !read_gpx(file, contents, errors) ||
            contents.track.size() != size_t(track_points))
            state.SkipWithError("the track did not read whole");
        benchmark::DoNotOptimize(contents.track.data());
    }
    state.SetItemsProcessed(state.iterations() * track_points);
}
BENCHMARK(BM_read_gpx_with_qt)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_gpsbabel(benchmark::State& state)
{
    const std::string command = "gpsbabel -i gpx -f '" + gpx_track() + "' -o unicsv -F /dev/null 2>/dev/null";
    if (std::system("gpsbabel -V >/dev/null 2>&1") != 0) {
        state.SkipWithError("gpsbabel is not installed");
        return;
    }
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("gpsbabel failed");
    state.SetItemsProcessed(state.iterations() * track_points);
}
BENCHMARK(BM_gpsbabel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
