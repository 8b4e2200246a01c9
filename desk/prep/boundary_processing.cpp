#include "desk/prep/boundary_processing.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "common/text_format.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/state_outline.h"
#include "desk/prep/boundary_files.h"
#include "desk/prep/index_builder.h"
#include "desk/prep/prep_input.h"
#include "platform/file_access.h"
#include "platform/replacing_file.h"

namespace quill {

namespace {

// The areas of one state: area numbers and their codes as recorded, up to
// the limit, and how many the file gave.
struct state_areas {
    // Stops growing at the limit while count goes on, so count may exceed areas.size().
    std::vector<long> areas;
    // Filled by the county run alone, in step with areas: codes[i] belongs to areas[i].
    std::vector<long> codes;
    long count = 0;
};

using area_table = std::array<state_areas, boundary_state_count + 1>;  // [1..72]

// Checked before a code from the file indexes the table: 0 and 73 both fail, and slot 0 stays
// unused.
bool in_range(long state)
{
    return state >= 1 && state <= boundary_state_count;
}

// For each area number, the states whose recorded list holds it, in state
// order, with the first position in that list: the same answers as searching
// each state's list in turn, without the search per boundary line.
class area_lookup {
public:
    struct place {
        int state;
        size_t index;
    };
    explicit area_lookup(const area_table& table)
    {
        for (int s = 1; s <= boundary_state_count; ++s) {
            const std::vector<long>& areas = table[size_t(s)].areas;
            for (size_t i = 0; i < areas.size(); ++i) {
                std::vector<place>& at = places_[areas[i]];
                // States are visited in rising order, so a place for s can only be the last one. A
                // repeated area keeps its first position: with areas {7, 9, 7} in state 19, area 7
                // gets just {19, 0}.
                if (at.empty() || at.back().state != s)
                    at.push_back({s, i});
            }
        }
    }
    const std::vector<place>* find(long area) const
    {
        // Null means that no state recorded the area. The map does not change after construction,
        // so the pointer holds for as long as the lookup lives.
        auto it = places_.find(area);
        return it == places_.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<long, std::vector<place>> places_;
};

// Writes the outlines into file, in place of path once installed; false,
// with the message shown, when they cannot be written.
bool write_outlines(replacing_file& file, const std::string& path, const state_outline_list& outlines,
                    const std::string& kept, user_interaction& ui)
{
    if (file.open(path)) {
        for (const state_outline& o : outlines)
            o.write_state_outline(file.writer());
        if (file.finish())
            return true;
    }
    ui.show_message(refusal_text("Unable to write " + path, file.error(), kept));
    return false;
}

// Reads the area file into the table, each area under the state of its code
// (state_of), at most `limit` per state, and reports the state with the most
// areas (by the code of its area that made it so) and Iowa's. Answers why
// the file gives nothing, empty when it gave areas of the table's states.
std::string read_area_table(const std::string& path, long (*state_of)(long code), int limit, area_table& table,
                            std::string& report)
{
    if (std::string why = why_not_input(path); !why.empty())
        return why;
    text_line_reader file;
    if (!file.open(path))
        return last_error_text();
    long largest = 0, largest_code = 0;
    bool recorded = false;
    area_record record;
    boundary_read read;
    for (long records = 0; (read = read_area_record(file, record, report)) == boundary_read::record; ++records) {
        if (records == max_boundary_records)
            return format_text("it holds more than %ld areas", max_boundary_records);
        const long state = state_of(record.code);
        // Codes outside the table's states are not states of the map.
        if (!in_range(state))
            continue;
        state_areas& s = table[size_t(state)];
        if (s.areas.size() < size_t(limit)) {
            s.areas.push_back(record.area);
            s.codes.push_back(record.code);
        }
        recorded = true;
        ++s.count;
        if (s.count > largest) {
            largest = s.count;
            largest_code = record.code;
        }
    }
    if (read == boundary_read::not_text)
        return file.not_text();
    const state_areas& iowa = table[19];
    report += format_text("Max. %ld polygons in state %ld. Iowa %ld first=%ld\r\n", largest, largest_code, iowa.count,
                          iowa.areas.empty() ? 0 : iowa.areas.front());
    if (!recorded)
        return format_text("it holds no area of a state from 1 to %d", boundary_state_count);
    return {};
}

// Hands each boundary line of the geometry file, with the areas on its left
// and right, to `take`, under a progress window that counts the lines, until
// the end of the file. Answers why the file cannot be taken whole (Cancel
// included), empty when it was.
template <class take_line>
std::string read_geo_lines(const std::string& path, user_interaction& ui, std::string& report, take_line take)
{
    if (std::string why = why_not_input(path); !why.empty())
        return why;
    text_line_reader geo;
    if (!geo.open(path))
        return last_error_text();
    auto progress = ui.open_progress(true);
    state_outline line;
    long left = 0, right = 0, lines = 0;
    for (;;) {
        if (progress->poll())
            return "its reading was cancelled";
        switch (read_geo_line(geo, line, left, right, report)) {
        case boundary_read::end: return {};
        case boundary_read::not_text: return geo.not_text();
        case boundary_read::cut: return "it ends inside a boundary line";
        case boundary_read::record: break;
        }
        if (lines == max_boundary_records)
            return format_text("it holds more than %ld boundary lines", max_boundary_records);
        ++lines;
        if (lines % 1000 == 0)
            progress->set_status(format_text("%ld", lines));
        take(line, left, right);
    }
}

// Joins the arcs of one state: sweeps while a sweep shortened the list; an
// outline whose first point is another's last is appended to that one.
void join_arcs(int state, state_outline_list& list, std::string& report)
{
    const int before = list.count();
    for (;;) {
        const int sweep_start = list.count();
        state_outline* r = list.first();
        while (r) {
            // Taken before the merge, because r may have left the list by the time the loop moves
            // on.
            state_outline* next = state_outline_list::next_of(r);
            state_outline* s = list.first();
            // The s != r test keeps a closed outline, whose last point equals its first, from
            // being appended to itself. With A running P to Q and B running Q to R, the turn of B
            // finds A as s, and A then runs P to R.
            for (; s; s = state_outline_list::next_of(s))
                if (s != r && !s->points.empty() && !r->points.empty() && s->points.back() == r->points.front())
                    break;
            // A merge that runs out of memory leaves s as it was, and r then stays in the list
            // with its points.
            if (s && s->merge(*r))
                list.remove(r);
            r = next;
        }
        // A further sweep needs a shorter list, so the loop must end. Two arcs that join go from 2
        // to 1 in the first sweep; the second finds 1 and stops.
        if (list.count() >= sweep_start)
            break;
    }
    const int after = list.count();
    if (after < before)
        report += format_text("State %d - %d->%d\r\n", state, before, after);
}

bool strip_keeps(const geo_point& p)
{
    // The sum is formed in 64 bits because two int32 values can overflow 32. A sum of -52000011
    // has last digit 1 and is kept, 52000012 is not. The choice depends on the point alone, so a
    // border held by two states thins to the same inner points in both.
    const int64_t sum = int64_t(p.x) + p.y;
    return (sum < 0 ? -sum : sum) % 10 == 1;
}

}  // namespace

bool process_state_boundaries(const std::string& area_path, const std::string& geo_path, const std::string& data_dir,
                              user_interaction& ui, std::string* report_out)
{
    const std::string high_path = data_dir + states_high_detail_file_name;
    const std::string low_path = data_dir + states_low_detail_file_name;
    const std::string kept = high_path + " and " + low_path;
    std::string report;
    const auto finish = [&](bool done) {
        if (report_out)
            *report_out = report;
        return done;
    };
    const auto refuse = [&](const std::string& input, const std::string& why) {
        ui.show_message(refusal_text(input, why, kept) + (report.empty() ? "" : "\r\n" + report));
        return finish(false);
    };

    area_table table;
    if (const std::string why =
            read_area_table(area_path, [](long code) { return code; }, state_areas_per_state, table, report);
        !why.empty())
        return refuse(area_path, why);

    std::array<state_outline_list, boundary_state_count + 1> arcs;
    std::array<state_outline*, boundary_state_count + 1> tails{};
    const area_lookup lookup(table);
    const std::string why = read_geo_lines(geo_path, ui, report, [&](const state_outline& line, long left, long right) {
        if (line.points.empty())
            return;  // nothing to join or draw
        bool wanted[boundary_state_count + 1] = {};
        for (long area : {left, right})
            if (const auto* places = lookup.find(area))
                for (const area_lookup::place& p : *places)
                    wanted[p.state] = true;
        for (int s = 1; s <= boundary_state_count; ++s) {
            if (!wanted[s])
                continue;
            auto copy = std::make_unique<state_outline>();
            copy->copy_from(line);
            copy->state = s;
            tails[size_t(s)] = arcs[size_t(s)].insert_after(std::move(copy), tails[size_t(s)]);
        }
    });
    if (!why.empty())
        return refuse(geo_path, why);

    state_outline_list result;
    state_outline* tail = nullptr;
    for (int s = 1; s <= boundary_state_count; ++s) {
        join_arcs(s, arcs[size_t(s)], report);
        while (state_outline* o = arcs[size_t(s)].first())
            tail = result.insert_after(arcs[size_t(s)].unlink(o), tail);
    }
    if (result.empty())
        return refuse(geo_path, "none of its boundary lines borders an area of a state in " + area_path);

    // Both files are written before either replaces its old one.
    replacing_file high, low;
    if (!write_outlines(high, high_path, result, kept, ui))
        return finish(false);
    report += format_text("High detail %d states\r\n", result.count());

    long kept_total = 0, before_total = 0;
    for (state_outline& o : result) {
        const size_t before = o.points.size();
        std::vector<geo_point> thinned;
        for (size_t i = 0; i < before; ++i)
            if (i == 0 || i + 1 == before || strip_keeps(o.points[i]))
                thinned.push_back(o.points[i]);
        o.points = std::move(thinned);  // the bounds stay those of the full outline
        report += format_text("Strip State %d : %d->%d\r\n", o.state, int(before), o.point_count());
        kept_total += o.point_count();
        before_total += long(before);
    }
    report += format_text("Strip : kept %ld of %ld\r\n", kept_total, before_total);

    if (!write_outlines(low, low_path, result, kept, ui))
        return finish(false);
    if (!high.install() || !low.install()) {
        ui.show_message("Unable to write " + kept + ": " + (high.error().empty() ? low.error() : high.error()));
        return finish(false);
    }
    report += format_text("Low detail %d states\r\n", result.count());
    ui.show_errors("State processing complete", "Click", report);
    return finish(true);
}

bool process_county_boundaries(const std::string& area_path, const std::string& geo_path, county_list& index,
                               user_interaction& ui, std::string* report_out)
{
    std::string report;
    const auto finish = [&](bool done) {
        if (report_out)
            *report_out = report;
        return done;
    };
    const auto refuse = [&](const std::string& input, const std::string& why) {
        ui.show_message(refusal_text(input, why, "the county index") + (report.empty() ? "" : "\r\n" + report));
        return finish(false);
    };

    area_table table;
    if (const std::string why = read_area_table(area_path, [](long code) { return code / 1000; },
                                                county_areas_per_state, table, report);
        !why.empty())
        return refuse(area_path, why);

    // The boxes are widened once the whole file was read, so that a file
    // refused half-way changes none.
    struct bounds {
        int32_t min_x = empty_box_min, min_y = empty_box_min, max_x = empty_box_max, max_y = empty_box_max;
    };
    std::unordered_map<county_index_entry*, bounds> widened;
    long matched = 0;
    const area_lookup lookup(table);
    const std::string why = read_geo_lines(geo_path, ui, report, [&](const state_outline& line, long left, long right) {
        // The first state holding either area, and its first such area.
        const area_lookup::place* best = nullptr;
        for (long area : {left, right})
            if (const auto* places = lookup.find(area)) {
                const area_lookup::place& p = places->front();
                if (!best || p.state < best->state || (p.state == best->state && p.index < best->index))
                    best = &p;
            }
        if (!best)
            return;
        const long code = table[size_t(best->state)].codes[best->index];
        county_index_entry* entry = find_county(index, int32_t(code / 1000), int32_t(code % 1000));
        if (!entry) {
            report += format_text("No county for polygon Left:%ld Right:%ld\r\n", left, right);
            return;
        }
        ++matched;
        if (!line.points.empty()) {
            bounds& b = widened[entry];
            b.min_x = std::min(b.min_x, line.min_x);
            b.min_y = std::min(b.min_y, line.min_y);
            b.max_x = std::max(b.max_x, line.max_x);
            b.max_y = std::max(b.max_y, line.max_y);
        }
    });
    if (!why.empty())
        return refuse(geo_path, why);
    if (matched == 0)
        return refuse(geo_path, "none of its boundary lines bounds a county of the index");
    for (const auto& [entry, b] : widened)
        widen_box(*entry, b.min_x, b.min_y, b.max_x, b.max_y);
    ui.show_errors("County processing complete", "Click", report);
    return finish(true);
}

void command_process_state_boundaries(const std::string& data_dir, user_interaction& ui)
{
    std::string area = "state.are";
    if (!ui.choose_open_file(area, "*.are"))
        return;
    // The geometry file is not asked for: its path is the chosen one with another extension, so
    // state.are leads to state.geo in the same directory.
    const std::filesystem::path geo = std::filesystem::path(area).replace_extension("geo");
    process_state_boundaries(area, geo.string(), data_dir, ui);
}

void command_process_county_boundaries(county_list& index, user_interaction& ui)
{
    std::string area = "county.are";
    if (!ui.choose_open_file(area, "*.are"))
        return;
    std::string geo = "county.geo";
    if (!ui.choose_open_file(geo, "*.geo"))
        return;
    if (!process_county_boundaries(area, geo, index, ui))
        return;
    std::string path = county_index_file_name;
    if (ui.choose_save_file(path, "*.index", "index"))
        save_county_index(index, path, ui);
}

}  // namespace quill
