/*
 * Scans the street layer files and the places file from front to back, noting for each county the
 * position where its run of records begins and a box around what was read for it. One county_list
 * passes through all the scans, so an entry made by one layer gains offsets and a wider box from
 * the next, and the list is saved after the last scan. The layer scans add their messages to a
 * shared report, whose wording decides the result of build_indices; the places scan shows its own.
 * The list can also be exported as comma-separated text.
 */
#include "desk/prep/index_builder.h"

#include <algorithm>
#include <limits>

#include "platform/binary_file.h"
#include "common/road_layer.h"
#include "common/text_format.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/mapdata/place_point.h"
#include "desk/mapdata/tiger_street.h"
#include "platform/replacing_file.h"

namespace quill {

namespace {
// Offsets are 32-bit in the index; a run starting beyond cannot be recorded.
bool fits_offset(int64_t position)
{
    // The limit itself still fits: 2147483647 passes, 2147483648 does not.
    return position <= std::numeric_limits<int32_t>::max();
}
// The word "Error" matters: build_indices searches the report for it to decide whether it
// succeeded.
const char too_large_text[] = "Error, binary file too large for the index\r\n";
}  // namespace

county_index_entry* set_run_start(county_list& list, int file, int32_t state, int32_t county, int32_t offset)
{
    county_index_entry* entry = find_county(list, state, county);
    if (!entry) {
        auto added = std::make_unique<county_index_entry>();
        added->state = state;
        added->county = county;
        entry = list.insert_after(std::move(added), list.last());
    }
    // With a slot out of range the entry is still found or appended; only the offset is left
    // unset.
    if (file >= 0 && file < data_file_count)
        entry->offsets[file] = offset;
    return entry;
}

void widen_box(county_index_entry& entry, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y)
{
    // Bounds only ever grow, so the order in which layers and places are read does not change the
    // final box.
    entry.min_x = std::min(entry.min_x, min_x);
    entry.min_y = std::min(entry.min_y, min_y);
    entry.max_x = std::max(entry.max_x, max_x);
    entry.max_y = std::max(entry.max_y, max_y);
}

void index_layer(const std::string& path, int k, county_list& list, std::string& report, user_interaction& ui)
{
    binary_reader file;
    if (!file.open(path)) {
        report += "Error, unable to open binary file\r\n";
        return;
    }
    auto progress = ui.open_progress(true);
    county_index_entry* current = nullptr;
    long count = 0;
    int64_t nodes = 0;
    tiger_street street;
    for (;;) {
        if (progress->poll())
            break;
        // Taken before the read, because the index needs the position where the record starts.
        const int64_t position = file.position();
        if (!street.read(file, report))
            break;
        // Tested only after a successful read, so a file that ends just past the limit is no error
        // unless another street starts there.
        if (!fits_offset(position)) {
            report += too_large_text;
            break;
        }
        nodes += street.node_count();
        // The list is searched only when the county changes. With streets of counties A, A, B at
        // positions 0, 120 and 300, A gets offset 0 and B 300. This relies on a county's streets
        // lying together: a second run would replace the offset of the first.
        if (!current || !current->is_county(street.state, street.county))
            current = set_run_start(list, k, street.state, street.county, int32_t(position));
        widen_box(*current, street.min_x, street.min_y, street.max_x, street.max_y);
        ++count;
        if (count % 1000 == 0)
            progress->set_status(format_text("%12ld (Avg size=%ld)", count, long(nodes / count)));
    }
    report += format_text("Tiger layer %d.  Index has %ld entries\r\n", k, long(list.count()));
}

void index_places(const std::string& path, county_list& list, user_interaction& ui)
{
    binary_reader file;
    if (!file.open(path)) {
        ui.show_message("Error, unable to open binary file");
        return;
    }
    auto progress = ui.open_progress(true);
    county_index_entry* current = nullptr;
    long count = 0;
    place_point place;
    for (;;) {
        if (progress->poll())
            break;
        const int64_t position = file.position();
        if (!fits_offset(position) || !place.read_place(file))
            break;
        if (!current || !current->is_county(place.state, place.county))
            current = set_run_start(list, points_file_slot, place.state, place.county, int32_t(position));
        // A place is a single point, so it serves as both corners of the bounds.
        widen_box(*current, place.x, place.y, place.x, place.y);
        ++count;
        if (count % 100 == 0)
            progress->set_status(format_text("%12ld", count));
    }
    ui.show_message(format_text("Binary read.  Index has %ld entries\r\n", long(list.count())));
}

bool build_indices(county_list& list, const std::string& tiger_dir, const std::string& data_dir,
                   user_interaction& ui)
{
    std::string report;
    for (int k = first_layer; k <= last_layer; ++k)
        index_layer(tiger_dir + layer_file_name(k), k, list, report, ui);
    index_places(data_dir + points_file_name, list, ui);
    // Saved only after the places, since they too may append counties and widen boxes.
    const long written = save_county_index(list, data_dir + county_index_file_name, ui);
    ui.show_errors("Index Sets", "", report);
    // Before Get Points has run there is no places file yet: that is shown,
    // but the index of the streets is still whole.
    return report.find("Error") == std::string::npos && written == long(list.count());
}

bool export_county_indices(const county_list& list, const std::string& path, user_interaction& ui)
{
    replacing_file out;
    if (!out.open(path)) {
        ui.show_message("Unable to open file");
        return false;
    }
    std::string text = "State FIPS,County FIPS,Long Min,Long Center,Long Max,Lat Min,Lat Center,Lat Max\r\n";
    for (const county_index_entry& e : list) {
        // 64-bit arithmetic: an empty box spans more than 32 bits.
        const int64_t center_x = (int64_t(e.max_x) - e.min_x) / 2 + e.min_x;
        const int64_t center_y = (int64_t(e.max_y) - e.min_y) / 2 + e.min_y;
        text += format_text("%ld,%ld,%ld,%lld,%ld,%ld,%lld,%ld\r\n", long(e.state), long(e.county), long(e.min_x),
                            (long long)center_x, long(e.max_x), long(e.min_y), (long long)center_y, long(e.max_y));
    }
    out.writer().write(text.data(), text.size());
    if (!out.commit()) {
        ui.show_message("Unable to write " + path + ": " + out.error());
        return false;
    }
    return true;
}

void command_export_county_indices(const county_list& list, user_interaction& ui)
{
    std::string path = "county indices.txt";
    // The proposed name is replaced by the user's choice; when the dialog returns false nothing is
    // written. The export's result can be dropped here because it shows its own failures.
    if (ui.choose_save_file(path, "*.txt", "txt"))
        export_county_indices(list, path, ui);
}

}  // namespace quill
