#pragma once
// A small real map for the trail, waypoint and route dialogs: layer files,
// index and places written to a temporary folder and loaded into a map
// document, as a map window loads its view.
//
//  C St  (0,2)-(1,2)-(2,2)       layer 3
//                 | Alley         layer 5
//  B St  (0,1)-(1,1)-(2,1)       layer 3
//          |            |        1st St, 2nd St: layer 4
//  A St  (0,0)-(1,0)-(2,0)       layer 3
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "desk/mapdata/county_index.h"
#include "desk/document/doc_quilldesk.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/mapdata/place_point.h"
#include "desk/prep/index_builder.h"
#include "document/doc_fixture.h"
#include "mapdata/street_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill::test {

constexpr int32_t map_x0 = -77000000, map_y0 = 38900000, block = 10000;  // a block is 0.01 degrees

inline geo_point corner(int i, int j) { return {map_x0 + i * block, map_y0 + j * block}; }

class route_map_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_layers({make_street(11, 1, 1, "A St", {corner(0, 0), corner(1, 0), corner(2, 0)}),
                      make_street(11, 1, 2, "B St", {corner(0, 1), corner(1, 1), corner(2, 1)}),
                      make_street(11, 1, 3, "C St", {corner(0, 2), corner(1, 2), corner(2, 2)})},
                     {make_street(11, 1, 11, "1st St", {corner(0, 0), corner(0, 1)}),
                      make_street(11, 1, 12, "2nd St", {corner(2, 0), corner(2, 1)})},
                     {make_street(11, 1, 21, "Alley", {corner(1, 1), corner(1, 2)})});
    }

    // The three layers 3, 4 and 5 of the map (the others empty), indexed and
    // loaded for a box a block wider than the map on every side.
    void write_layers(const std::vector<tiger_street>& layer3, const std::vector<tiger_street>& layer4,
                      const std::vector<tiger_street>& layer5)
    {
        test::write_streets(dir.file(layer_file_name(3)), layer3);
        test::write_streets(dir.file(layer_file_name(4)), layer4);
        test::write_streets(dir.file(layer_file_name(5)), layer5);
        for (int layer : {1, 2, 6, 7})
            test::write_streets(dir.file(layer_file_name(layer)), {});
        test::write_file_bytes(dir.file(points_file_name), "");
        county_list index;
        scripted_interaction quiet;
        ASSERT_TRUE(build_indices(index, dir.dir(), dir.dir(), quiet));
        settings.tiger_dir = dir.dir();
        settings.data_dir = dir.dir();
        settings.state_boundaries = 0;
        doc = std::make_unique<doc_quilldesk>(settings, store, ui);
        doc->views = &views;
        doc->open_county_index();
        doc->load_view({map_x0 - block, map_y0 + 8 * block, map_x0 + 8 * block, map_y0 - block}, nullptr);
        ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    }

    void add_waypoint_at(const geo_point& p, const std::string& comment = {})
    {
        append_waypoint(doc->waypoints, p.y, p.x, comment);
    }

    temp_dir dir;
    quill_settings settings;
    memory_settings_store store;
    scripted_interaction ui;
    recording_views views;
    std::unique_ptr<doc_quilldesk> doc;
};

}  // namespace quill::test
