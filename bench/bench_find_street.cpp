// Find Street over the whole view of a synthetic map of 300 counties and
// about 500,000 streets in all seven layers, and Find City over a places
// file of 1,000,000 places, each beside the plain loop that reads every
// record and compares its name.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/binary_file.h"
#include "common/text_compare.h"
#include "desk/dialogs/place_rows.h"
#include "desk/dialogs/street_search.h"
#include "desk/document/doc_quilldesk.h"
#include "desk/mapdata/layer_reader.h"
#include "bench/silent_interaction.h"

namespace {

using namespace quill;

// Times find_streets and find_cities on files that a fixture generates in a temporary folder, with
// a loop that decodes every street record for comparison. While writing, the fixture counts the
// matching names it plants, and each benchmark reports an error when its search finds another
// number. The fixture is made on first use, shared by all three benchmarks, and deletes its folder
// when it is destroyed at exit.
constexpr int columns = 20, rows = 15;  // 300 counties of state 19
constexpr int32_t county_size = 100000;
// The south-west corner of the grid. With 20 columns and 15 rows of 100,000 units it reaches from
// x -96,000,000 to -94,000,000 and from y 40,500,000 to 42,000,000, the area the places are
// scattered over as well.
constexpr int32_t west = -96000000, south = 40500000;
// Streets per county in each layer, 1,667 together, which makes 500,100 over the 300 counties.
constexpr int per_layer[layer_count] = {10, 10, 60, 1500, 30, 30, 27};
constexpr int place_count = 1000000;
// One street in this many is called "Main St", one place in this many "Springfield".
constexpr int match_every = 1000;

struct search_fixture {
    std::filesystem::path dir;
    county_list counties;
    long streets = 0, main_streets = 0, springfields = 0;

