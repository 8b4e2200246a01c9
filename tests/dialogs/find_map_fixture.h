#pragma once
// A small map in a temporary folder for the find and list dialogs: one
// county of state 25 that meets the view box, a second one that does not,
// seven layer files with names that differ in letter case, unnamed streets,
// a street outside the view in the first county, and a places file with
// several places of one name in different states.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "desk/mapdata/county_index.h"
#include "desk/document/doc_quilldesk.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/mapdata/place_point.h"
#include "mapdata/street_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill::test {

struct find_map_street {
    int layer;
    int county;
    int tlid;
    std::string name;
    bool in_view;
};

struct find_map_place {
    int state, county;
    std::string name;
    int population;
};

class find_map {
public:
    static constexpr int32_t view_left = -72600000, view_top = 42100000;
    static constexpr int32_t view_right = -72500000, view_bottom = 42000000;
    static constexpr int near_county = 13;  // meets the view
    static constexpr int far_county = 15;   // lies east of it

    // Layer by layer, in file order within a county.
    static const std::vector<find_map_street>& streets()
    {
        static const std::vector<find_map_street> list{
            {1, near_county, 101, "MAIN ST", true},   {1, near_county, 102, "", true},
            {1, near_county, 103, "Boston Rd", true}, {1, far_county, 151, "Main St", true},
            {2, near_county, 201, "Main St", true},   {2, near_county, 202, "main st", false},
            {2, near_county, 203, "Pe\xF1" "a Blvd", true},
            {3, near_county, 301, "State St", true},  {3, near_county, 302, "Elm", true},
            {3, near_county, 303, "Main St", true},   {3, near_county, 304, "Oak", true},
            {4, near_county, 401, "Main", true},      {4, near_county, 402, "", true},
            {4, near_county, 403, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", true},
            {4, near_county, 404, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE", true},
            {5, near_county, 501, "Pine", true},      {6, near_county, 601, "", true},
            {7, near_county, 701, "Main St", true},   {7, near_county, 702, "Ramp", true},
        };
        return list;
    }

    // The near county's run first (loaded for the view), then places of
    // other states.
    static const std::vector<find_map_place>& places()
    {
        static const std::vector<find_map_place> list{
            {25, near_county, "Springfield", 152000}, {25, near_county, "Chicopee", 55000},
            {25, near_county, "agawam", 28000},       {17, 167, "Springfield", 114000},
            {29, 77, "Springfield", 169000},          {50, 27, "SPRINGFIELD", 3000},
            {36, 81, "Springfield Gardens", 25000},   {99, 1, "Springfield", 10},
        };
        return list;
    }

    find_map()
    {
        settings.tiger_dir = settings.data_dir = dir.dir();
        write_files();
        doc = std::make_unique<doc_quilldesk>(settings, store, ui);
        std::string errors;
        load_county_index(doc->counties, dir.file(county_index_file_name), errors);
        doc->view_box = view_box();
    }

    static geo_box view_box() { return {view_left, view_top, view_right, view_bottom}; }

    // Where a street of the fixture lies: about the view's centre (so a
    // window that trims the view to its shape still shows it), or west of
    // the view (still inside its county).
    static tiger_street street_of(const find_map_street& s, int index)
    {
        const int32_t x = s.in_view ? view_left + 40000 + 1000 * index : view_left - 50000;
        const int32_t y = view_bottom + 50000;
        return make_street(25, s.county, s.tlid, s.name, {{x, y}, {x + 500, y + 500}});
    }

    // The names of the loaded streets of a layer, in list order.
    static std::vector<std::string> names(const street_list& list)
    {
        std::vector<std::string> out;
        for (const tiger_street& s : list)
            out.push_back(s.name);
        return out;
    }
    static std::vector<int> tlids(const street_list& list)
    {
        std::vector<int> out;
        for (const tiger_street& s : list)
            out.push_back(s.tlid);
        return out;
    }

    temp_dir dir;
    quill_settings settings;
    memory_settings_store store;
    scripted_interaction ui;
    std::unique_ptr<doc_quilldesk> doc;

private:
    void write_files()
    {
        county_list counties;
        county_index_entry* near = add_county(counties, near_county, view_left - 100000, view_right + 100000);
        county_index_entry* far = add_county(counties, far_county, view_right + 200000, view_right + 300000);
        for (int k = first_layer; k <= last_layer; ++k) {
            binary_writer out;
            out.open(dir.file(layer_file_name(k)));
            for (size_t i = 0; i < streets().size(); ++i) {
                const find_map_street& s = streets()[i];
                if (s.layer != k)
                    continue;
                county_index_entry* entry = s.county == near_county ? near : far;
                if (entry->offsets[k] == no_offset)
                    entry->offsets[k] = int32_t(out.position());
                street_of(s, int(i)).write(out);
            }
            out.close();
        }
        binary_writer points;
        points.open(dir.file(points_file_name));
        near->offsets[points_file_slot] = 0;
        for (const find_map_place& p : places()) {
            place_point place;
            place.state = p.state;
            place.county = p.county;
            place.x = view_left + 40000;
            place.y = view_bottom + 40000;
            place.population = p.population;
            place.set_name(p.name);
            place.write_place(points);
        }
        points.close();
        binary_writer index;
        index.open(dir.file(county_index_file_name));
        for (const county_index_entry& entry : counties)
            entry.write(index);
        index.close();
    }

    county_index_entry* add_county(county_list& counties, int county, int32_t min_x, int32_t max_x)
    {
        auto entry = std::make_unique<county_index_entry>();
        entry->state = 25;
        entry->county = county;
        entry->min_x = min_x;
        entry->max_x = max_x;
        entry->min_y = view_bottom - 100000;
        entry->max_y = view_top + 100000;
        return counties.insert_after(std::move(entry), counties.last());
    }
};

}  // namespace quill::test
