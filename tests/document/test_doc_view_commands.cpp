/*
 * Runs the view commands of a document and compares view_box with exact expected boxes. The table
 * test sets the box, runs one command and also checks that one progress window and one view update
 * followed. The other tests cover an empty box, the box that show_state builds from the county
 * index, the view settings that pass through the store to the next document, and the values of a
 * fresh document. The document, the store and the counting views come from the fixture, so
 * counters are compared with their value just before a command or with a known total.
 */
#include <gtest/gtest.h>

#include <functional>

#include "document/doc_fixture.h"

namespace quill {
namespace {

// Limits in micro-degrees, written out so that rows can be placed relative to them. The last test
// compares them with the document's own view_limits, so both have to change together.
constexpr int32_t min_x = -219152447, min_y = -16521073, max_x = -60797017, max_y = 73492139;

class doc_view_commands : public test::doc_test {};

TEST_F(doc_view_commands, scroll_move_and_zoom_stay_within_the_limits)
{
    using command = std::function<void(doc_quilldesk&)>;
    // Wrapping each call in the same function type lets commands without arguments share one table
    // column with move_view, which takes two.
    const command west = [](doc_quilldesk& d) { d.scroll_west(); };
    const command east = [](doc_quilldesk& d) { d.scroll_east(); };
    const command north = [](doc_quilldesk& d) { d.scroll_north(); };
    const command south = [](doc_quilldesk& d) { d.scroll_south(); };
    const command zoom_out = [](doc_quilldesk& d) { d.zoom_out(); };
    // Captures dx and dy by value because the returned command runs long after this call has
    // ended.
    auto move = [](int32_t dx, int32_t dy) { return command([=](doc_quilldesk& d) { d.move_view(dx, dy); }); };

    // A scroll shifts by a third of the size in integer division: a width of 1000000 gives 333333,
    // a width of 2 gives 0. At a limit the shift is cut short and the size is kept: 600 high and
    // 100 below max_y, north moves 100 instead of 200. Zooming out instead adds the full size on
    // each side and clamps each edge alone, so a box 3000 wide ending at max_x - 100 becomes 6100
    // wide, not 9000.
    const struct {
        const char* name;
        // Boxes are written left, top, right, bottom. Latitude grows northwards, so top is the
        // larger number of the two.
        geo_box before;
        command run;
        geo_box after;
    } rows[] = {
        // Each direction: a third of the view, kept at the limit, stopped at it.
        {"west by a third", {-90000000, 42000000, -89000000, 41000000}, west,
         {-90333333, 42000000, -89333333, 41000000}},
        {"west at the limit", {min_x, 42000000, min_x + 3000, 41000000}, west, {min_x, 42000000, min_x + 3000, 41000000}},
        {"west stops at the limit", {min_x + 100, 42000000, min_x + 3100, 41000000}, west,
         {min_x, 42000000, min_x + 3000, 41000000}},
        {"east by a third", {-90000000, 42000000, -89000000, 41000000}, east,
         {-89666667, 42000000, -88666667, 41000000}},
        {"east at the limit", {max_x - 3000, 42000000, max_x, 41000000}, east, {max_x - 3000, 42000000, max_x, 41000000}},
        {"east stops at the limit", {max_x - 3100, 42000000, max_x - 100, 41000000}, east,
         {max_x - 3000, 42000000, max_x, 41000000}},
        {"east by a third, truncated", {-90000000, 42000000, -89999998, 41000000}, east,
         {-90000000, 42000000, -89999998, 41000000}},
        {"north by a third", {-90000000, 42000000, -89000000, 41000000}, north,
         {-90000000, 42333333, -89000000, 41333333}},
        {"north at the limit", {-90000000, max_y, -89000000, max_y - 600}, north,
         {-90000000, max_y, -89000000, max_y - 600}},
        {"north from a sixth below the limit", {-90000000, max_y - 100, -89000000, max_y - 700}, north,
         {-90000000, max_y, -89000000, max_y - 600}},
        {"south by a third", {-90000000, 42000000, -89000000, 41000000}, south,
         {-90000000, 41666667, -89000000, 40666667}},
        {"south at the limit", {-90000000, min_y + 600, -89000000, min_y}, south,
         {-90000000, min_y + 600, -89000000, min_y}},
        {"south stops at the limit", {-90000000, min_y + 700, -89000000, min_y + 100}, south,
         {-90000000, min_y + 600, -89000000, min_y}},
        {"zoom out triples about the centre", {-90000000, 42000000, -89000000, 41000000}, zoom_out,
         {-91000000, 43000000, -88000000, 40000000}},
        {"zoom out near the east clamps only the east", {max_x - 3100, 42000000, max_x - 100, 41000000}, zoom_out,
         {max_x - 6100, 43000000, max_x, 40000000}},
        {"zoom out of the whole area", {min_x, max_y, max_x, min_y}, zoom_out, {min_x, max_y, max_x, min_y}},
        {"move inside", {-90000000, 42000000, -89000000, 41000000}, move(500, -700),
         {-89999500, 41999300, -88999500, 40999300}},
        {"move across the east keeps the width", {max_x - 3100, 42000000, max_x - 100, 41000000}, move(1000, 0),
         {max_x - 3000, 42000000, max_x, 41000000}},
        {"move across the west", {min_x + 10, 42000000, min_x + 3010, 41000000}, move(-50, 0),
         {min_x, 42000000, min_x + 3000, 41000000}},
        {"move across the north", {-90000000, max_y - 5, -89000000, max_y - 605}, move(0, 50),
         {-90000000, max_y, -89000000, max_y - 600}},
        {"move across the south", {-90000000, min_y + 605, -89000000, min_y + 5}, move(0, -50),
         {-90000000, min_y + 600, -89000000, min_y}},
        {"move of a box wider than the limits: west and south edges win",
         {min_x - 100, max_y + 100, max_x + 100, min_y - 100}, move(0, 0),
         {min_x, max_y + 200, max_x + 200, min_y}},
    };
    // The rows share one document, so each sets the box afresh and does not depend on the row
    // before it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        doc->view_box = row.before;
        // Read before the command, since both counters keep growing over the rows and only the
        // difference belongs to this one.
        const int loads = ui.progress_windows_opened;
        const int updates = views.updates;
        row.run(*doc);
        EXPECT_EQ(doc->view_box, row.after);
        // Every command reloads, even when the box did not move.
        EXPECT_EQ(ui.progress_windows_opened, loads + 1);
        EXPECT_EQ(views.updates, updates + 1);
    }
}

TEST_F(doc_view_commands, empty_box_survives_every_command_without_overflow)
{
    // After each command the box must still be inverted, with left greater than right and top less
    // than bottom. Its edges are extreme values, so a size or shift computed carelessly could
    // leave the range of int32_t.
    const geo_box empty{empty_box_min, empty_box_max, empty_box_max, empty_box_min};
    // The five commands have the same signature, so their member pointers fit one list; move_view
    // takes arguments and is called separately below.
    for (auto run : {&doc_quilldesk::scroll_west, &doc_quilldesk::scroll_east, &doc_quilldesk::scroll_north,
                     &doc_quilldesk::scroll_south, &doc_quilldesk::zoom_out}) {
        doc->view_box = empty;
        (doc.get()->*run)();
        EXPECT_GT(doc->view_box.left, doc->view_box.right);
        EXPECT_LT(doc->view_box.top, doc->view_box.bottom);
    }
    doc->view_box = empty;
    doc->move_view(10, 10);
}

TEST_F(doc_view_commands, state_box_is_the_union_of_its_counties)
{
    // The trailing underscores keep the parameters from hiding the limit constants of the same
    // names. The list takes ownership of the entry.
    auto add = [&](int state, int county, int32_t min_x_, int32_t min_y_, int32_t max_x_, int32_t max_y_) {
        auto e = std::make_unique<county_index_entry>();
        e->state = state;
        e->county = county;
        e->min_x = min_x_;
        e->min_y = min_y_;
        e->max_x = max_x_;
        e->max_y = max_y_;
        doc->counties.insert(std::move(e));
    };
    for (int layer = first_layer; layer <= last_layer; ++layer)
        test::write_file_bytes(dir.file(layer_file_name(layer)), "");
    test::write_file_bytes(dir.file("Points.binary"), "");
    // State 17 lies further east and south than the counties of state 19, so the union would come
    // out too large if it were taken in by mistake.
    add(17, 1, -91000000, 40000000, -90000000, 41000000);
    add(19, 1, -95000000, 41000000, -94000000, 42000000);
    add(19, 3, -94500000, 40500000, -93000000, 41500000);
    add(19, 0, -94800000, 41200000, -94700000, 43500000);

    EXPECT_TRUE(doc->show_state(19));
    // No single county has this box: left comes from county 1, right and bottom from county 3, and
    // top from county 0, so an entry with county code 0 counts too.
    EXPECT_EQ(doc->view_box, (geo_box{-95000000, 43500000, -93000000, 40500000}));
    EXPECT_EQ(views.updates, 1);
    EXPECT_TRUE(ui.messages.empty());

    // A state without map data keeps the map and says so.
    EXPECT_FALSE(doc->show_state(6));
    EXPECT_EQ(doc->view_box, (geo_box{-95000000, 43500000, -93000000, 40500000}));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"There is no map data for California."}));
    // Still the one update of the successful call, so a refused state does not redraw.
    EXPECT_EQ(views.updates, 1);
}