    search_fixture()
    {
        dir = std::filesystem::temp_directory_path() / "quill-bench-find-street";
        std::filesystem::create_directories(dir);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> nodes(2, 10), step(-400, 400), letters(5, 20);
        binary_writer layer_files[layer_count];
        // Layer numbers start at 1 and the array at 0. All the files stay open through the county
        // loop, because every county appends its own run of streets to each of them.
        for (int k = 0; k < layer_count; ++k)
            layer_files[k].open((dir / layer_file_name(k + 1)).string());
        tiger_street street;
        street.state = 19;
        for (int c = 0; c < columns * rows; ++c) {
            auto entry = std::make_unique<county_index_entry>();
            entry->state = 19;
            // Odd numbers from 1 to 599.
            entry->county = 2 * c + 1;
            // Counties fill the grid row by row from the south-west: county 23 is in column 3 of
            // row 1, so its corner is x -95,700,000 and y 40,600,000.
            const int32_t x0 = west + (c % columns) * county_size, y0 = south + (c / columns) * county_size;
            street.county = uint16_t(entry->county);
            for (int k = 0; k < layer_count; ++k) {
                // Taken before the county's first street is written, so that it marks the start of
                // the county's run in this layer's file.
                entry->offsets[k + 1] = int32_t(layer_files[k].position());
                for (int i = 0; i < per_layer[k]; ++i) {
                    street.tlid = int32_t(++streets);
                    // Counting starts at 1, so streets 1,000, 2,000 and so on up to 500,000 are
                    // the matches, 500 in all. The other names repeat one letter and cannot equal
                    // the searched name.
                    const bool main = streets % match_every == 0;
                    main_streets += main;
                    street.set_name(main ? std::string("Main St")
                                         : std::string(size_t(letters(random)), char('a' + i % 26)));
                    street.nodes.clear();
                    // The margin of 4,000 keeps the whole street inside its county's box: at most
                    // 10 nodes means 9 steps of up to 400, a drift of 3,600. More nodes or longer
                    // steps need a wider margin.
                    geo_point p{x0 + int32_t(random() % (county_size - 8000)) + 4000,
                                y0 + int32_t(random() % (county_size - 8000)) + 4000};
                    for (int n = nodes(random); n > 0; --n) {
                        street.nodes.push_back(p);
                        p.x += step(random);
                        p.y += step(random);
                    }
                    // The same street object is used for every record, so its bounds have to be
                    // computed anew once the nodes are in place and before the write.
                    street.compute_bounds();
                    street.write(layer_files[k]);
                }
            }
            entry->min_x = x0;
            // The maximum is inclusive, so the next county's box begins one unit further on and
            // the two do not overlap.
            entry->max_x = x0 + county_size - 1;
            entry->min_y = y0;
            entry->max_y = y0 + county_size - 1;
            // Appending keeps the list in the order in which the counties' runs lie in the files.
            counties.insert_after(std::move(entry), counties.last());
        }
        for (binary_writer& file : layer_files)
            file.close();

        binary_writer points;
        points.open((dir / points_file_name).string());
        place_point place;
        for (int i = 0; i < place_count; ++i) {
            place.state = 1 + i % 56;
            place.county = 1 + i % 100;
            place.x = west + int32_t(random() % 2000000);
            place.y = south + int32_t(random() % 1500000);
            place.population = int32_t(random() % 100000);
            // Here counting starts at 0, so place 0 is the first match and 999,000 the last, 1,000
            // in all.
            const bool match = i % match_every == 0;
            springfields += match;
            place.set_name(match ? std::string("Springfield")
                                 : std::string(size_t(letters(random)), char('a' + i % 26)));
            place.write_place(points);
        }
        points.close();
    }
    ~search_fixture() { std::filesystem::remove_all(dir); }
};

search_fixture& fixture()
{
    static search_fixture f;
    return f;
}

void find_street_whole_map(benchmark::State& state)
{
    search_fixture& f = fixture();
    quill_settings settings;
    settings.tiger_dir = settings.data_dir = f.dir.string() + "/";
    memory_settings_store store;
    quill::bench::silent_interaction user;
    doc_quilldesk doc(settings, store, user);
    // The list owns its entries through unique pointers, so the document gets copies and the
    // fixture's list stays whole for the next time this function is entered.
    for (const county_index_entry& entry : f.counties) {
        auto copy = std::make_unique<county_index_entry>();
        copy->copy_from(entry);
        doc.counties.insert_after(std::move(copy), doc.counties.last());
    }
    // Left, top, right, bottom: exactly the grid, so no county lies outside the view.
    doc.view_box = {west, south + rows * county_size, west + columns * county_size, south};
    street_layers results;
    std::vector<std::string> found;
    for (auto _ : state) {
        std::string errors;
        const street_search_outcome outcome =
            find_streets(doc, "main st", any_layer, results, found, errors, nullptr);
        if (outcome.found != f.main_streets || outcome.read_failed)
            state.SkipWithError("the search did not find every Main St");
    }
    state.counters["streets"] = double(f.streets);
    state.counters["found"] = double(found.size());
    // kIsRate divides by the elapsed time, so the value given is the total over all iterations.
    state.counters["streets_per_s"] =
        benchmark::Counter(double(f.streets) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(find_street_whole_map)->Unit(benchmark::kMillisecond);

// Every street record decoded and its name compared, no index, no view.
void plain_street_name_loop(benchmark::State& state)
{
    search_fixture& f = fixture();
    for (auto _ : state) {
        long found = 0;
        for (int k = first_layer; k <= last_layer; ++k) {
            binary_reader file;
            file.open((f.dir / layer_file_name(k)).string());
            tiger_street street;
            std::string errors;
            // The loop ends at the first read that fails, the end of the file included. A file
            // that breaks off early is noticed only through the count compared below.
            while (street.read(file, errors))
                found += equal_ignoring_ascii_case(street.name, "main st");
        }
        if (found != f.main_streets)
            state.SkipWithError("streets missing");
    }
}
BENCHMARK(plain_street_name_loop)->Unit(benchmark::kMillisecond);

void find_city_million_places(benchmark::State& state)
{
    search_fixture& f = fixture();
    const std::string dir = f.dir.string() + "/";
    place_list results;
    for (auto _ : state) {
        // The same result list is passed on every iteration, and its count has to equal the
        // planted number each time, so results left over from an earlier search would be reported
        // as an error.
        find_cities(dir, "springfield", results);
        if (results.count() != f.springfields)
            state.SkipWithError("the search did not find every Springfield");
    }
    state.counters["places"] = place_count;
    state.counters["found"] = double(results.count());
    state.counters["places_per_s"] =
        benchmark::Counter(double(place_count) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(find_city_million_places)->Unit(benchmark::kMillisecond);

}  // namespace
