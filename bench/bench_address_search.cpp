// The address search over the bundled map's address table (the District of
// Columbia and Perquimans County) and over a made-up state of 100 counties
// (2 million chains): building the search, exact searches with each of the
// District's own ranges (its from number and its street), and the same
// with one letter of the street's name changed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "desk/address/address_file.h"
#include "desk/address/address_search.h"

namespace {

using namespace quill;

// Times the building of an address_search and its find calls over two tables, one read from the
// bundled file and one generated in memory. Tables and typed addresses are held in function-local
// statics, so each is made on first use and kept when a benchmark function is entered again. The
// typed texts come from the table's own ranges, so an exact search has an answer to find, and
// found_share tells how often the first match reaches a house number, with or without the changed
// letter.
const std::string bundled_table_file = std::string(QUILL_SOURCE_DIR) + "/data/Map Data/" + address_file_name;

const address_table& dc_table()
{
    // The result of the read is not looked at here: build_search skips a table without chains, and
    // find_addresses skips an empty list of typed texts.
    static const address_table table = [] {
        address_table t;
        std::string why;
        read_address_file(bundled_table_file, t, why);
        return t;
    }();
    return table;
}

// Joins prefix direction, name, type and suffix direction with single spaces and leaves out empty
// parts, so a street with only a name and a type gives "Main St" with no stray space at either
// end.
std::string street_text(const address_table& t, uint32_t street)
{
    const street_name& s = t.street(street);
    std::string text;
    for (const uint32_t part : {s.prefix_direction, s.name, s.type, s.suffix_direction})
        if (!t.text(part).empty())
            text += (text.empty() ? "" : " ") + std::string(t.text(part));
    return text;
}

// Every plain range's from number with its street, of the chains of one
// county (state 0: of every chain, at most limit); misspelt: the name's
// middle letter changed.
std::vector<std::string> range_addresses(const address_table& t, int state, int county, bool misspelt,
                                         size_t limit = SIZE_MAX)
{
    std::vector<std::string> typed;
    for (const address_chain& c : t.chains()) {
        // State 0 switches the filter off, and the county is then ignored too.
        if (state != 0 && (c.state != state || c.county != county))
            continue;
        for (const address_side side : {address_side::left, address_side::right})
            for (const address_range& r : t.ranges(c, side))
                if (r.flags == 0 && typed.size() < limit) {
                    std::string name = street_text(t, c.street);
                    if (misspelt) {
                        const street_name& s = t.street(c.street);
                        // The offset of the name's middle letter in the joined text: the prefix
                        // and its space come first, and id 0 counts as no prefix. For "N Capitol
                        // St" that is 1 + 1 + 7 / 2 = 5, the "i", which gives "N Capqtol St". It
                        // has to follow the order of parts in street_text.
                        const size_t at = t.text(s.prefix_direction).size() + (s.prefix_direction ? 1 : 0) +
                                          t.text(s.name).size() / 2;
                        // A "q" becomes "x", because writing "q" over it would leave the name
                        // unchanged.
                        name[at] = name[at] == 'q' ? 'x' : 'q';
                    }
                    typed.push_back(std::to_string(r.from) + " " + name);
                }
    }
    return typed;
}

// A state of 100 counties of 20,000 chains: streets of made-up names (a
// pool of 64,000 across the state, about 1,500 in a county), each a run of
// chains on a grid with numbers rising by 100 a chain on both sides.
const address_table& state_table()
{
    static const address_table table = [] {
        address_table t;
        const char* syllables[] = {"ab", "ber", "cal", "dun", "el", "fer", "gan", "hol", "in", "jor",
                                   "kel", "lan", "mor", "nor", "ol", "pen", "quin", "ros", "sal", "ton",
                                   "ul", "ver", "wes", "yor", "zan", "bra", "cro", "dra", "fli", "gro",
                                   "kra", "ple", "sta", "tri", "vol", "wil", "ash", "bel", "cor", "dal"};
        const char* types[] = {"St", "Ave", "Rd", "Dr", "Ln", "Ct", "Pl", "Way"};
        // Three of the eight entries are empty, so about three streets in eight have no direction.
        const char* directions[] = {"", "", "", "N", "S", "E", "W", "NE"};
        constexpr int counties = 100, chains_per_county = 20000, chains_per_street = 13;
        // Room for 2,000,000 chains and, in the last two arguments, 4,000,000 entries each, since
        // every chain adds two points and two ranges.
        t.reserve(size_t(counties) * chains_per_county, 0, size_t(counties) * chains_per_county * 2,
                  size_t(counties) * chains_per_county * 2);
        // A linear congruential generator modulo 2^64 with a fixed seed, so its sequence is the
        // same on every run. The shift by 33 drops the low bits, which repeat with short periods
        // in such a generator, and leaves 31 bits for the modulo.
        uint64_t seed = 12345;
        auto next = [&](uint32_t n) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            return uint32_t((seed >> 33) % n);
        };
        int32_t tlid = 1;
        for (int county = 1; county <= counties; ++county) {
            // The inner loop advances the count. With 13 chains a street, 1,538 streets make
            // 19,994 chains and one more street is cut off after 6 to end at exactly 20,000.
            for (int made = 0; made < chains_per_county;) {
                const uint32_t n = next(64000);
                // The number is read as base 40 digits, lowest first, each picking a syllable;
                // 64,000 is 40 cubed, so the top digit stays below 40. 1,645 has the digits 5, 1,
                // 1 and gives "Ferberber", while 45 is below 1,600, has no third syllable and
                // gives "Ferber".
                std::string name = syllables[n % 40];
                name += syllables[n / 40 % 40];
                if (n / 1600 > 0)
                    name += syllables[n / 1600];
                name[0] = char(name[0] - 'a' + 'A');
                const uint32_t street = t.street_id("", name, types[next(8)], directions[next(8)]);
                int32_t x = -80000000 + int32_t(next(2000000)), y = 35000000 + int32_t(next(1000000));
                for (int i = 0; i < chains_per_street && made < chains_per_county; ++i, ++made) {
                    const geo_point points[] = {{x, y}, {x + 700, y}};
                    x += 700;
                    // Even numbers go left and odd ones right: the first chain has 100 to 198 and
                    // 101 to 199, the thirteenth 1300 to 1398 and 1301 to 1399.
                    const uint32_t block = uint32_t(100 * (i + 1));
                    const address_range left{block, block + 98, 27900u + uint32_t(county), 0, ' ', ' '};
                    const address_range right{block + 1, block + 99, 27900u + uint32_t(county), 0, ' ', ' '};
                    address_table::chain_parts parts;
                    parts.tlid = tlid++;
                    parts.state = 37;
                    parts.county = county;
                    parts.street = street;
                    parts.points = points;
                    // These spans point at the two local ranges, so add_chain has to be called
                    // before this pass of the loop ends.
                    parts.ranges = {std::span(&left, 1), std::span(&right, 1)};
                    t.add_chain(parts);
                }
            }
        }
        return t;
    }();
    return table;
}

