// The county import with joining through end-node hashes against the same
// import comparing every pair of chains, and against no more than reading
// the two input files line by line; and a folder of counties imported on one
// thread and on a pool of eight.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <system_error>

#include <unistd.h>

#include "desk/mapdata/layer_reader.h"
#include "desk/prep/text_line_reader.h"
#include "desk/prep/tiger_import.h"
#include "tests/prep/generated_county.h"
#include "tests/prep/literal_chain_store.h"
#include "bench/silent_interaction.h"

namespace {

using namespace quill;
namespace fs = std::filesystem;

using silent_interaction = quill::bench::silent_interaction;

// Times the import of county chain and shape files into layer files, beside a plain read of the
// same input. A county_input names one chain file, generated or real, and a folder for output;
// import_once() and read_lines_once() do the measuring, and the small BM_ functions only choose
// the input and the way of joining. The folder benchmark stands apart: it imports 16 generated
// counties through import_tiger() and compares the resulting layer files byte for byte with a
// one-thread reference. Inputs are function-local statics, made on first use and before the timed
// loops.
struct county_input {
    fs::path dir;
    std::string county_file;

    county_input(const std::string& name, int chains)
    {
        dir = fs::temp_directory_path() / ("quill-bench-tiger-" + name);
        fs::create_directories(dir);
        const test::generated_county county = test::generate_county(chains, 11);
        std::ofstream(dir / "gen.bw1", std::ios::binary) << county.chains;
        std::ofstream(dir / "gen.BW2", std::ios::binary) << county.shapes;
        county_file = (dir / "gen.bw1").string();
    }
    explicit county_input(const std::string& real) : county_file(real)
    {
        dir = fs::temp_directory_path() / "quill-bench-tiger-real";
        fs::create_directories(dir);
    }
};

const county_input& generated()
{
    static county_input input("generated", 50000);
    return input;
}

const std::string dc_file = std::string(QUILL_SOURCE_DIR) + "/../shared/data/tiger/11001/TGR11001.RT1";

// With literal set, each iteration gets a fresh literal_chain_store, so no chains carry over from
// the one before. Otherwise the store pointer is null and import_county() is left to its own
// store. Creating the store and the layers is part of the measured time.
void import_once(benchmark::State& state, const county_input& input, bool literal)
{
    silent_interaction ui;
    // Every process writes its own layer files: benchmarks run at once must
    // not replace each other's.
    const fs::path out_dir = input.dir / ("out-" + std::to_string(::getpid()));
    const std::string out = out_dir.string() + "/";
    fs::create_directories(out);
    for (auto _ : state) {
        street_layers layers;
        std::string report;
        std::unique_ptr<chain_store> store;
        if (literal)
            store = std::make_unique<test::literal_chain_store>();
        if (!import_county(input.county_file, out, layers, report, false, ui, store.get()))
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(report);
    }
    // The error_code overload reports a failed removal without throwing, so a leftover folder
    // cannot end the whole benchmark run.
    std::error_code ec;
    fs::remove_all(out_dir, ec);
}

void read_lines_once(benchmark::State& state, const county_input& input)
{
    for (auto _ : state) {
        long bytes = 0;
        // Both pairs must deduce to the same type for the braced list to compile, so the two
        // record lengths need one common type. Opening the files happens inside the loop and is
        // timed with the reading.
        for (const auto& [file, length] : {std::pair{input.county_file, chain_record_length},
                                           std::pair{shape_file_name(input.county_file), shape_record_length}}) {
            text_line_reader in;
            in.open(file);
            std::string_view line;
            while (in.read(line, length))
                bytes += long(line.size());
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_generated_read_lines(benchmark::State& state) { read_lines_once(state, generated()); }
void BM_generated_import_indexed(benchmark::State& state) { import_once(state, generated(), false); }
void BM_generated_import_literal(benchmark::State& state) { import_once(state, generated(), true); }

// Returns null when the real county file is absent, so callers must test the result before using
// it. The static input is constructed either way, which only stores the path and creates the
// output folder.
const county_input* dc()
{
    static county_input input(dc_file);
    return fs::exists(dc_file) ? &input : nullptr;
}
void BM_dc_read_lines(benchmark::State& state)
{
    // SkipWithError() returns nothing, so this return just ends the function before the null
    // pointer would be dereferenced.
    if (!dc())
        return state.SkipWithError("no ../shared/data/tiger/11001");
    read_lines_once(state, *dc());
}
void BM_dc_import_indexed(benchmark::State& state)
{
    if (!dc())
        return state.SkipWithError("no ../shared/data/tiger/11001");
    import_once(state, *dc(), false);
}
void BM_dc_import_literal(benchmark::State& state)
{
    if (!dc())
        return state.SkipWithError("no ../shared/data/tiger/11001");
    import_once(state, *dc(), true);
}

// A folder of 16 generated counties, as "All in a directory" imports it.
struct county_folder {
    // The process id keeps runs going on at the same time apart. The output folders are created
    // inside this one, so the destructor removes them along with the input.
    fs::path dir = fs::temp_directory_path() / ("quill-bench-tiger-folder-" + std::to_string(::getpid()));
    county_folder()
    {
        fs::create_directories(dir);
        for (int k = 0; k < 16; ++k) {
            const test::generated_county county = test::generate_county(20000, uint32_t(100 + k));
            // Numbers run from 10 to 25, always two digits, so sorting by name gives the same
            // order as counting. import_folder() relies on county10.bw1 being among them.
            const std::string name = "county" + std::to_string(10 + k);
            std::ofstream(dir / (name + ".bw1"), std::ios::binary) << county.chains;
            std::ofstream(dir / (name + ".BW2"), std::ios::binary) << county.shapes;
        }
    }
    ~county_folder()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Imports the folder on that many threads.
void import_folder(const county_folder& in, const fs::path& out_dir, unsigned threads, benchmark::State& state)
{
    silent_interaction ui;
    street_layers layers;
    std::string report;
    // One file of the folder is named, and the kind asks for all the counties beside it.
    if (import_tiger(tiger_import_kind::all_in_directory, (in.dir / "county10.bw1").string(),
                     out_dir.string() + "/", layers, report, ui, threads) != import_outcome::done)
        state.SkipWithError("import failed");
}

// Reads each layer file whole, in layer order, so two results can be compared with a single !=. A
// file that cannot be opened gives an empty string.
std::vector<std::string> layer_files(const fs::path& out_dir)
{
    std::vector<std::string> files;
    for (int k = 1; k <= layer_count; ++k) {
        std::ifstream file(out_dir / layer_file_name(k), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return files;
}

// The folder on 1 and on 8 threads; the files must come out the same.
void BM_folder_import(benchmark::State& state)
{
    static const county_folder in;
    const unsigned threads = unsigned(state.range(0));
    const fs::path out_dir = in.dir / ("out-" + std::to_string(threads));
    fs::create_directories(out_dir);
    // The reference import runs once, in whichever run of this benchmark comes first, and is kept
    // for the later ones. It finishes before the timed loop starts.
    static const std::vector<std::string> one_thread = [&] {
        const fs::path dir = in.dir / "out-reference";
        fs::create_directories(dir);
        import_folder(in, dir, 1, state);
        return layer_files(dir);
    }();
    for (auto _ : state)
        import_folder(in, out_dir, threads, state);
    // All iterations write to the same out_dir, so this checks what the last one left there,
    // outside the measured time.
    if (layer_files(out_dir) != one_thread)
        state.SkipWithError("the files differ from the one-thread import");
}

BENCHMARK(BM_generated_read_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_generated_import_indexed)->Unit(benchmark::kMillisecond);
// The iteration count is fixed because joining by comparing pairs grows with the square of the
// chains: 50,000 of them make about 1.25 billion pairs.
BENCHMARK(BM_generated_import_literal)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_dc_read_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dc_import_indexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dc_import_literal)->Unit(benchmark::kMillisecond)->Iterations(3);
// Wall-clock time is needed here, since the main thread's CPU time does not include work done on
// pool threads.
BENCHMARK(BM_folder_import)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
