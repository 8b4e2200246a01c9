#pragma once
// A map document over a map folder written by the test, with a scripted
// user, a settings store in memory and a recording stand-in for its windows.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "desk/mapdata/county_index.h"
#include "desk/document/doc_quilldesk.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/serial/serial_port.h"
#include "mapdata/street_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill::test {

struct recording_views : document_views {
    int updates = 0;
    int mode = tool_select;
    int monitors_shown = 0;
    bool timer_running = false;
    void update_all_views() override { ++updates; }
    int map_view_mode() const override { return mode; }
    void set_map_view_mode(int m) override { mode = m; }
    void show_serial_monitor() override { ++monitors_shown; }
    void start_monitor_timer() override { timer_running = true; }
    void stop_monitor_timer() override { timer_running = false; }
};

// Streets of one county in a square around (x0, y0): street i of a layer runs
// from (x0 + i, y0) to (x0 + i, y0 + 1).
inline std::vector<tiger_street> county_streets(int state, int county, int first_tlid, int count, int32_t x0,
                                                int32_t y0)
{
    std::vector<tiger_street> streets;
    for (int i = 0; i < count; ++i)
        streets.push_back(make_street(state, county, first_tlid + i, "Street " + std::to_string(first_tlid + i),
                                      {{x0 + i, y0}, {x0 + i, y0 + 1}}));
    return streets;
}

class doc_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.tiger_dir = dir.dir();
        settings.data_dir = dir.dir();
        doc = std::make_unique<doc_quilldesk>(settings, store, ui);
        doc->views = &views;
        doc->serial_port = &port;
    }

    // Writes all seven layer files for one county of state 19 near
    // (-93.6, 42.0) with counts[k] streets in layer k + 1, and
    // "Points.binary" with two places of it, one far outside the county,
    // and puts the county into the document's index.
    county_index_entry& write_county_layers(const std::array<int, layer_count>& counts, int county = 1)
    {
        auto entry = std::make_unique<county_index_entry>();
        entry->state = 19;
        entry->county = county;
        for (int k = 0; k < layer_count; ++k) {
            const auto streets = county_streets(19, county, (k + 1) * 10000, counts[k], map_x, map_y);
            const auto offsets = write_streets(dir.file(layer_file_name(k + 1)), streets);
            entry->offsets[k + 1] = offsets.empty() ? no_offset : offsets[0];
        }
        {
            binary_writer points;
            points.open(dir.file(points_file_name));
            for (int32_t x : {map_x + 5, map_x - 5000000}) {
                place_point place;
                place.state = 19;
                place.county = county;
                place.x = x;
                place.y = map_y;
                place.population = 1200;
                place.set_name("Town");
                place.write_place(points);
            }
            points.close();
            entry->offsets[0] = 0;
        }
        entry->min_x = map_x;
        entry->max_x = map_x + 10000;
        entry->min_y = map_y;
        entry->max_y = map_y + 1;
        return *doc->counties.insert(std::move(entry));
    }

    std::array<int, layer_count> layer_counts() const
    {
        std::array<int, layer_count> counts{};
        for (int k = 0; k < layer_count; ++k)
            counts[k] = doc->layers[k].count();
        return counts;
    }

    // One stale street in every layer list, as a previous view would leave.
    void fill_layers_with_stale_streets()
    {
        for (street_list& list : doc->layers)
            append_copy(list, make_street(1, 1, 99, "stale", {{0, 0}}));
    }

    static constexpr int32_t map_x = -93650000;
    static constexpr int32_t map_y = 42000000;
    geo_box map_view_box() const { return {map_x - 100, map_y + 100, map_x + 20000, map_y - 100}; }

    temp_dir dir;
    quill_settings settings;
    memory_settings_store store;
    scripted_interaction ui;
    recording_views views;
    serial_port port;
    std::unique_ptr<doc_quilldesk> doc;
};

}  // namespace quill::test
