/*
 * Exercises the county index, which holds for a county the byte offsets where its records start in
 * the place file and the street layer files, and a box around its coordinates. The tests write
 * small binary files into temporary folders, run the scan over them and compare entries, offsets,
 * boxes and messages with values known from the fixtures. A scripted interaction stands in for the
 * user: it supplies the file name to save to, cancels a chosen progress window and records what is
 * shown.
 */
#include <gtest/gtest.h>

#include "desk/mapdata/county_index.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/mapdata/place_point.h"
#include "desk/prep/index_builder.h"
#include "mapdata/street_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::make_street;

// Records are written back to back in the order given, so the place at position k starts at k
// times place_record_size. A failed assertion leaves this helper, not the test that called it.
void write_places(const std::string& path, const std::vector<place_point>& places)
{
    binary_writer out;
    ASSERT_TRUE(out.open(path));
    for (const place_point& p : places)
        p.write_place(out);
    ASSERT_TRUE(out.close());
}

place_point make_place(int state, int county, int x, int y, const char* name)
{
    place_point p;
    p.state = state;
    p.county = county;
    p.x = x;
    p.y = y;
    p.population = 1000;
    p.set_name(name);
    return p;
}

// Cancels in the n-th progress window opened (1-based) at its first poll.
struct cancel_in_window : test::scripted_interaction {
    int window = 0, cancel_window;
    explicit cancel_in_window(int n) : cancel_window(n) {}
    std::unique_ptr<progress_sink> open_progress(bool cancel) override
    {
        // Set anew for every window, so that just the chosen one is cancelled: 0 cancels and -1
        // lets the window run. The counter is raised before the comparison, which makes the first
        // window number 1.
        cancel_after_polls = ++window == cancel_window ? 0 : -1;
        return scripted_interaction::open_progress(cancel);
    }
};

TEST(index_builder, records_run_starts_and_boxes_of_a_layer)
{
    test::temp_dir dir;
    // County A, then B, then A again (A appended twice with B between).
    const std::vector<tiger_street> streets = {
        make_street(19, 169, 1, "A1", {{-93600000, 42000000}, {-93590000, 42010000}}),
        make_street(19, 169, 2, "A2", {{-93700000, 42020000}}),
        make_street(19, 1, 3, "B1", {{-94000000, 41000000}, {-94010000, 41005000}}),
        make_street(19, 169, 4, "A3", {{-93500000, 41900000}}),
    };
    const std::vector<int32_t> starts = test::write_streets(dir.file("TigerA4.binary"), streets);
    // An empty layer file is valid: it gets the ordinary report line and leaves the count at 3,
    // whereas layer 9, which has no file, gives the error line.
    test::write_file_bytes(dir.file("TigerA2.binary"), "");

    county_list list;
    set_run_start(list, 0, 11, 1, 0);  // an entry from before
    std::string report;
    test::scripted_interaction ui;
    index_layer(dir.file("TigerA4.binary"), 4, list, report, ui);
    index_layer(dir.file("TigerA2.binary"), 2, list, report, ui);
    index_layer(dir.file("TigerA9.binary"), 9, list, report, ui);
    EXPECT_EQ(report,
              "Tiger layer 4.  Index has 3 entries\r\n"
              "Tiger layer 2.  Index has 3 entries\r\n"
              "Error, unable to open binary file\r\n");
    // The earlier entry keeps position 0, and the two new counties follow in the order they are
    // first met. The second run of county 169 finds its entry again and adds none.
    ASSERT_EQ(list.count(), 3);
    const county_index_entry* a = list.at(1);
    const county_index_entry* b = list.at(2);
    EXPECT_EQ(a->county, 169);
    EXPECT_EQ(a->offsets[4], starts[3]);  // the start of its last run
    EXPECT_EQ(b->county, 1);
    EXPECT_EQ(b->offsets[4], starts[2]);
    for (int k : {0, 1, 2, 3, 5, 6, 7})
        EXPECT_EQ(a->offsets[k], no_offset) << k;
    // The box spans both runs although the offset names just the last one: A2 gives the west and
    // north limits, A3 the east and south.
    EXPECT_EQ(a->min_x, -93700000);
    EXPECT_EQ(a->max_x, -93500000);
    EXPECT_EQ(a->min_y, 41900000);
    EXPECT_EQ(a->max_y, 42020000);
    EXPECT_EQ(b->min_x, -94010000);
}

