// "County.index": every whole 56-byte record is an entry, through both
// reader paths; saving the loaded index gives back those bytes; and Get
// Points on the index with a few places inside its boxes stays bounded
// whatever codes the entries hold.
#include <algorithm>

#include "desk/mapdata/county_index.h"
#include "desk/mapdata/place_point.h"
#include "desk/prep/place_processing.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string columns(long value, size_t width)
{
    std::string text = std::to_string(value);
    return text.size() >= width ? text.substr(0, width) : std::string(width - text.size(), ' ') + text;
}

// A line of the places list (columns 11-12 state, 13-22 x, 23-32 y, 33-39
// population, 40-74 name).
std::string place_line(long state, long x, long y, const std::string& name)
{
    std::string line = "PLACE     " + columns(state, 2) + columns(x, 10) + columns(y, 10) + columns(100, 7) + name;
    line.resize(74, ' ');
    return line + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    fuzz::input in(data, size);
    const size_t chunk = 1 + in.byte() % 64;
    const std::string_view bytes = in.rest();
    const std::string path = fuzz::scratch_file("County.index", bytes);

    county_list index;
    std::string errors;
    FUZZ_CHECK(load_county_index(index, path, errors) && errors.empty());
    const size_t whole = bytes.size() / county_record_size;
    FUZZ_CHECK(size_t(index.count()) == whole);

    binary_reader chunked;
    FUZZ_CHECK(chunked.open_buffered(path, chunk));
    for (const county_index_entry& e : index) {
        county_index_entry r;
        FUZZ_CHECK(r.read(chunked));
        FUZZ_CHECK(r.state == e.state && r.county == e.county && r.min_x == e.min_x && r.max_y == e.max_y &&
                   std::equal(r.offsets, r.offsets + data_file_count, e.offsets));
    }

    fuzz::answering_interaction ui;
    const std::string saved = fuzz::scratch_dir() + "saved.index";
    FUZZ_CHECK(save_county_index(index, saved, ui) == long(whole) || whole == 0);
    if (whole > 0)
        FUZZ_CHECK(fuzz::read_whole_file(saved) == bytes.substr(0, whole * county_record_size));

    // Places at the corners of the first entries' boxes.
    std::string places;
    int n = 0;
    for (const county_index_entry& e : index) {
        if (n++ == 4)
            break;
        places += place_line(e.state, e.min_x, e.min_y, "Corner");
        places += place_line(e.state, e.max_x, e.max_y, "Other corner");
    }
    const std::string places_path = fuzz::scratch_file("places.txt", places);
    process_points(places_path, fuzz::scratch_dir() + points_file_name, index, ui);
    return 0;
}
