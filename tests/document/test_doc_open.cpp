/*
 * Runs a document through opening, saving and closing against a complete map folder on disk.
 * Opening reads the county index, then the state outlines, and then loads the streets for a view
 * box taken either from the settings store or from the trail file. A closing document writes its
 * view box back to the store, so what one document leaves there decides where the next one opens.
 * Failures along the way are expected to reach the user while the document still opens.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "desk/routes/trail_file.h"
#include "document/doc_fixture.h"
#include "support/bounded_child.h"

namespace quill {
namespace {

class doc_open : public test::doc_test {
protected:
    // The map folder of a prepared map: index, layers, places and both
    // outline files (one outline in the low-detail file, two in the other).
    void write_map_folder()
    {
        // Fills the document's own index, which is then saved to disk and cleared, so that a test
        // sees counties only if opening really reads the file.
        write_county_layers({3, 1, 0, 0, 0, 0, 0});
        // A separate user, so that anything said while saving the index does not mix with the
        // messages the tests count.
        test::scripted_interaction quiet;
        // A failed ASSERT returns from this helper but not from the calling test, which would
        // carry on with an incomplete folder.
        ASSERT_EQ(save_county_index(doc->counties, dir.file("County.index"), quiet), 1);
        doc->counties.clear();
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
            // Three corners are enough here; the tests count outlines and do not look at their
            // shape.
            outline.points = {{map_x, map_y}, {map_x + 10, map_y}, {map_x, map_y + 10}};
            outline.write_state_outline(out);
        }
        out.close();
    }
    void store_view_box(const geo_box& box)
    {
        // Stored as decimal text under the names that on_new_document reads back.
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
    const struct {
        int state_boundaries;
        int outlines;
    } rows[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state_boundaries);
        settings.state_boundaries = row.state_boundaries;
        // A new document for each row, since the setting is applied while opening. The one before
        // it has stored the same view box on closing, so the expected view does not change.
        doc_quilldesk fresh(settings, store, ui);
        ASSERT_TRUE(fresh.on_new_document());
        EXPECT_EQ(fresh.counties.count(), 1);
        EXPECT_EQ(fresh.view_box, map_view_box());
        EXPECT_EQ(fresh.state_outlines.count(), row.outlines);
        EXPECT_EQ(fresh.layers[0].count(), 3);
        EXPECT_EQ(fresh.layers[1].count(), 1);
        EXPECT_EQ(fresh.places.count(), 2);
        // Three streets and one street stay below the cut-off, so no layer is held back.
        EXPECT_EQ(fresh.layers_shown, 7);
    }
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

    // A missing index is shown as a report, unlike the outline error, which arrives as a plain
    // message through load_view's earlier errors.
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

TEST_F(doc_open, trail_file_opens_over_the_map_around_the_trail)
{
    write_map_folder();
    settings.state_boundaries = 2;  // a trail always gets the low-detail outlines
    store.set_text("View", "ColorTrace", "16711680");
    const std::string path = dir.file("trail.csv");
    // The columns after date and time are latitude, then longitude. The last line ends in a bare
    // newline, which must be accepted like the others.
    test::write_file_bytes(path, "12/17/1998,14:03:22,  42000000, -93650000,     0\r\n"
                                 "12/17/1998,14:04:22,  42000001, -93649990,     0\r\n"
                                 "12/17/1998,14:05:22,  41999990, -93649995,    12\n");
    ASSERT_TRUE(doc->on_open_document(path));
    EXPECT_EQ(doc->trail.count(), 3);
    // The smallest box around the trail: longitudes give left and right, latitudes top and bottom,
    // so the top is 42000001 from the second line and the bottom 41999990 from the third.
    EXPECT_EQ(doc->view_box, (geo_box{-93650000, 42000001, -93649990, 41999990}));
    EXPECT_EQ(doc->trail_color, 16711680u);
    EXPECT_EQ(doc->counties.count(), 1);
    EXPECT_EQ(doc->state_outlines.count(), 1);
    EXPECT_EQ(doc->layers[0].count(), 3);
    EXPECT_TRUE(ui.messages.empty());

    // The trail's view is where the next new document opens.
    doc.reset();
    doc_quilldesk next(settings, store, ui);
    ASSERT_TRUE(next.on_new_document());
    EXPECT_EQ(next.view_box, (geo_box{-93650000, 42000001, -93649990, 41999990}));
    EXPECT_TRUE(next.trail.empty());
}

TEST_F(doc_open, damaged_or_empty_trails_still_open)
{
    write_map_folder();
    // An empty line ends reading with an error but keeps what came before it, hence one breadcrumb
    // of two. The garbage string needs its explicit length, because construction from a plain
    // literal would stop at the embedded zero byte.
    const struct {
        const char* name;
        std::string text;
        int breadcrumbs;
        bool parse_message;
    } rows[] = {
        {"empty line in the middle",
         "12/17/1998,14:03:22,  42000000, -93650000,     0\r\n\r\n12/17/1998,14:04:22,  42000001, -93649990,     0\r\n",
         1, true},
        {"binary garbage", std::string("\x01\x02\0\xff,,//", 9), 0, true},
        {"no breadcrumbs", "", 0, false},
    };
    // The last view, where a new document would open (each document closing
    // stores its own).
    const geo_box last_view{-93660000, 42010000, -93640000, 41990000};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        store.set_text("View", "Left", std::to_string(last_view.left));
        store.set_text("View", "Top", std::to_string(last_view.top));
        store.set_text("View", "Right", std::to_string(last_view.right));
        store.set_text("View", "Bottom", std::to_string(last_view.bottom));
        ui.messages.clear();
        const std::string path = dir.file("trail.csv");
        test::write_file_bytes(path, row.text);
        doc_quilldesk opened(settings, store, ui);
        ASSERT_TRUE(opened.on_open_document(path));
        EXPECT_EQ(opened.trail.count(), row.breadcrumbs);
        if (row.parse_message)
            EXPECT_EQ(ui.messages, (std::vector<std::string>{"Breadcrumb trail file invalid: unable to parse.\r\n"}));
        else
            EXPECT_EQ(ui.messages, (std::vector<std::string>{path + " holds no breadcrumbs."}));
        if (row.breadcrumbs == 0) {
            // No trail box: the window opens on the last view, with its streets,
            // so that it scrolls and zooms.
            EXPECT_EQ(opened.view_box, last_view);
            // The stored view covers the test county, so its three streets prove that the map was
            // loaded and not just the box restored.
            EXPECT_EQ(opened.layers[0].count(), 3);
        }
    }
    EXPECT_FALSE(doc->on_open_document(dir.file("missing.csv")));
}

// "quilldesk /dev/zero": a device that never ends opens an empty map window
// with a message instead of reading for ever.
TEST_F(doc_open, a_device_that_never_ends_opens_with_a_message)
{
    write_map_folder();
    // The test only sees the text that comes back, so the result, the breadcrumb count and the
    // messages are packed into one string. No value means the time limit passed, and the fallback
    // text then makes the mismatch readable.
    const std::optional<std::string> outcome = test::run_in_child([this] {
        const bool opened = doc->on_open_document("/dev/zero");
        std::string outcome = (opened ? "opened " : "refused ") + std::to_string(doc->trail.count()) + "\n";
        for (const std::string& message : ui.messages)
            outcome += message;
        return outcome;
    });
    EXPECT_EQ(outcome.value_or("no end within " + std::to_string(test::hang_limit.count()) + " s"),
              "opened 0\nBreadcrumb trail file /dev/zero invalid: line 1 is longer than " +
                  std::to_string(trail_line_longest) + " characters.\r\n");
}

TEST_F(doc_open, save_writes_the_trail_and_follows_its_state)
{
    EXPECT_FALSE(doc->state_of(cmd_file_save).enabled);
    EXPECT_FALSE(doc->state_of(cmd_file_save_as).enabled);
    EXPECT_FALSE(doc->state_of(cmd_view_trail).enabled);
    // Nothing is announced to the document, so each command state must look at the trail when
    // asked. Arguments are time, latitude, longitude.
    append_breadcrumb(doc->trail, std::make_unique<breadcrumb>(0, 41414938, -81861397));
    EXPECT_TRUE(doc->state_of(cmd_file_save).enabled);
    EXPECT_TRUE(doc->state_of(cmd_file_save_as).enabled);
    EXPECT_TRUE(doc->state_of(cmd_view_trail).enabled);

    const std::string path = dir.file("saved.csv");
    ASSERT_TRUE(doc->on_save_document(path));
    EXPECT_EQ(test::read_file_bytes(path).size(), 50u);  // one 48-character line and "\r\n"
    EXPECT_FALSE(doc->on_save_document(dir.file("no/such/folder/saved.csv")));
    // One message in total: the failed save spoke up, and the successful one before it said
    // nothing.
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(doc_open, reading_the_index_again_replaces_it)
{
    write_map_folder();
    doc->open_county_index();
    doc->handle_command(cmd_read_county_index);
    // Two entries here would mean that the second read appended to the first.
    EXPECT_EQ(doc->counties.count(), 1);
    EXPECT_TRUE(ui.reports.empty());
}

}  // namespace
}  // namespace quill