void build_search(benchmark::State& state, const address_table& table)
{
    // Also keeps bytes_per_chain below from dividing by zero.
    if (table.chain_count() == 0)
        return state.SkipWithError("no address table");
    size_t bytes = 0;
    for (auto _ : state) {
        // Both the building and the destruction of the search fall inside the timed loop.
        const address_search search(table);
        bytes = search.memory_bytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["chains"] = double(table.chain_count());
    state.counters["bytes_per_chain"] = double(bytes) / double(table.chain_count());
}

void find_addresses(benchmark::State& state, const address_table& table, const std::vector<std::string>& typed)
{
    // An empty list would make typed[i] read past its end and the modulo divide by zero.
    if (typed.empty())
        return state.SkipWithError("no ranges to search");
    const address_search search(table);
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const std::vector<address_match> matches = search.find(typed[i]);
        // Only the precision of the first match is tested. Its street is not compared with the
        // typed one, so a house number on another street counts as found too.
        found += !matches.empty() && matches.front().precision == address_precision::house_number;
        i = (i + 1) % typed.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found_share"] = double(found) / double(state.iterations());
}

void BM_build_dc(benchmark::State& state) { build_search(state, dc_table()); }
void BM_find_dc_exact(benchmark::State& state)
{
    static const std::vector<std::string> typed = range_addresses(dc_table(), 11, 1, false);
    find_addresses(state, dc_table(), typed);
}
void BM_find_dc_misspelt(benchmark::State& state)
{
    static const std::vector<std::string> typed = range_addresses(dc_table(), 11, 1, true);
    find_addresses(state, dc_table(), typed);
}
void BM_build_state(benchmark::State& state) { build_search(state, state_table()); }
void BM_find_state_exact(benchmark::State& state)
{
    // Each chain gives two plain ranges, so the limit is reached after 25,000 of the 2,000,000
    // chains. Without it the list would hold 4,000,000 strings.
    static const std::vector<std::string> typed = range_addresses(state_table(), 0, 0, false, 50000);
    find_addresses(state, state_table(), typed);
}
void BM_find_state_misspelt(benchmark::State& state)
{
    static const std::vector<std::string> typed = range_addresses(state_table(), 0, 0, true, 50000);
    find_addresses(state, state_table(), typed);
}

BENCHMARK(BM_build_dc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_find_dc_exact);
BENCHMARK(BM_find_dc_misspelt);
BENCHMARK(BM_build_state)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_find_state_exact);
BENCHMARK(BM_find_state_misspelt);

}  // namespace
