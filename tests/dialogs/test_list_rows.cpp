/*
 * Checks the functions that turn streets, places and states into list rows, without any widgets. A
 * street row is a position counted through the layers in order, and the same counting leads from a
 * row back to its street, so listing, lookup and removal have to agree on it. City searches read
 * the places file in the fixture's folder, and two of the tests damage or delete that file first.
 * State rows skip codes without a name, so a row number is not a state code.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "desk/dialogs/place_rows.h"
#include "desk/dialogs/state_rows.h"
#include "desk/dialogs/street_rows.h"
#include "dialogs/find_map_fixture.h"
#include "mapdata/street_fixture.h"

namespace quill {
namespace {

using test::find_map;
using test::make_street;

// Layer k holds counts[k - 1] streets named "<k>-<i>" with tlid 100 k + i;
// those with i == 1 have no name.
void fill_numbered(street_layers& layers, const std::array<int, layer_count>& counts)
{
    // Layers count from 1 and the arrays from 0, hence k - 1. Counts of {2, 0, 3, ...} give tlids
    // 100, 101, 300, 301, 302 and so on.
    for (int k = first_layer; k <= last_layer; ++k)
        for (int i = 0; i < counts[size_t(k - 1)]; ++i)
            append_copy(layers[size_t(k - 1)],
                        make_street(25, 13, 100 * k + i, i == 1 ? "" : std::to_string(k) + "-" + std::to_string(i),
                                    {{0, 0}}));
}

TEST(street_rows, rows_and_the_street_behind_each)
{
    street_layers layers;
    // This gives seven streets in rows 0 to 6: 100, 101, 300, 301, 302, 400 and 700. The empty
    // layers 2, 5 and 6 take up no rows.
    fill_numbered(layers, {2, 0, 3, 1, 0, 0, 1});
    EXPECT_EQ(street_list_rows(layers, all_layers_shown),
              (std::vector<std::string>{"1  1-0", "1  (Unnamed street)", "3  3-0", "3  (Unnamed street)", "3  3-2",
                                        "4  4-0", "7  7-0"}));
    EXPECT_EQ(street_list_rows(layers, 3), (std::vector<std::string>{"3  3-0", "3  (Unnamed street)", "3  3-2"}));
    EXPECT_TRUE(street_list_rows(layers, 2).empty());
    // The selection's rows also carry the tlid, between the layer and the name.
    EXPECT_EQ(selection_rows(layers),
              (std::vector<std::string>{"1 100  1-0", "1 101  (Unnamed Street)", "3 300  3-0",
                                        "3 301  (Unnamed Street)", "3 302  3-2", "4 400  4-0", "7 700  7-0"}));

    // With all layers shown, row 2 passes layer 1's two streets and the empty layer 2 and lands on
    // 300. With one layer shown, rows start from 0 inside that layer.
    const struct {
        int layer, row, tlid, found_layer;
    } cases[] = {{all_layers_shown, 0, 100, 1}, {all_layers_shown, 2, 300, 3}, {all_layers_shown, 6, 700, 7},
                 {3, 0, 300, 3},                {3, 2, 302, 3},                {7, 0, 700, 7}};
    for (const auto& c : cases) {
        const street_row_ref ref = street_at_row(layers, c.layer, c.row);
        ASSERT_NE(ref.street, nullptr) << c.layer << " " << c.row;
        EXPECT_EQ(ref.street->tlid, c.tlid);
        EXPECT_EQ(ref.layer, c.found_layer);
    }
    // One past the last row, a negative row, one past layer 3's three streets, and any row of an
    // empty layer all give a null street.
    for (auto [layer, row] : {std::pair{all_layers_shown, 7}, {all_layers_shown, -1}, {3, 3}, {2, 0}})
        EXPECT_EQ(street_at_row(layers, layer, row).street, nullptr);
    EXPECT_EQ(street_tlid_text(*layers[0].first()), "TLID 100");
}

// Row numbers refer to the list as it stood before the call. If 1 were removed first and 4 then
// counted afresh, street 400 would go instead of 302.
TEST(street_rows, unselect_removes_exactly_the_rows_chosen)
{
    const struct {
        std::vector<int> rows;
        std::vector<int> kept;
    } cases[] = {
        {{1, 4}, {100, 300, 301, 400, 700}},  // rows 2 and 5 of the list
        {{4, 1}, {100, 300, 301, 400, 700}},  // in any order
        {{0, 1, 2, 3, 4, 5, 6}, {}},
        {{6}, {100, 101, 300, 301, 302, 400}},
        {{2, 2, 9, -1}, {100, 101, 301, 302, 400, 700}},
    };
    for (const auto& c : cases) {
        // The selection is filled again for each case, because unselect_rows changes it in place.
        street_layers selection;
        fill_numbered(selection, {2, 0, 3, 1, 0, 0, 1});
        // The expected result follows from what is kept. For {2, 2, 9, -1} six streets stay, so
        // one is removed: a repeated row counts once and rows outside the list count for nothing.
        const int expected_removed = int(7 - c.kept.size());
        EXPECT_EQ(unselect_rows(selection, c.rows), expected_removed);
        std::vector<int> kept;
        for (const street_list& list : selection)
            for (const tiger_street& s : list)
                kept.push_back(s.tlid);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(street_rows, filter_items_drop_the_layers_they_name)
{
    ASSERT_EQ(std::string(selection_filter_items[0]), "Remove 2-7");
    ASSERT_EQ(std::string(selection_filter_items[5]), "Remove 7");
    for (int item = 0; item < selection_filter_count; ++item) {
        street_layers selection;
        // One street in each layer makes a layer's count show directly whether it was dropped.
        fill_numbered(selection, {1, 1, 1, 1, 1, 1, 1});
        EXPECT_TRUE(apply_selection_filter(selection, item));
        // Item 0 leaves only layer 1, since k < 2; item 5 leaves layers 1 to 6, since k < 7.
        for (int k = first_layer; k <= last_layer; ++k)
            EXPECT_EQ(selection[size_t(k - 1)].count(), k < item + 2 ? 1 : 0) << item << " " << k;
    }
    street_layers selection;
    fill_numbered(selection, {1, 1, 1, 1, 1, 1, 1});
    // -1 is what a combo box reports when nothing is chosen, and 6 is one past the last item. Both
    // are refused and all seven streets stay.
    EXPECT_FALSE(apply_selection_filter(selection, -1));
    EXPECT_FALSE(apply_selection_filter(selection, 6));
    EXPECT_EQ(selection_rows(selection).size(), 7u);
}

TEST(place_rows, find_cities_lists_every_place_of_the_name_with_its_state)
{
    find_map map;
    place_list results;
    ASSERT_TRUE(find_cities(map.dir.dir(), "springfield", results));
    // The last row ends after the comma: a place with no state name to show is still listed.
    EXPECT_EQ(found_city_rows(results),
              (std::vector<std::string>{"Springfield, Massachusetts", "Springfield, Illinois", "Springfield, Missouri",
                                        "SPRINGFIELD, Vermont", "Springfield, "}));
    ASSERT_TRUE(find_cities(map.dir.dir(), "Chicopee", results));
    EXPECT_EQ(results.count(), 1);  // the earlier results went
    // The whole name has to match, so the start of one finds nothing. The failed search also
    // clears the result of the search before it.
    EXPECT_FALSE(find_cities(map.dir.dir(), "Spring", results));
    EXPECT_TRUE(results.empty());
}

TEST(place_rows, a_missing_or_damaged_places_file_finds_nothing)
{
    find_map map;
    place_list results;
    const std::string path = map.dir.file(points_file_name);
    // The intact bytes are kept so that the cut can be made at an exact record position.
    const std::string whole = test::read_file_bytes(path);
    // Cut inside the second record: the first still reads.
    test::write_file_bytes(path, whole.substr(0, place_record_size + 20));
    EXPECT_TRUE(find_cities(map.dir.dir(), "springfield", results));
    EXPECT_EQ(results.count(), 1);
    // Records after the cut are lost, and agawam is one of them.
    EXPECT_FALSE(find_cities(map.dir.dir(), "agawam", results));
    // Bytes that are no places at all.
    test::write_file_bytes(path, std::string(place_record_size * 3, '\xFF'));
    EXPECT_FALSE(find_cities(map.dir.dir(), "springfield", results));
    std::filesystem::remove(path);
    EXPECT_FALSE(find_cities(map.dir.dir(), "springfield", results));
    EXPECT_TRUE(results.empty());
}

TEST(place_rows, view_box_is_fifty_thousand_micro_degrees_across)
{
    place_point place;
    place.x = -72590000;
    place.y = 42101000;
    const geo_box box = city_view_box(place);
    // The place is the centre with 25,000 on each side: -72590000 - 25000 = -72615000. Latitude
    // grows northwards, so top is the larger value.
    EXPECT_EQ(box.left, -72615000);
    EXPECT_EQ(box.right, -72565000);
    EXPECT_EQ(box.top, 42126000);
    EXPECT_EQ(box.bottom, 42076000);
    // A damaged record's coordinates stay in range.
    place.x = std::numeric_limits<int32_t>::min() + 10;
    place.y = std::numeric_limits<int32_t>::max() - 10;
    const geo_box edge = city_view_box(place);
    EXPECT_EQ(edge.left, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(edge.top, std::numeric_limits<int32_t>::max());
}

TEST(place_rows, cities_in_view_sorted_by_name_without_letter_case)
{
    place_list places;
    for (auto [name, population] : {std::pair{"Springfield", 152000}, {"Chicopee", 55000}, {"agawam", 28000},
                                    {"Belchertown", 0}})
    {
        auto place = std::make_unique<place_point>();
        place->set_name(name);
        place->population = population;
        // Appending behind the last place keeps the order given here, so the sorting seen below
        // comes from cities_in_view_rows.
        places.insert_after(std::move(place), places.last());
    }
    EXPECT_EQ(cities_in_view_rows(places),
              (std::vector<std::string>{"agawam\t\t28000", "Belchertown\t\t0", "Chicopee\t\t55000",
                                        "Springfield\t\t152000"}));
    EXPECT_TRUE(cities_in_view_rows(place_list()).empty());
}

TEST(state_rows, codes_with_names_in_code_order)
{
    const std::vector<state_row> rows = state_rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().text, "1 Alabama");
    EXPECT_EQ(rows[1].text, "2 Alaska");
    EXPECT_EQ(rows[2].code, 4);  // 3 has no name
    const int massachusetts = row_of_state(rows, 25);
    ASSERT_GE(massachusetts, 0);
    EXPECT_EQ(rows[size_t(massachusetts)].text, "25 Massachusetts");
    // Without gaps code 25 would stand in row 24. The unused code 3 alone already moves it up.
    EXPECT_LT(massachusetts, 24);
    EXPECT_EQ(row_of_state(rows, 3), -1);
    EXPECT_EQ(row_of_state(rows, 79), -1);
    // The comparison is strict, so a repeated code fails as well as a wrong order.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1].code, rows[i].code);
    EXPECT_LE(rows.back().code, 78);
}

}  // namespace
}  // namespace quill