TEST(index_builder, builds_the_index_from_layers_and_places)
{
    test::temp_dir tiger, data;
    test::write_streets(tiger.file("TigerA1.binary"), {make_street(11, 1, 1, "I-395", {{-77010000, 38870000}})});
    // Layers 2 to 7 hold one street of the same county apiece, so its run starts at byte 0 in
    // every file.
    for (int k = 2; k <= 7; ++k)
        test::write_streets(tiger.file(layer_file_name(k)),
                            {make_street(11, 1, k, "S", {{-77000000 - k, 38900000 + k}})});
    // Places of DC and of a county without streets.
    write_places(data.file("Points.binary"), {make_place(11, 1, -77036000, 38895000, "Washington"),
                                              make_place(24, 31, -77100000, 39080000, "Rockville"),
                                              make_place(24, 31, -77200000, 39140000, "Gaithersburg")});
    cancel_in_window ui(3);  // Cancel while layer 3 is scanned
    county_list list;
    EXPECT_TRUE(build_indices(list, tiger.dir(), data.dir(), ui));
    ASSERT_EQ(list.count(), 2);
    const county_index_entry* dc = list.at(0);
    // The cancelled layer leaves its slot unset, yet the scan goes on and the later layers are
    // indexed.
    EXPECT_EQ(dc->offsets[3], no_offset);
    // Slot 0 belongs to the place file, where Washington comes first. An offset of 0 is a real
    // position and differs from no_offset.
    for (int k : {0, 1, 2, 4, 5, 6, 7})
        EXPECT_EQ(dc->offsets[k], 0) << k;
    const county_index_entry* montgomery = list.at(1);
    // Rockville is the second record, so the run starts one record in. Gaithersburg continues that
    // run and doesn't move the start, but it does widen the box checked below.
    EXPECT_EQ(montgomery->offsets[0], int32_t(place_record_size));
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(montgomery->offsets[k], no_offset);
    EXPECT_EQ(montgomery->min_x, -77200000);
    EXPECT_EQ(montgomery->max_y, 39140000);

    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(ui.reports[0].title, "Index Sets");
    // Searching backwards from position 0 can match just at the start, so this checks that the
    // report begins with the layer 1 line.
    EXPECT_EQ(ui.reports[0].text.rfind("Tiger layer 1.  Index has 1 entries\r\n", 0), 0u);
    EXPECT_NE(ui.reports[0].text.find("Tiger layer 3.  Index has 1 entries\r\n"), std::string::npos);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Binary read.  Index has 2 entries\r\n", "Indices written 2"}));

    county_list loaded;
    std::string errors;
    ASSERT_TRUE(load_county_index(loaded, data.file("County.index"), errors));
    EXPECT_EQ(loaded.count(), 2);

    // The street folder holds no place file, so passing it as the data folder too shows that the
    // build still succeeds and tells the user first.
    test::scripted_interaction no_places;
    EXPECT_TRUE(build_indices(list, tiger.dir(), tiger.dir(), no_places));
    EXPECT_EQ(no_places.messages.front(), "Error, unable to open binary file");
}

TEST(index_builder, exports_the_index_as_text)
{
    county_list list;
    struct row {
        int state, county, min_x, max_x, min_y, max_y;
    };
    // Centres are rounded down: 0 and 3 give 1, while -3 and 0 give -2, where plain integer
    // division would give -1.
    for (const row& r : {row{19, 169, 0, 3, -3, 0}, row{11, 1, -77119000, -76910000, 38791000, 38996000}}) {
        county_index_entry* e = set_run_start(list, 1, r.state, r.county, 0);
        widen_box(*e, r.min_x, r.min_y, r.max_x, r.max_y);
    }
    // An empty box has its minimum at 2147483647 and its maximum at -2147483647, so that the first
    // point would replace both. They add up to 0, hence the centre of 0 in the last row.
    set_run_start(list, 0, 24, 0, 0);  // still an empty box
    test::temp_dir dir;
    test::scripted_interaction ui;
    ui.save_files.push_back(dir.file("county indices.txt"));
    command_export_county_indices(list, ui);
    EXPECT_EQ(test::read_file_bytes(dir.file("county indices.txt")),
              "State FIPS,County FIPS,Long Min,Long Center,Long Max,Lat Min,Lat Center,Lat Max\r\n"
              "19,169,0,1,3,-3,-2,0\r\n"
              "11,1,-77119000,-77014500,-76910000,38791000,38893500,38996000\r\n"
              "24,0,2147483647,0,-2147483647,2147483647,0,-2147483647\r\n");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(export_county_indices(list, dir.file("no/such/folder.txt"), ui));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Unable to open file"}));

    // Two exports at once each write their own temporary file.
    test::write_file_bytes(dir.file("county indices.txt.part"), "another export");
    EXPECT_TRUE(export_county_indices(list, dir.file("county indices.txt"), ui));
    EXPECT_EQ(test::read_file_bytes(dir.file("county indices.txt.part")), "another export");
}

}  // namespace
}  // namespace quill
