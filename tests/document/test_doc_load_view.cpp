/*
 * Exercises load_view, which replaces the document's street layers and places with those of the
 * counties that meet a view box, and gather_candidates, which picks streets for a route leg. Each
 * test writes small map files through the fixture, runs a load and then looks at the lists, at
 * layers_shown and at what reached the scripted user. Lists are often filled with stale streets
 * first, because whether a load empties a list or leaves it alone is part of what is checked.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "document/doc_fixture.h"

namespace quill {
namespace {

using layers_array = std::array<int, layer_count>;

class doc_load_view : public test::doc_test {};

// A layer that brings the total to the cut-off is emptied again if a more important layer already
// gave streets, except layer 7, which stays. layers_shown becomes the number of the layer before
// it, but at least 1. Reaching 40 exactly is enough: with layer 2 off, 30 + 5 + 5 = 40 at layer 4,
// so layer 4 is dropped and 3 is shown.
TEST_F(doc_load_view, cutoff_keeps_layers_in_order_of_importance)
{
    // Cut-off 40: a county run stops once the total passes 40, so the layer
    // that crosses it holds the streets up to the 41st.
    const struct {
        const char* name;
        layers_array in_files;
        int switched_off;  // layer 1..7, 0 for none
        layers_array loaded;
        int layers_shown;
    } rows[] = {
        {"all below the cut-off", {1, 1, 1, 1, 1, 1, 1}, 0, {1, 1, 1, 1, 1, 1, 1}, 7},
        {"layer 2 crosses and is dropped", {30, 20, 5, 5, 5, 5, 5}, 0, {30, 0, 0, 0, 0, 0, 0}, 1},
        {"layer 1 reaches the cut-off", {50, 5, 5, 5, 5, 5, 5}, 0, {41, 0, 0, 0, 0, 0, 0}, 1},
        {"layer 1 off, layer 2 alone crosses", {30, 50, 5, 5, 5, 5, 5}, 1, {0, 41, 0, 0, 0, 0, 0}, 1},
        {"layer 3 crosses after layer 1", {5, 0, 50, 5, 5, 5, 5}, 0, {5, 0, 0, 0, 0, 0, 0}, 2},
        {"layer 4 alone crosses", {0, 0, 0, 50, 5, 5, 5}, 0, {0, 0, 0, 41, 0, 0, 0}, 3},
        {"a switched-off layer does not count", {30, 20, 5, 5, 5, 5, 5}, 2, {30, 0, 5, 0, 0, 0, 0}, 3},
        {"layer 7 crosses and stays", {5, 5, 5, 5, 5, 5, 30}, 0, {5, 5, 5, 5, 5, 5, 11}, 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the index would gain one more entry for the same county in each round, and
        // its streets would be counted twice.
        doc->counties.clear();
        write_county_layers(row.in_files);
        // The document was built in SetUp, so this relies on it reading the fixture's settings at
        // load time rather than keeping earlier values.
        settings.display_cutoff = 40;
        for (int k = 0; k < layer_count; ++k)
            settings.layer_on[k] = k + 1 != row.switched_off;
        fill_layers_with_stale_streets();
        // A value no load can produce, so a load that forgot to set the field would show up.
        doc->layers_shown = -5;
        doc->load_view(map_view_box(), nullptr);
        EXPECT_EQ(layer_counts(), row.loaded);
        EXPECT_EQ(doc->layers_shown, row.layers_shown);
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        ui.messages.clear();
    }
}

TEST_F(doc_load_view, view_without_a_county_empties_the_layers_only)
{
    write_county_layers({3, 3, 3, 3, 3, 3, 3});
    fill_layers_with_stale_streets();
    doc->layers_shown = 4;
    // Lies more than ten degrees east of the test county, so no index entry matches.
    const geo_box elsewhere{-80000000, 40000000, -79000000, 39000000};
    doc->load_view(elsewhere, nullptr);
    EXPECT_EQ(doc->view_box, elsewhere);
    EXPECT_EQ(layer_counts(), (layers_array{0, 0, 0, 0, 0, 0, 0}));
    // With no matching county the load ends after the matching step: the lists are emptied, but
    // the previous layers_shown survives.
    EXPECT_EQ(doc->layers_shown, 4);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Matching Indices"}));
    EXPECT_EQ(ui.wait_depth, 0);
    EXPECT_FALSE(ui.progress_open);
}

TEST_F(doc_load_view, missing_layer_file_shows_the_log_then_the_error)
{
    write_county_layers({2, 3, 4, 1, 1, 1, 1});
    std::filesystem::remove(dir.file("TigerA3.binary"));
    fill_layers_with_stale_streets();
    doc->load_view(map_view_box(), nullptr);

    ASSERT_EQ(ui.messages.size(), 1u);
    // Log lines gathered before the failure come first, in the same single message, so the user
    // sees how far loading got.
    EXPECT_EQ(ui.messages[0], "2 streets in layer 1, total=2.\r\n"
                              "3 streets in layer 2, total=5.\r\n"
                              "Error, unable to open map binary file " +
                                  dir.file("TigerA3.binary") + "\r\n");
    // Loading stopped at layer 3; the layers above keep what they held.
    EXPECT_EQ(layer_counts(), (layers_array{2, 3, 0, 1, 1, 1, 1}));
    // Street 99 is the stale one: layer 4 was not touched, whereas layer 3 was emptied before its
    // file failed to open.
    EXPECT_EQ(doc->layers[3].first()->tlid, 99);
    EXPECT_EQ(doc->layers_shown, 2);
    EXPECT_EQ(ui.wait_depth, 0);
}

TEST_F(doc_load_view, places_of_the_matched_counties_are_loaded_and_a_missing_file_is_shown)
{
    write_county_layers({2, 0, 0, 0, 0, 0, 0});
    doc->load_view(map_view_box(), nullptr);
    // Places are chosen by county, not by the view box, so the town 5000000 units west of the map
    // comes along.
    EXPECT_EQ(doc->places.count(), 2);  // the one outside the view too
    EXPECT_TRUE(ui.messages.empty());

    // Places are read after the streets, so all seven layer counts stand in the log ahead of this
    // error.
    std::filesystem::remove(dir.file("Points.binary"));
    doc->load_view(map_view_box(), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "2 streets in layer 1, total=2.\r\n"
                              "0 streets in layer 2, total=2.\r\n"
                              "0 streets in layer 3, total=2.\r\n"
                              "0 streets in layer 4, total=2.\r\n"
                              "0 streets in layer 5, total=2.\r\n"
                              "0 streets in layer 6, total=2.\r\n"
                              "0 streets in layer 7, total=2.\r\n"
                              "Error, unable to open point binary file " +
                                  dir.file("Points.binary") + "\r\n");
    EXPECT_EQ(doc->layers[0].count(), 2);  // the streets stay

    // A view without counties leaves the places as they were.
    doc->counties.clear();
    // Writes Points.binary anew as well, which the step above removed; clearing the index first
    // avoids a second entry for the county.
    write_county_layers({2, 0, 0, 0, 0, 0, 0});
    doc->load_view(map_view_box(), nullptr);
    ASSERT_EQ(doc->places.count(), 2);
    doc->load_view({0, 10, 10, 0}, nullptr);
    EXPECT_EQ(doc->places.count(), 2);
}

TEST_F(doc_load_view, earlier_errors_are_shown_with_the_log)
{
    write_county_layers({1, 0, 0, 0, 0, 0, 0});
    const std::string outline_error = "Error, unable to open polygon binary file x\r\n";
    // The caller hands over errors met before the load, and they must open the message. Their
    // presence alone makes the log visible, even though this load itself succeeds.
    doc->load_view(map_view_box(), &outline_error);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind(outline_error, 0), 0u) << ui.messages[0];
    EXPECT_NE(ui.messages[0].find("1 streets in layer 1, total=1.\r\n"), std::string::npos);

    ui.messages.clear();
    const std::string none;
    // An empty text counts as no error, so the log stays hidden just as with a null pointer.
    doc->load_view(map_view_box(), &none);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(doc_load_view, route_candidates_come_from_memory_or_the_map_files)
{
    write_county_layers({4, 2, 0, 0, 0, 0, 0});
    // Set by hand because load_view, which normally sets it, has not run yet.
    doc->view_box = map_view_box();
    // Streets 1 and 2 of a layer lie in the leg's box.
    const geo_point from{map_x + 1, map_y}, to{map_x + 2, map_y + 1};
    street_layers from_files;
    // The last argument chooses the source: false reads the map files, true takes the streets
    // already held in the document's layers.
    doc->gather_candidates(from, to, from_files, false);
    EXPECT_EQ(from_files[0].count(), 2);
    // The leg's box spans x from map_x + 1 to map_x + 2; of layer 2's streets at map_x and map_x +
    // 1, one falls inside.
    EXPECT_EQ(from_files[1].count(), 1);  // layer 2 has streets 0 and 1 only

    street_layers from_memory;
    doc->gather_candidates(from, to, from_memory, true);  // nothing loaded yet
    EXPECT_TRUE(from_memory[0].empty());
    doc->load_view(map_view_box(), nullptr);
    doc->gather_candidates(from, to, from_memory, true);
    EXPECT_EQ(from_memory[0].count(), 2);
}

TEST_F(doc_load_view, damaged_record_is_logged_but_not_shown)
{
    write_county_layers({3, 0, 0, 0, 0, 0, 0});
    // Cut the last street's nodes short.
    const std::string path = dir.file("TigerA1.binary");
    // The three streets are written one after the other, so cutting bytes from the end damages the
    // third and leaves two whole records before it.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
    doc->load_view(map_view_box(), nullptr);
    EXPECT_EQ(doc->layers[0].count(), 2);
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace quill
