// "Points.binary": the places through both reader paths; a place written
// back reads back the same; the county runs of the file, given as an index,
// load every place; and a place is found by its name.
#include <cstring>
#include <memory>
#include <vector>

#include "desk/mapdata/place_point.h"
#include "fuzz/fuzz_support.h"

namespace quill {
namespace {
// Compares all bytes of the name array, so bytes after the terminating NUL count too: two equal
// names with different leftovers behind them are not the same place.
bool same_place(const place_point& a, const place_point& b)
{
    return a.state == b.state && a.county == b.county && a.x == b.x && a.y == b.y && a.population == b.population &&
           std::memcmp(a.name, b.name, sizeof a.name) == 0;
}
}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    fuzz::input in(data, size);
    // The remainder plus one keeps the chunk between 1 and 64, never 0: a byte of 63 gives 64, a
    // byte of 64 gives 1.
    const size_t chunk = 1 + in.byte() % 64;
    const std::string path = fuzz::scratch_file(points_file_name, in.rest());

    binary_reader mapped, chunked;
    FUZZ_CHECK(mapped.open(path) && chunked.open_buffered(path, chunk));
    std::vector<place_point> places;
    county_list runs;
    for (;;) {
        // Taken before the read, because a place that opens a new run needs its own start as the
        // run's offset.
        const int64_t at = mapped.position();
        place_point a, b;
        const bool got = a.read_place(mapped);
        FUZZ_CHECK(b.read_place(chunked) == got);
        if (!got)
            break;
        FUZZ_CHECK(same_place(a, b) && a.name[place_name_max] == '\0');
        // A run ends whenever state or county changes, so a county that comes back later gets
        // another entry: counties 1, 1, 3, 1 give three runs. Appending each at the end keeps the
        // index in file order.
        if (places.empty() || places.back().state != a.state || places.back().county != a.county) {
            auto entry = std::make_unique<county_index_entry>();
            entry->state = a.state;
            entry->county = a.county;
            entry->offsets[points_file_slot] = int32_t(at);
            runs.insert_after(std::move(entry), runs.last());
        }
        places.push_back(a);
    }

    binary_writer out;
    const std::string again = fuzz::scratch_dir() + "again.binary";
    FUZZ_CHECK(out.open(again));
    for (const place_point& p : places)
        FUZZ_CHECK(p.write_place(out));
    FUZZ_CHECK(out.close());
    binary_reader reread(again);
    for (const place_point& p : places) {
        place_point r;
        FUZZ_CHECK(r.read_place(reread) && same_place(r, p));
    }

    place_list loaded;
    std::string errors;
    FUZZ_CHECK(load_places(loaded, path, runs, errors));
    FUZZ_CHECK(size_t(loaded.count()) == places.size());
    // The name comes from this same file and was checked above to end in NUL, so it can be passed
    // on as a C string.
    if (!places.empty() && places[0].name[0] != '\0') {
        place_list found;
        FUZZ_CHECK(find_places_by_name(found, path, places[0].name, errors));
    }
    return 0;
}
