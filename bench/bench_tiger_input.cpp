// The input side of the county import alone: reading and parsing its two
// files, and the chains read into a store that joins nothing
// (read_unjoined_chains), against reading the files line by line.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "desk/prep/text_line_reader.h"
#include "desk/prep/tiger_import.h"
#include "desk/prep/tiger_input.h"
#include "tests/prep/generated_county.h"
#include "bench/silent_interaction.h"

namespace {

using namespace quill;
namespace fs = std::filesystem;

using silent_interaction = quill::bench::silent_interaction;

const std::string& generated_file()
{
    static const std::string file = [] {
        const fs::path dir = fs::temp_directory_path() / "quill-bench-tiger-input";
        fs::create_directories(dir);
        const test::generated_county county = test::generate_county(50000, 11);
        std::ofstream(dir / "gen.bw1", std::ios::binary) << county.chains;
        std::ofstream(dir / "gen.BW2", std::ios::binary) << county.shapes;
        return (dir / "gen.bw1").string();
    }();
    return file;
}

void BM_generated_input_read_lines(benchmark::State& state)
{
    const std::string& file = generated_file();
    for (auto _ : state) {
        long bytes = 0;
        for (const auto& [name, length] :
             {std::pair{file, chain_record_length}, std::pair{shape_file_name(file), shape_record_length}}) {
            text_line_reader in;
            in.open(name);
            std::string_view line;
            while (in.read(line, length))
                bytes += long(line.size());
        }
        benchmark::DoNotOptimize(bytes);
    }
}

// Both files read and parsed as the import reads them, without a store.
void BM_generated_input_parse(benchmark::State& state)
{
    const std::string& file = generated_file();
    silent_interaction ui;
    for (auto _ : state) {
        long records = 0;
        std::string_view line;
        tiger_input chains;
        chains.open(file, chain_record_length);
        while (chains.next(line, ui))
            records += parse_chain_fields(line).tlid != 0;
        tiger_input shapes;
        shapes.open(shape_file_name(file), shape_record_length);
        int32_t tlid, longitudes[10], latitudes[10];
        while (shapes.next(line, ui))
            records += parse_shape_record(line, tlid, longitudes, latitudes);
        benchmark::DoNotOptimize(records);
    }
}

void BM_generated_read_unjoined(benchmark::State& state)
{
    const std::string& file = generated_file();
    silent_interaction ui;
    for (auto _ : state) {
        std::vector<std::unique_ptr<tiger_record>> chains;
        std::string report;
        read_unjoined_chains(file, chains, report, ui);
        benchmark::DoNotOptimize(chains.data());
    }
}

// A store that keeps the chains and joins and finds nothing: read_county
// with it is the reading and parsing of both files, the records made and
// the report, without the store's and the layers' work.
class keeping_store final : public chain_store {
public:
    bool insert(std::unique_ptr<tiger_record> record) override
    {
        kept_.push_back(std::move(record));
        return false;
    }
    long combine_pass() override { return 0; }
    std::vector<tiger_record*> records() const override { return {}; }
    tiger_record* find_segment(int32_t, int&) override { return nullptr; }

private:
    std::vector<std::unique_ptr<tiger_record>> kept_;
};

void BM_generated_read_county_keeping(benchmark::State& state)
{
    const std::string& file = generated_file();
    silent_interaction ui;
    for (auto _ : state) {
        keeping_store store;
        street_layers layers;
        std::string report;
        read_county(file, layers, report, ui, &store);
        benchmark::DoNotOptimize(report);
    }
}

BENCHMARK(BM_generated_input_read_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_generated_input_parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_generated_read_unjoined)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_generated_read_county_keeping)->Unit(benchmark::kMillisecond);

}  // namespace
