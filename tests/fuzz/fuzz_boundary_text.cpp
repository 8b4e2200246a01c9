// The fixed-column texts of data preparation: boundary area (".are") and
// geometry (".geo") files, and the places list. The first input byte
// chooses state boundaries, county boundaries or places; an area file is led
// by its 16-bit length, the geometry file is the rest. What they write must
// read back: the outline files load, county boxes only widen, and every
// place written lies in a county of the index; a command that writes
// nothing leaves the map files and boxes as they were.
#include <memory>
#include <vector>

#include "desk/mapdata/county_index.h"
#include "desk/mapdata/place_point.h"
#include "desk/mapdata/state_outline.h"
#include "desk/prep/boundary_files.h"
#include "desk/prep/boundary_processing.h"
#include "desk/prep/place_processing.h"
#include "desk/prep/text_line_reader.h"
#include "fuzz/fuzz_support.h"

namespace quill {
namespace {

// Map files as they were before a command: a command that fails leaves them so.
const std::string earlier_map_file = "earlier map file";

void state_boundaries(const std::string& area, const std::string& geo)
{
    fuzz::answering_interaction ui;
    const std::string& dir = fuzz::scratch_dir();
    for (const char* name : {states_high_detail_file_name, states_low_detail_file_name})
        fuzz::scratch_file(name, earlier_map_file);
    if (!process_state_boundaries(area, geo, dir, ui)) {
        for (const char* name : {states_high_detail_file_name, states_low_detail_file_name})
            FUZZ_CHECK(fuzz::read_whole_file(dir + name) == earlier_map_file);
        return;
    }
    for (const char* name : {states_high_detail_file_name, states_low_detail_file_name}) {
        state_outline_list outlines;
        std::string errors;
        FUZZ_CHECK(load_state_outlines(outlines, dir + name, errors) && errors.empty());
        FUZZ_CHECK(!outlines.empty());  // replaced by outlines, or not at all
        for (const state_outline& o : outlines)
            FUZZ_CHECK(o.state >= 1 && o.state <= boundary_state_count);
    }
}

void county_boundaries(const std::string& area, const std::string& geo)
{
    // An index of the first counties the area file names.
    county_list index;
    text_line_reader areas;
    if (areas.open(area)) {
        area_record record;
        std::string report;
        for (int n = 0; n < 16 && read_area_record(areas, record, report) == boundary_read::record; ++n) {
            auto e = std::make_unique<county_index_entry>();
            e->state = int32_t(record.code / 1000);
            e->county = int32_t(record.code % 1000);
            index.insert_after(std::move(e), index.last());
        }
    }
    std::vector<county_index_entry> before;
    for (const county_index_entry& e : index)
        before.push_back(e);
    fuzz::answering_interaction ui;
    const bool widened = process_county_boundaries(area, geo, index, ui);
    FUZZ_CHECK(size_t(index.count()) == before.size());
    size_t i = 0;
    for (const county_index_entry& e : index) {
        const county_index_entry& b = before[i++];
        FUZZ_CHECK(e.state == b.state && e.county == b.county);
        FUZZ_CHECK(e.min_x <= b.min_x && e.min_y <= b.min_y && e.max_x >= b.max_x && e.max_y >= b.max_y);
        // A refused file changes no box.
        if (!widened)
            FUZZ_CHECK(e.min_x == b.min_x && e.min_y == b.min_y && e.max_x == b.max_x && e.max_y == b.max_y);
    }
}

void places(const std::string& list)
{
    county_list index;
    const struct {
        int32_t state, county, min_x, min_y, max_x, max_y;
    } counties[] = {{11, 1, -77120000, 38790000, -76900000, 39000000},
                    {19, 169, -93700000, 41900000, -93400000, 42100000},
                    {19, 1, -94700000, 41100000, -94200000, 41500000},
                    {24, 0, -79000000, 37000000, -75000000, 40000000}};
    for (const auto& c : counties) {
        auto e = std::make_unique<county_index_entry>();
        e->state = c.state, e->county = c.county;
        e->min_x = c.min_x, e->min_y = c.min_y, e->max_x = c.max_x, e->max_y = c.max_y;
        index.insert_after(std::move(e), index.last());
    }
    fuzz::answering_interaction ui;
    const std::string out = fuzz::scratch_file(points_file_name, earlier_map_file);
    process_points(list, out, index, ui);
    // Replaced by a file of places, or not at all.
    if (fuzz::read_whole_file(out) == earlier_map_file)
        return;
    binary_reader written;
    FUZZ_CHECK(written.open(out));
    FUZZ_CHECK(written.size() > 0 && written.size() % int64_t(place_record_size) == 0);
    place_point p;
    while (p.read_place(written))
        FUZZ_CHECK(find_county(index, p.state, p.county) != nullptr && p.county >= 1);
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    fuzz::input in(data, size);
    const int kind = in.byte() % 3;
    if (kind == 2) {
        places(fuzz::scratch_file("places.txt", in.rest()));
        return 0;
    }
    const std::string area = fuzz::scratch_file("boundary.are", in.piece());
    const std::string geo = fuzz::scratch_file("boundary.geo", in.rest());
    if (kind == 0)
        state_boundaries(area, geo);
    else
        county_boundaries(area, geo);
    return 0;
}
