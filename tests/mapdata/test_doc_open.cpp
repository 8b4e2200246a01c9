/*
 * Opens a document on a map folder written to disk by the test itself and checks what it loads and
 * what it tells the user. The fixture writes the folder through doc, and the view box goes in
 * separately through store, so both must be in place before on_new_document runs. The cases cover
 * a complete folder, one lacking two files, and a second reading of the index.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "mapdata/doc_fixture.h"

namespace quill {
namespace {

class doc_open : public test::doc_test {
protected:
    // The map folder of a prepared map: index, layers, places and both
    // outline files (one outline in the low-detail file, two in the other).
    void write_map_folder()
    {
        write_county_layers({3, 1, 0, 0, 0, 0, 0});
        test::scripted_interaction quiet;
        // A failed assertion here leaves only this helper: the outline files are then not written,
        // but the calling test goes on.
        ASSERT_EQ(save_county_index(doc->counties, dir.file("County.index"), quiet), 1);
        // Otherwise doc would still hold the county from before the save, and a later count of 1
        // would not show that the file was read.
        doc->counties.clear();
        // The two files differ in their number of outlines, so the count alone tells which one was
        // loaded.
        write_outlines(dir.file("States Low Detail.binary"), 1);
        write_outlines(dir.file("States High Detail.binary"), 2);
    }
    static void write_outlines(const std::string& path, int count)
    {
        binary_writer out;
        out.open(path);
        for (int i = 0; i < count; ++i) {
            state_outline outline;
            outline.state = 19;
            outline.points = {{map_x, map_y}, {map_x + 10, map_y}, {map_x, map_y + 10}};
            outline.write_state_outline(out);
        }
        out.close();
    }
    void store_view_box(const geo_box& box)
    {
        store.set_text("View", "Left", std::to_string(box.left));
        store.set_text("View", "Top", std::to_string(box.top));
        store.set_text("View", "Right", std::to_string(box.right));
        store.set_text("View", "Bottom", std::to_string(box.bottom));
    }
};

TEST_F(doc_open, new_document_shows_the_last_view_with_the_chosen_outlines)
{
    write_map_folder();
    store_view_box(map_view_box());
    // Setting 0 loads no outlines, 1 the low-detail file and 2 the high-detail one; 7 gives two
    // outlines, just as 2 does.
    const struct {
        int state_boundaries;
        int outlines;
    } rows[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state_boundaries);
        settings.state_boundaries = row.state_boundaries;
        doc_quilldesk fresh(settings, store, ui);
        ASSERT_TRUE(fresh.on_new_document());
        EXPECT_EQ(fresh.counties.count(), 1);
        EXPECT_EQ(fresh.view_box, map_view_box());
        EXPECT_EQ(fresh.state_outlines.count(), row.outlines);
        EXPECT_EQ(fresh.layers[0].count(), 3);
        EXPECT_EQ(fresh.layers[1].count(), 1);
        EXPECT_EQ(fresh.places.count(), 2);
        EXPECT_EQ(fresh.layers_shown, 7);
    }
    // The four documents share ui, so one check after the loop covers them all.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.reports.empty());
    EXPECT_EQ(ui.wait_depth, 0);
}

TEST_F(doc_open, new_document_without_index_or_outlines_stays_usable)
{
    write_map_folder();
    std::filesystem::remove(dir.file("County.index"));
    std::filesystem::remove(dir.file("States Low Detail.binary"));
    ASSERT_TRUE(doc->on_new_document());

    // Must stop the test on failure, since the next lines index reports[0].
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(ui.reports[0].title, "Indices");
    EXPECT_EQ(ui.reports[0].accept_caption, "");
    EXPECT_EQ(ui.reports[0].text, "Error, unable to open map binary file " + dir.file("County.index") + "\r\n");
    // No county matches, but the outline error still reaches the user.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Error, unable to open polygon binary file " +
                                                    dir.file("States Low Detail.binary") + "\r\n"}));
    for (const street_list& list : doc->layers)
        EXPECT_TRUE(list.empty());
    EXPECT_EQ(ui.wait_depth, 0);
}

TEST_F(doc_open, reading_the_index_again_replaces_it)
{
    write_map_folder();
    doc->open_county_index();
    // The first reading already left one county, so appending instead of replacing would give 2.
    doc->handle_command(cmd_read_county_index);
    EXPECT_EQ(doc->counties.count(), 1);
    EXPECT_TRUE(ui.reports.empty());
}

}  // namespace
}  // namespace quill
