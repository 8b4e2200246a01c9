// Reading typed addresses, the street key, and the bounded edit distance
// of one typed key against every street key of the District of Columbia
// (its type 1 records), each per call.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "desk/address/address_text.h"
#include "desk/address/edit_distance.h"

namespace {

using namespace quill;

// Times three steps on address text: parsing a typed line, making a street's key, and measuring
// the bounded edit distance from one typed key to many. The last two work on the distinct streets
// that dc_streets reads once from the record file, and they skip when it yields none. An iteration
// is one call in the first two but a whole pass over the keys in the third, which therefore
// multiplies its item count by the number of keys.
const std::string dc_file = std::string(QUILL_SOURCE_DIR) + "/../shared/data/tiger/11001/TGR11001.RT1";

const char* const typed_addresses[] = {
    "1600 Pennsylvania Ave NW, Washington, DC 20500",
    "1600 pennsylvania avenue northwest",
    "389 Hickory Cross Rd 27919",
    "1600 Pennsylvania Ave NW Apt 2",
    "100 Twenty-first St NE Washington DC 20002-1234",
    "221-B Baker St, Hertford, North Carolina 27944",
    "12-34 Jackson Ave Long Island City NY 11101",
    "100 US Hwy 17 N Hertford NC",
};

struct street_parts {
    std::string prefix, name, type, suffix;
};

// Strips spaces at both ends: for "  Main " begin is 2 and the last letter is at 5, so 4
// characters are kept. Text of spaces alone has to return early, since substr throws when its
// start is npos.
std::string trimmed(std::string_view text)
{
    const size_t begin = text.find_first_not_of(' ');
    return begin == std::string_view::npos ? std::string()
                                           : std::string(text.substr(begin, text.find_last_not_of(' ') + 1 - begin));
}

// The distinct road names of the District (FEDIRP, FENAME, FETYPE, FEDIRS).
const std::vector<street_parts>& dc_streets()
{
    static const std::vector<street_parts> streets = [] {
        std::vector<street_parts> list;
        std::set<std::string> seen;
        std::ifstream file(dc_file, std::ios::binary);
        std::string record;
        while (std::getline(file, record)) {
            // The fields are cut at fixed offsets, so shorter lines are dropped before record[55]
            // is read.
            if (record.size() < 58 || record[55] != 'A')
                continue;
            street_parts p{trimmed(record.substr(17, 2)), trimmed(record.substr(19, 30)),
                           trimmed(record.substr(49, 4)), trimmed(record.substr(53, 2))};
            // The bars keep the parts apart: without them the name "Park" with type "Ave" would
            // equal a name "ParkAve" with no type. Nameless records are left out, and the first of
            // equal streets is kept in file order.
            if (!p.name.empty() && seen.insert(p.prefix + "|" + p.name + "|" + p.type + "|" + p.suffix).second)
                list.push_back(p);
        }
        return list;
    }();
    return streets;
}

void BM_parse_address(benchmark::State& state)
{
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parse_address(typed_addresses[i]));
        i = (i + 1) % std::size(typed_addresses);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_street_key(benchmark::State& state)
{
    const std::vector<street_parts>& streets = dc_streets();
    if (streets.empty())
        return state.SkipWithError("no ../shared/data/tiger/11001");
    size_t i = 0;
    for (auto _ : state) {
        const street_parts& p = streets[i];
        benchmark::DoNotOptimize(street_key(p.prefix, p.name, p.type, p.suffix));
        i = (i + 1) % streets.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// One pass of a misspelt typed key over every key of the District.
void BM_edit_distance_over_dc_streets(benchmark::State& state)
{
    const std::vector<street_parts>& streets = dc_streets();
    if (streets.empty())
        return state.SkipWithError("no ../shared/data/tiger/11001");
    // The keys are made before the loop, so that only the distances are timed.
    std::vector<std::string> keys;
    for (const street_parts& p : streets)
        keys.push_back(street_key(p.prefix, p.name, p.type, p.suffix));
    // One "n" is missing, a single insertion away from the usual spelling and so inside the bound
    // of 2.
    const std::string typed = street_key("", "Pensylvania", "Ave", "NW");
    int near = 0;
    for (auto _ : state) {
        // Set back on every pass, so that within_2 reports the keys near in one pass and not a sum
        // over all iterations.
        near = 0;
        for (const std::string& key : keys)
            near += bounded_edit_distance(typed, key, 2) <= 2;
        benchmark::DoNotOptimize(near);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
    state.counters["keys"] = double(keys.size());
    state.counters["within_2"] = near;
}

}  // namespace

BENCHMARK(BM_parse_address);
BENCHMARK(BM_street_key);
BENCHMARK(BM_edit_distance_over_dc_streets)->Unit(benchmark::kMicrosecond);
