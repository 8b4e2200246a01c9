#include "desk/prep/place_processing.h"

#include <array>
#include <filesystem>
#include <new>
#include <vector>

#include "platform/binary_file.h"
#include "common/text_format.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/place_point.h"
#include "desk/prep/fixed_columns.h"
#include "desk/prep/text_line_reader.h"

namespace quill {

namespace {
// The entries of the index with valid codes. A damaged entry (a county code
// of 10^8, say) would otherwise have the writing loop below walk the places
// that many times; the user is told once.
void copy_valid_entries(const county_list& index, county_list& valid, user_interaction& ui)
{
    long damaged = 0;
    county_index_entry* tail = nullptr;
    for (const county_index_entry& entry : index) {
        if (!entry.has_valid_codes()) {
            ++damaged;
            continue;
        }
        auto copy = std::make_unique<county_index_entry>();
        copy->copy_from(entry);
        tail = valid.insert_after(std::move(copy), tail);
    }
    if (damaged > 0)
        ui.show_message(format_text("%ld damaged county index entries skipped (county code above %d or state code "
                                    "outside 1..%d)",
                                    damaged, int(county_index_entry::max_county_code),
                                    int(county_index_entry::max_state_code)));
}
}  // namespace

bool process_points(const std::string& input_path, const std::string& output_path, const county_list& all_entries,
                    user_interaction& ui)
{
    county_list index;
    copy_valid_entries(all_entries, index, ui);
    auto progress = ui.open_progress(true);
    bool error = false;
    place_list places;
    std::array<int32_t, place_state_count + 1> max_county{};
    long records = 0, missing = 0, written = 0;

    text_line_reader in;
    if (!in.open(input_path)) {
        error = true;
    } else {
        place_point* tail = nullptr;
        std::string_view line;
        while (!progress->poll() && in.read_line(line, 132)) {
            if (line.size() < 74) {
                ui.show_message("Error, invalid file format in process_points");
                error = true;
                break;
            }
            ++records;
            std::unique_ptr<place_point> place;
            try {
                place = std::make_unique<place_point>();
            } catch (const std::bad_alloc&) {
                ui.show_message("Error, out of memory in process_points");
                error = true;
                break;
            }
            place->state = int32_t(column_number(line, 11, 12));
            place->x = int32_t(column_number(line, 13, 22));
            place->y = int32_t(column_number(line, 23, 32));
            place->population = int32_t(column_number(line, 33, 39));
            place->set_name(std::string(column_text(line, 40, 74)));
            bool stop = false;
            if (const county_index_entry* entry = find_county_at(index, place->state, place->y, place->x)) {
                place->county = entry->county;
                if (place->state > place_state_count) {
                    ui.show_message(format_text("State out of range: %d", int(place->state)));
                    error = true;
                    stop = true;
                } else if (place->state >= 1 && entry->county > max_county[size_t(place->state)]) {
                    // States of 0 and below have no row; they are never written.
                    max_county[size_t(place->state)] = entry->county;
                }
            } else {
                place->county = 0;
                ++missing;
            }
            tail = places.insert_after(std::move(place), tail);
            if (records % 500 == 0)
                progress->set_status(format_text("%ld read", records));
            if (stop)
                break;
        }
        in.close();
    }

    // Written aside and renamed over the old file once complete.
    const std::string temporary = output_path + ".part";
    binary_writer out;
    if (out.open(temporary)) {
        bool cancelled = false;
        for (int s = 1; s <= place_state_count && !cancelled; ++s) {
            if (progress->poll())
                break;
            for (int c = 1; c <= max_county[size_t(s)]; ++c) {
                if (progress->poll()) {
                    cancelled = true;
                    break;
                }
                place_point* prev = nullptr;
                place_point* p = places.first();
                while (p) {
                    place_point* next = place_list::next_of(p);
                    if (p->state == s && p->county == c) {
                        p->write_place(out);
                        ++written;
                        places.remove_after(p, prev);
                    } else {
                        prev = p;
                    }
                    p = next;
                }
            }
            progress->set_status(format_text("State %d %ld/%ld", s, written, records));
        }
        std::error_code ec;
        if (out.close())
            std::filesystem::rename(temporary, output_path, ec);
        if (!out.good() || ec) {
            std::filesystem::remove(temporary, ec);
            error = true;
        }
    } else {
        error = true;
    }

    ui.show_message(format_text("%ld records, %ld missing counties, %ld written", records, missing, written));
    std::string list;
    for (const place_point& p : places)
        list += format_text("%d %ld %ld %ld %s\r\n", int(p.state), long(p.y), long(p.x), long(p.population), p.name);
    ui.show_errors("Points not written", "Click", list);
    return !error;
}

void command_get_points(const county_list& index, const std::string& data_dir, user_interaction& ui)
{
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