TEST_F(doc_view_commands, view_box_and_trail_colour_carry_over_to_the_next_document)
{
    doc->view_box = {-77100000, 38950000, -76950000, 38850000};
    doc->trail_color = 0x00FF00;
    // Destroying the document is what writes its view settings, so the store can only be examined
    // after this.
    doc.reset();
    for (const char* key : {"Left", "Top", "Right", "Bottom", "ColorTrace"}) {
        const auto* v = store.find("View", key);
        ASSERT_NE(v, nullptr) << key;
        // Numbers are stored as decimal text, not as integers; the colour 0x00FF00 becomes
        // "65280".
        EXPECT_FALSE(v->is_int) << key;
    }
    EXPECT_EQ(store.find("View", "Left")->text, "-77100000");
    EXPECT_EQ(store.find("View", "ColorTrace")->text, "65280");

    // Shares the store with the destroyed document. The settings are taken over by
    // load_view_settings, which can be called again after the store changes.
    doc_quilldesk next(settings, store, ui);
    next.load_view_settings();
    EXPECT_EQ(next.view_box, (geo_box{-77100000, 38950000, -76950000, 38850000}));
    EXPECT_EQ(next.trail_color, 0x00FF00u);

    // Texts are read like atol: leading digits, 0 when none.
    store.set_text("View", "Top", "12abc");
    store.set_text("View", "ColorTrace", "red");
    next.load_view_settings();
    EXPECT_EQ(next.view_box.top, 12);
    EXPECT_EQ(next.trail_color, 0u);
}

TEST_F(doc_view_commands, fresh_document_has_its_initial_members)
{
    EXPECT_EQ(doc->picked_state, 25);
    EXPECT_EQ(doc->layers_shown, 7);
    EXPECT_EQ(doc->view_box, (geo_box{-93694906, 42086915, -93585816, 41987465}));
    EXPECT_EQ(doc->trail_color, 255u);
    // Ties the constants at the top, on which the table's expected boxes rest, to the limits the
    // document really uses.
    EXPECT_EQ(doc->view_limits.min_x, min_x);
    EXPECT_EQ(doc->view_limits.min_y, min_y);
    EXPECT_EQ(doc->view_limits.max_x, max_x);
    EXPECT_EQ(doc->view_limits.max_y, max_y);
    EXPECT_FALSE(doc->has_selection());
}

}  // namespace
}  // namespace quill
