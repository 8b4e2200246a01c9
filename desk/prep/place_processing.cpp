/*
 * Turns a fixed-column text list of places into a binary file ordered by state and county.
 * process_points checks the path, reads the lines into a list of owned places, finds each one's
 * county by its position, sorts pointers to the writable ones and writes them through a file that
 * takes effect on commit. The pointers borrow from the list, so it has to outlive the writing. One
 * progress sink serves both loops, and a cancel in either leaves the output as it was.
 */
#include "desk/prep/place_processing.h"

#include <algorithm>
#include <new>
#include <vector>

#include "common/text_format.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/place_point.h"
#include "desk/prep/fixed_columns.h"
#include "desk/prep/prep_input.h"
#include "desk/prep/text_line_reader.h"
#include "platform/file_access.h"
#include "platform/replacing_file.h"

namespace quill {

namespace {

// How the reading of the places list ended.
enum class places_read {
    // Only this outcome lets process_points answer true; after stopped, the writable places read
    // so far are still written, but it answers false.
    whole,
    stopped,    // at a line that is no place, or a state out of range (its message shown)
    not_text,   // text_line_reader::not_text says why
    too_many,   // more places than max_places
    cancelled,
};

struct places_input {
    place_list places;  // in the order of the list
    // Counted before memory for the place is sought, so it is one above the length of the list
    // when that fails.
    long records = 0;
    long missing = 0;  // places in no county of the index
};

places_read read_places(text_line_reader& in, const county_list& index, places_input& input,
                        progress_sink& progress, user_interaction& ui)
{
    place_point* tail = nullptr;
    std::string_view line;
    while (in.read_line(line, 132)) {
        if (progress.poll())
            return places_read::cancelled;
        // The name field ends in column 74, so a line of 73 characters would cut it short. An
        // empty line, even one at the end of the list, stops the reading too.
        if (line.size() < 74) {
            ui.show_message("Error, invalid file format in process_points");
            return places_read::stopped;
        }
        // Tested with a further line in hand but not yet counted, so a list of exactly max_places
        // passes and one more line refuses it.
        if (input.records == max_places)
            return places_read::too_many;
        ++input.records;
        std::unique_ptr<place_point> place;
        try {
            place = std::make_unique<place_point>();
        } catch (const std::bad_alloc&) {
            ui.show_message("Error, out of memory in process_points");
            return places_read::stopped;
        }
        place->state = int32_t(column_number(line, 11, 12));
        place->x = int32_t(column_number(line, 13, 22));
        place->y = int32_t(column_number(line, 23, 32));
        place->population = int32_t(column_number(line, 33, 39));
        place->set_name(std::string(column_text(line, 40, 74)));
        bool out_of_range = false;
        // The search takes y before x, the other way round from the columns.
        if (const county_index_entry* entry = find_county_at(index, place->state, place->y, place->x)) {
            place->county = entry->county;
            out_of_range = place->state > place_state_count;
        } else {
            // County 0 marks a place that no index box holds: it stays in the list to be reported,
            // but writable() turns it down.
            place->county = 0;
            ++input.missing;
        }
        tail = input.places.insert_after(std::move(place), tail);
        if (out_of_range) {
            ui.show_message(format_text("State out of range: %d", int(tail->state)));
            return places_read::stopped;
        }
        if (input.records % 500 == 0)
            progress.set_status(format_text("%ld read", input.records));
    }
    return in.not_text() ? places_read::not_text : places_read::whole;
}

// Places without a county (0, or a negative code of a damaged index) and
// places of states outside 1..100 are never written.
bool writable(const place_point& p)
{
    return p.state >= 1 && p.state <= place_state_count && p.county >= 1;
}

// The places to write in the order of the file: by state, then by county,
// each county's places in the order of the list. Sorted rather than sought
// county code by county code, so that a damaged index entry with a county
// code of 10^8 costs nothing.
std::vector<const place_point*> file_order(const place_list& places)
{
    std::vector<const place_point*> order;
    for (const place_point& p : places)
        if (writable(p))
            order.push_back(&p);
    // State and county pairs 2/5, 1/7, 2/3, 1/7 come out as 1/7, 1/7, 2/3, 2/5; the stable sort
    // keeps the two of 1/7 as they stood.
    std::stable_sort(order.begin(), order.end(), [](const place_point* a, const place_point* b) {
        return a->state != b->state ? a->state < b->state : a->county < b->county;
    });
    return order;
}

enum class places_written { written, failed, cancelled };

// Writes the places (at least one) in their order through a replacing file.
places_written write_places(const std::vector<const place_point*>& order, long records, const std::string& path,
                            progress_sink& progress, user_interaction& ui)
{
    replacing_file out;
    if (!out.open(path)) {
        ui.show_message("Unable to write " + path + ": " + out.error());
        return places_written::failed;
    }
    long written = 0;
    const place_point* run = nullptr;  // the first place of the county being written
    for (const place_point* p : order) {
        // The order is sorted, so each county is a single run, and Cancel is polled once a county
        // rather than once a place.
        if (!run || p->state != run->state || p->county != run->county) {
            if (run && p->state != run->state)
                progress.set_status(format_text("State %d %ld/%ld", int(run->state), written, records));
            if (progress.poll())
                return places_written::cancelled;
            run = p;
        }
        p->write_place(out.writer());
        ++written;
    }
    // No later state triggers the status of the last one, so it is shown here; run is set because
    // order is not empty. The total is the records read: with 10 read and 8 writable it ends at
    // 8/10.
    progress.set_status(format_text("State %d %ld/%ld", int(run->state), written, records));
    if (!out.commit()) {
        ui.show_message("Unable to write " + path + ": " + out.error());
        return places_written::failed;
    }
    return places_written::written;
}

}  // namespace

bool process_points(const std::string& input_path, const std::string& output_path, const county_list& index,
                    user_interaction& ui)
{
    if (const std::string why = why_not_input(input_path); !why.empty()) {
        ui.show_message(refusal_text(input_path, why, output_path));
        return false;
    }
    text_line_reader in;
    if (!in.open(input_path)) {
        ui.show_message(refusal_text(input_path, last_error_text(), output_path));
        return false;
    }
    auto progress = ui.open_progress(true);
    places_input input;
    const places_read read = read_places(in, index, input, *progress, ui);
    if (read == places_read::not_text || read == places_read::too_many) {
        const std::string why = read == places_read::not_text
                                    ? std::string(in.not_text())
                                    : format_text("it holds more than the %ld places of a map", max_places);
        ui.show_message(refusal_text(input_path, why, output_path));
        return false;
    }
    // Reached too when the very first line is too short: read_places has then shown its own
    // message, and this one adds that the output was kept.
    if (input.records == 0 && read != places_read::cancelled) {
        ui.show_message(
            refusal_text(input_path, "it holds no place (a line of at least 74 characters)", output_path));
        return false;
    }

    const std::vector<const place_point*> order =
        read == places_read::cancelled ? std::vector<const place_point*>() : file_order(input.places);
    // The value failed also stands for nothing to write: it stays when order is empty, so the
    // summary counts 0 written.
    places_written written = read == places_read::cancelled ? places_written::cancelled : places_written::failed;
    if (!order.empty())
        written = write_places(order, input.records, output_path, *progress, ui);
    const bool all_written = written == places_written::written;
    ui.show_message(format_text("%ld records, %ld missing counties, %ld written", input.records, input.missing,
                                all_written ? long(order.size()) : 0L));
    // When no file was written, every place read is listed; otherwise only those writable() turned
    // down.
    std::string list;
    for (const place_point& p : input.places)
        if (!all_written || !writable(p))
            list += format_text("%d %ld %ld %ld %s\r\n", int(p.state), long(p.y), long(p.x), long(p.population),
                                p.name);
    ui.show_errors("Points not written", "Click", list);
    // Cancel is asked first, as order is empty after a cancelled reading too. A failed write has
    // shown its message in write_places and gets none here.
    if (written == places_written::cancelled)
        ui.show_message("Cancelled; " + output_path + " not changed");
    else if (order.empty())
        ui.show_message(refusal_text(
            input_path, format_text("none of its %ld places lies in a county of the index", input.records),
            output_path));
    return all_written && read == places_read::whole;
}

void command_get_points(const county_list& index, const std::string& data_dir, user_interaction& ui)
{
    // Without an index no place could get a county and none would be writable, so this ends before
    // the user is asked for a file.
    if (index.empty()) {
        ui.show_message("Must read US Route Indices first");
        return;
    }
    std::string input = data_dir + places_list_file_name;
    if (!ui.choose_open_file(input, "*.txt"))
        return;
    process_points(input, data_dir + points_file_name, index, ui);
}

}  // namespace quill
