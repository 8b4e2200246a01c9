// The mouse tools and keys of a map window, driven with real mouse and key
// events over a small map: what the user sees in the selection, the view,
// the status texts, the questions and the pixels of the map.
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <cstdio>
#include <QHelpEvent>

#include "common/geo_distance.h"
#include "common/text_format.h"
#include "display/map_window_fixture.h"

namespace quill::test {
namespace {

using tlids = std::vector<int>;

// Counts the pixels that differ, so that a failed check also says how much of the picture is
// wrong. The colours are compared exactly, without any tolerance.
size_t differing_pixels(const QImage& a, const QImage& b)
{
    // The size is checked first, so the loops never read outside b. The answer is then the largest
    // size_t, which can't pass for the 0 that the tests expect.
    if (a.size() != b.size())
        return size_t(-1);
    size_t n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

using selection_click = map_window_test;

// Each row builds its own selection, clicks once, and checks four things together: the selected
// streets, the question asked, the status message and the pixels.
TEST_F(selection_click, with_shift_ctrl_and_neither)
{
    struct row {
        const char* what;
        tlids before;  // selected first (layer 4)
        int street;    // clicked on; 0: at the window's top right corner
        Qt::KeyboardModifiers keys;
        bool answer;  // to the Replace question
        tlids after;
        // An empty string means that no question or no message may appear at all, not that one
        // with an empty text is expected.
        std::string question, message;
    } rows[] = {
        {"a click selects", {}, 100, {}, true, {100}, "", "Added A St from layer 4."},
        {"5 selected are replaced without a question", {101, 102, 103, 104, 105}, 100, {}, true, {100}, "",
         "Added A St from layer 4."},
        {"6 selected: asked with 6, No changes nothing", {101, 102, 103, 104, 105, 106}, 100, {}, false,
         {101, 102, 103, 104, 105, 106}, "6 streets selected.  Replace?", ""},
        {"6 selected: Yes replaces", {101, 102, 103, 104, 105, 106}, 100, {}, true, {100},
         "6 streets selected.  Replace?", "Added A St from layer 4."},
        {"Shift adds", {100}, 101, Qt::ShiftModifier, true, {100, 101}, "", "Added B St from layer 4."},
        {"Shift on a selected street writes nothing", {100, 101}, 100, Qt::ShiftModifier, true, {100, 101}, "", ""},
        {"Ctrl removes a selected street", {100, 101}, 100, Qt::ControlModifier, true, {101}, "",
         "Removed A St from layer 4."},
        {"Ctrl adds an unselected one", {101}, 100, Qt::ControlModifier, true, {100, 101}, "",
         "Added A St from layer 4."},
        {"an unnamed street of layer 4", {}, 300, {}, true, {300}, "", "Added unnamed road from layer 4."},
        {"far from every street the nearest", {}, 0, {}, true, {107}, "", "Added H St from layer 4."},
        {"the highway of layer 1", {}, 400, {}, true, {400}, "", "Added Highway from layer 1."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        doc->clear_selection();
        // Every street in a before list belongs to layer 4, so the layer can be written here as a
        // constant. A row that starts with a street of another layer would need it as a field.
        for (int tlid : r.before)
            select(4, tlid);
        map->on_update();
        // Taken after on_update() has drawn the arranged selection. A picture from before that
        // would differ from the later one even when the click changes nothing.
        const QImage before = map->picture().copy();
        messages.clear();
        ui.questions.clear();
        // The answer is laid ready for every row, including those that expect no question. A
        // question that comes up wrongly is then caught by the check of ui.questions.
        ui.yes_no_answers = {r.answer};
        click(r.street ? on_street(r.street) : QPoint(map_width - 1, 0), r.keys);
        // The expected lists are in ascending order, not in the order of the clicks: with 101
        // selected, a Ctrl click on 100 must give {100, 101}.
        EXPECT_EQ(selected_tlids(), r.after);
        EXPECT_EQ(ui.questions, r.question.empty() ? std::vector<std::string>{} : std::vector{r.question});
        EXPECT_EQ(messages, r.message.empty() ? std::vector<QString>{} : std::vector{QString::fromStdString(r.message)});
        // The map shows the new highlight at once; an unchanged selection
        // leaves every pixel.
        const QImage shown = map->picture().copy();
        // Two rows take the first branch, the one answered No and the Shift click on a selected
        // street. In the others the copy holds what the click itself drew, and full_repaint() then
        // supplies the picture to compare it with.
        if (r.after == r.before)
            EXPECT_EQ(differing_pixels(shown, before), 0u);
        else
            EXPECT_EQ(differing_pixels(shown, full_repaint()), 0u);
        EXPECT_EQ(map->m_toolMode, tool_select);
    }
}

TEST_F(selection_click, yellow_at_once_and_the_overview_summary_refreshed)
{
    const QPoint at = on_street(103);
    // Settled before the first grab too, so that the two pictures of the overview differ by the
    // click alone and not by drawing that was still pending.
    settle();
    const QImage summary_before = overview->grab().toImage();
    click(at);
    // Checked before the next settle(): the highlight has to be in the picture as soon as the
    // click has been handled.
    EXPECT_EQ(map->picture().pixelColor(at), QColor(255, 255, 63));
    settle();
    const QImage summary_after = overview->grab().toImage();
    // The picture on top stays; the summary below it changes.
    EXPECT_EQ(summary_after.copy(0, 0, 250, 250), summary_before.copy(0, 0, 250, 250));
    // Covers rows 252 to 401. Rows 250 and 251, between the picture and the summary, are left out
    // of both comparisons.
    EXPECT_NE(summary_after.copy(0, 252, 250, 150), summary_before.copy(0, 252, 250, 150));
}

// Taking a highlight away must bring back whatever it covered, crossing streets and neighbours
// included. A full repaint after the same clicks shows what that should look like.
TEST_F(selection_click, erased_highlight_leaves_the_map_as_a_full_repaint)
{
    struct step {
        int street;
        Qt::KeyboardModifiers keys;
    };
    struct row {
        const char* what;
        std::vector<step> clicks;
    } rows[] = {
        {"selected, then removed with Ctrl", {{100, {}}, {100, Qt::ControlModifier}}},
        {"a crossing street replaces one", {{104, {}}, {200, {}}}},
        {"several replaced by one", {{100, {}}, {102, Qt::ShiftModifier}, {201, Qt::ShiftModifier}, {106, {}}}},
        {"the wide highway removed", {{400, Qt::ShiftModifier}, {400, Qt::ControlModifier}}},
        {"the street beside the spur removed", {{300, Qt::ShiftModifier}, {300, Qt::ControlModifier}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Redrawn without a selection, so that no highlight of the row before remains in the
        // picture that the clicks build on.
        doc->clear_selection();
        map->on_update();
        // At most three streets are selected when a click without keys replaces them. The Replace
        // question comes at 6, so no answer has to be prepared here.
        for (const step& s : r.clicks)
            click(on_street(s.street), s.keys);
        const QImage incremental = map->picture().copy();
        EXPECT_EQ(differing_pixels(incremental, full_repaint()), 0u);
    }
}

TEST_F(selection_click, nothing_to_pick_does_nothing)
{
    struct row {
        const char* what;
        std::function<void()> arrange;
    } rows[] = {
        {"no county in view", [this] { show_box({0, 1000000, 1000000, 0}); }},
        {"every layer switched off", [this] {
             // Layers count from 1 and the array from 0, hence k - 1. Nothing in the loop switches
             // the layers on again, so a row added after this one would start without them.
             for (int k = first_layer; k <= last_layer; ++k)
                 settings.layer_on[k - 1] = false;
             // The row before moved the view to a place without a county. The small map has to be
             // back in view, or this row would pass for that reason instead of for its layers.
             show_box(small_map_box());
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        r.arrange();
        // Taken after arrange(), which changes the picture itself. What is compared is the effect
        // of the two clicks only.
        const QImage before = map->picture().copy();
        click(QPoint(100, 100));
        click(QPoint(100, 100), Qt::ControlModifier);
        EXPECT_TRUE(selected_tlids().empty());
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(differing_pixels(map->picture(), before), 0u);
    }
}

using map_tools = map_window_test;

TEST_F(map_tools, grab_rectangle_in_any_direction)
{
    // Around A St to C St, short of 2nd St (1st St crosses them, inside too).
    const QPoint nw = device(map_x0 - 500, map_y0 + 4500), se = device(map_x0 + 10000, map_y0 - 500);
    // The other two corners mix the coordinates of the first two, so all four rows span the same
    // rectangle and must select the same streets.
    const QPoint ne(se.x(), nw.y()), sw(nw.x(), se.y());
    struct row {
        const char* what;
        QPoint from, to;
    } rows[] = {
        {"top left to bottom right", nw, se},
        {"bottom right to top left", se, nw},
        {"top right to bottom left", ne, sw},
        {"bottom left to top right", sw, ne},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        doc->clear_selection();
        // Armed again for each row, because a grab puts the tool back to tool_select when it ends.
        map->m_toolMode = tool_grab;
        // The first move stays at the height of the press, so the band passes through a state with
        // width but no height before it reaches the final corner.
        drag(r.from, {QPoint((r.from.x() + r.to.x()) / 2, r.from.y()), r.to});
        EXPECT_EQ(selected_tlids(), (tlids{100, 101, 102, 200}));
        EXPECT_EQ(map->m_toolMode, tool_select);
    }
}

TEST_F(map_tools, grab_by_a_click_and_with_shift)
{
    // A click grabs the streets whose bounds hold the point: a crossing.
    map->m_toolMode = tool_grab;
    click(device(map_x0 + 4000, map_y0 + 2000));
    EXPECT_EQ(selected_tlids(), (tlids{101, 200}));

    // Grabbing replaces; with Shift at the button, or armed with Shift, adds.
    map->m_toolMode = tool_grab;
    // The selection is carried from click to click and never cleared by the test: {101, 200} is
    // replaced by {107}, Shift makes it {107, 300}, and tool_grab_add without any key makes it
    // {107, 300, 400}.
    click(device(map_x0 + 16000, map_y0 + 14000));
    EXPECT_EQ(selected_tlids(), (tlids{107}));
    map->m_toolMode = tool_grab;
    click(device(map_x0 + 17000, map_y0 - 1500), Qt::ShiftModifier);
    EXPECT_EQ(selected_tlids(), (tlids{107, 300}));
    map->m_toolMode = tool_grab_add;
    click(device(map_x0 + 3000, map_y0 + 14500));
    EXPECT_EQ(selected_tlids(), (tlids{107, 300, 400}));
}

// Some tools serve for one use and fall back to selecting, others stay armed until the user picks
// another. The same short drag is given to each of them.
TEST_F(map_tools, tool_after_use)
{
    struct row {
        const char* what;
        int tool, after;
    } rows[] = {
        {"zoom", tool_zoom_in, tool_select},
        {"grab", tool_grab, tool_select},
        {"distance", tool_distance, tool_select},
        {"add waypoint keeps adding", tool_add_waypoint, tool_add_waypoint},
        {"drag scroll stays armed", tool_drag_scroll, tool_drag_scroll},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The zoom and the drag scroll change the view, so each row starts from the small map
        // again.
        show_box(small_map_box());
        doc->waypoints.clear();
        map->m_toolMode = r.tool;
        drag(QPoint(100, 100), {QPoint(150, 140)});
        EXPECT_EQ(map->m_toolMode, r.after);
        if (r.tool == tool_add_waypoint) {
            click(QPoint(60, 70));
            // The drag above already placed one waypoint and this click adds the second. The count
            // of 2 therefore shows both that a drag places just one and that the tool was still
            // armed.
            EXPECT_EQ(doc->waypoints.count(), 2);
            EXPECT_EQ(map->m_toolMode, tool_add_waypoint);
        }
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }
    // The zoom rectangle became the view (fitted to the window's shape).
    show_box(small_map_box());
    map->m_toolMode = tool_zoom_in;
    // Worked out before the drag, since to_world_x() and to_world_y() convert by the current view
    // and the drag replaces it.
    const geo_box asked{map->to_world_x(100), map->to_world_y(100), map->to_world_x(180), map->to_world_y(200)};
    drag(QPoint(100, 100), {QPoint(180, 200)});
    EXPECT_EQ(doc->view_box.top, asked.top);
    EXPECT_EQ(doc->view_box.bottom, asked.bottom);
    // Fitting may widen the box to both sides, so only the middle is compared. The sum of left and
    // right is twice the middle and needs no division that could round.
    EXPECT_EQ(int64_t(doc->view_box.left) + doc->view_box.right, int64_t(asked.left) + asked.right);
}

TEST_F(map_tools, distance_of_one_degree_along_a_meridian)
{
    // 2,500 micro-degrees per pixel: 400 pixels are one degree.
    show_box({map_x0 - 500000, map_y0 + 625000, map_x0 + 500000, map_y0 - 625000});
    // The drag below relies on this scale: 500,000 micro-degrees on either side of the middle are
    // 200 pixels each, which keeps the whole line inside the view.
    ASSERT_EQ(map->geometry().m_scale, 2500);
    map->m_toolMode = tool_distance;
    drag(device(map_x0, map_y0 + 500000), {device(map_x0, map_y0), device(map_x0, map_y0 - 500000)});
    // Stops the test here if there is no message, because the next line reads the first one.
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0];
    double miles = 0;
    // sscanf answers 1 only if the whole text before the number matches. What follows the number
    // doesn't affect the count, so the ending is left to the comparison of the full text below.
    ASSERT_EQ(std::sscanf(text.c_str(), "39.39,-77.05 -> 38.39,-77.05 = %lf miles", &miles), 1) << text;
    EXPECT_NEAR(miles, 69.5732, 0.00005);
    // distance_miles() is given latitude before longitude, so the y value comes first in each
    // pair. Half a degree either side of 38.89 gives the 39.39 and 38.39 in the text.
    EXPECT_EQ(text, format_text("39.39,-77.05 -> 38.39,-77.05 = %f miles",
                                distance_miles(map_y0 + 500000, map_x0, map_y0 - 500000, map_x0)));
    EXPECT_EQ(map->m_toolMode, tool_select);
}

TEST_F(map_tools, rubber_band_drawn_twice_restores_the_picture)
{
    struct row {
        const char* what;
        // The mode set before the press, the mode while the button is held, and the mode expected
        // after Escape.
        int tool, dragging, armed;
        bool line;
    } rows[] = {
        {"zoom rectangle", tool_zoom_in, tool_zoom_dragging, tool_zoom_in, false},
        {"grab rectangle", tool_grab, 5, tool_grab, false},
        {"distance line", tool_distance, tool_distance_dragging, tool_distance, true},
    };
    const QPoint from(60, 80), to(260, 300);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Made anew for each row, as this is the picture that Escape must give back to the last
        // pixel.
        const QImage before = full_repaint();
        map->m_toolMode = r.tool;
        QTest::mousePress(map, Qt::LeftButton, {}, from);
        // The second point reaches down to y = 400 and the last only to 300, so the band also has
        // to shrink. Pixel (150, 300), checked below, was covered by the larger band and must be
        // restored.
        for (const QPoint& p : {QPoint(120, 90), QPoint(200, 400), to})
            QTest::mouseMove(map, p);
        EXPECT_EQ(map->m_toolMode, r.dragging);
        EXPECT_EQ(QWidget::mouseGrabber(), map);
        const QImage shown = map->picture().copy();
        if (r.line) {
            // Red in XOR: white under the line turns cyan.
            const QPoint mid((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
            // A pixel is 0xAARRGGBB, so this flips the red byte alone: 0xFFFFFFFF becomes
            // 0xFF00FFFF. The middle of (60, 80) and (260, 300) is (160, 190) without rounding, a
            // point that lies on the line.
            EXPECT_EQ(shown.pixel(mid), before.pixel(mid) ^ 0x00FF0000u);
        } else {
            // The inside inverted, the outside as it was.
            for (const QPoint& p : {QPoint(61, 81), QPoint(150, 200), QPoint(259, 299)})
                EXPECT_EQ(shown.pixel(p) & 0xFFFFFFu, ~before.pixel(p) & 0xFFFFFFu);
            // The right and bottom edges are exclusive: (259, 299) is inverted, while column 260
            // and row 300 keep their pixels.
            for (const QPoint& p : {QPoint(59, 81), QPoint(260, 299), QPoint(150, 300)})
                EXPECT_EQ(shown.pixel(p), before.pixel(p));
        }
        // Escape draws the band once more: every pixel is back.
        QTest::keyClick(map, Qt::Key_Escape);
        EXPECT_EQ(differing_pixels(map->picture(), before), 0u);
        // Escape gives up this drag, not the tool: the mode is the armed one again and not
        // tool_select.
        EXPECT_EQ(map->m_toolMode, r.armed);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        // The button is still down after Escape. Its release must find no drag to finish, or the
        // distance row would show its message now.
        QTest::mouseRelease(map, Qt::LeftButton, {}, to);
        EXPECT_TRUE(ui.messages.empty());
        map->m_toolMode = tool_select;
    }
}

TEST_F(map_tools, a_drag_ends_cleanly)
{
    struct row {
        const char* what;
        std::function<void()> interrupt;
    } rows[] = {
        {"focus lost",
         [this] {
             // Sent straight to the widget, which handles it before sendEvent() returns. The test
             // thus doesn't depend on the window system moving the focus.
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QApplication::sendEvent(map, &out);
         }},
        {"a second button", [this] { QTest::mousePress(map, Qt::RightButton, {}, QPoint(200, 200)); }},
        {"the window hidden", [this] { map->hide(); map->show(); settle(); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        show_box(small_map_box());
        const geo_box box = doc->view_box;
        const QImage before = full_repaint();
        map->m_toolMode = tool_zoom_in;
        QTest::mousePress(map, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseMove(map, QPoint(250, 250));
        r.interrupt();
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_FALSE(map->dragging());
        // An interrupted drag leaves the tool armed, as Escape does, so the user can start again
        // without picking it once more.
        EXPECT_EQ(map->m_toolMode, tool_zoom_in);
        EXPECT_EQ(differing_pixels(map->picture(), before), 0u);
        // The release that belongs to the interrupted press still arrives. It must not zoom to the
        // rectangle, which the unchanged view box shows.
        QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(250, 250));
        EXPECT_EQ(doc->view_box, box);
        map->m_toolMode = tool_select;
    }

    // Released far outside the window: the rectangle reaches out there.
    map->m_toolMode = tool_grab;
    // At 50 micro-degrees per pixel, 2,000,000 pixels reach 100 degrees south of the press. The
    // rectangle must keep its extent at such distances and take in every street of the small map.
    drag(QPoint(10, 10), {QPoint(-30000, 20000), QPoint(1000000, 2000000)});
    EXPECT_EQ(selected_tlids().size(), small_map_streets().size());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(map->m_toolMode, tool_select);
}

TEST_F(map_tools, drag_scroll_moves_pixels_then_the_map)
{
    const geo_box box = doc->view_box;
    const QImage before = full_repaint();
    map->m_toolMode = tool_drag_scroll;
    QTest::mousePress(map, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(map, QPoint(150, 130));
    EXPECT_EQ(map->m_toolMode, tool_drag_scrolling);
    // Qt reports BitmapCursor for a cursor made from a picture, as opposed to one of its standard
    // shapes.
    EXPECT_EQ(map->cursor().shape(), Qt::BitmapCursor);
    const QImage moved = map->picture().copy();
    // The mouse went 50 right and 30 down, so the part of the 400 by 500 picture that is still
    // visible is 350 by 470. It comes from the old top left corner and now starts at (50, 30).
    EXPECT_EQ(moved.copy(50, 30, 350, 470), before.copy(0, 0, 350, 470));
    // Made in the format of the picture, because QImage's comparison takes images of different
    // formats as unequal.
    QImage white_strip(50, 500, moved.format());
    white_strip.fill(Qt::white);
    EXPECT_EQ(moved.copy(0, 0, 50, 500), white_strip);
    // A repaint from elsewhere in the middle of the drag keeps the offset.
    map->on_update();
    EXPECT_EQ(map->picture().copy(50, 30, 350, 470), before.copy(0, 0, 350, 470));
    // 50 pixels make 2500 units and 30 make 1500. Pulling the picture right and down uncovers
    // ground to the west and north, so left and right fall while top and bottom rise.
    QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(150, 130));
    // The map follows the mouse: 50 pixels east and 30 south, at 50 per pixel.
    EXPECT_EQ(doc->view_box, (geo_box{box.left - 2500, box.top + 1500, box.right - 2500, box.bottom + 1500}));
    EXPECT_EQ(map->m_toolMode, tool_drag_scroll);
}

// Each click draws only its own addition. With the waypoints connected that includes the line from
// the one before, so both settings are compared with a full drawing.
TEST_F(map_tools, waypoints_drawn_at_once_as_the_full_drawing_draws_them)
{
    for (bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected" : "apart");
        settings.connected_waypoints = connected;
        doc->waypoints.clear();
        // Removes the waypoints of the first round from the picture as well. Clearing the list
        // alone would leave their pixels there.
        map->on_update();
        map->m_toolMode = tool_add_waypoint;
        for (const QPoint& p : {QPoint(80, 90), QPoint(300, 120), QPoint(200, 400)})
            click(p);
        // last() is read through a pointer below, so the test stops here if the clicks left no
        // waypoints.
        ASSERT_EQ(doc->waypoints.count(), 3);
        // The last click was at (200, 400): latitude comes from its y and longitude from its x.
        EXPECT_EQ(doc->waypoints.last()->lat, map->to_world_y(400));
        EXPECT_EQ(doc->waypoints.last()->lon, map->to_world_x(200));
        EXPECT_TRUE(doc->waypoints.last()->comment.empty());
        const QImage incremental = map->picture().copy();
        EXPECT_EQ(differing_pixels(incremental, full_repaint()), 0u);
    }
}

TEST_F(map_tools, position_text_and_cursors_follow_the_mouse)
{
    struct row {
        int tool;
        Qt::CursorShape cursor;
    } rows[] = {
        {tool_select, Qt::ArrowCursor},        {tool_zoom_in, Qt::CrossCursor},
        {tool_grab, Qt::CrossCursor},          {tool_grab_add, Qt::CrossCursor},
        {tool_distance, Qt::CrossCursor},      {tool_add_waypoint, Qt::ArrowCursor},
        {tool_drag_scroll, Qt::BitmapCursor},
    };
    int x = 50;
    for (const row& r : rows) {
        map->m_toolMode = r.tool;
        // A move to where the mouse already is would not arrive.
        QTest::mouseMove(map, QPoint(x += 10, 200));
        // The mode was set directly, so it is the mouse move that brings the cursor up to date.
        // The tool's number is printed to tell which row failed.
        EXPECT_EQ(map->cursor().shape(), r.cursor) << r.tool;
    }
    QTest::mouseMove(map, device(map_x0, map_y0));
    EXPECT_EQ(position, "Lat:38.89  Long:-77.05");
}

TEST_F(map_tools, arrow_keys_scroll_from_either_pane)
{
    struct row {
        Qt::Key key;
        // World y grows to the north, so Up is +1 here although y in the window grows downwards.
        int dx, dy;  // sign of the move of the box's centre
    } rows[] = {{Qt::Key_Left, -1, 0}, {Qt::Key_Up, 0, 1}, {Qt::Key_Right, 1, 0}, {Qt::Key_Down, 0, -1}};
    for (QWidget* pane : {static_cast<QWidget*>(map), static_cast<QWidget*>(overview)})
        for (const row& r : rows) {
            show_box(small_map_box());
            const geo_box box = doc->view_box;
            // A release without a press before it: the scrolling hangs on the key going up.
            QTest::keyRelease(pane, r.key);
            // The sum of two opposite edges is twice the centre, so the difference of the sums has
            // the sign of the move without any halving.
            const int64_t dx = (int64_t(doc->view_box.left) + doc->view_box.right) - (int64_t(box.left) + box.right);
            const int64_t dy = (int64_t(doc->view_box.top) + doc->view_box.bottom) - (int64_t(box.top) + box.bottom);
            // Gives -1, 0 or 1: for dx = -4000 it is 0 - 1 = -1. A 0 in the table therefore
            // demands that the centre stays exactly where it was on that axis.
            EXPECT_EQ((dx > 0) - (dx < 0), r.dx) << r.key;
            EXPECT_EQ((dy > 0) - (dy < 0), r.dy) << r.key;
        }
}

using overview_pane = map_window_test;

TEST_F(overview_pane, drag_of_the_view_rectangle)
{
    // A view wide enough for a rectangle of a few dozen pixels.
    const geo_box wide{map_x0 - 10000000, map_y0 + 8000000, map_x0 + 10000000, map_y0 - 8000000};
    struct row {
        const char* what;
        QPoint offset;  // of the release from the press, in the pane
        bool moves;
    } rows[] = {
        {"released on the picture: centred there", QPoint(30, 12), true},
        {"released below the picture: nothing moves", QPoint(0, 260), false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        show_box(wide);
        const geo_box box = doc->view_box;
        overview->layout();
        // The middle of the view rectangle as the pane shows it, so the press takes hold of the
        // rectangle itself.
        const QPoint press((overview->picture_x(box.left) + overview->picture_x(box.right)) / 2,
                           (overview->picture_y(box.top) + overview->picture_y(box.bottom)) / 2);
        const QPoint release = press + r.offset;
        // Makes sure the row tests what it says: the release lies on the picture exactly when the
        // view is expected to move.
        ASSERT_EQ(release.y() < overview_picture_size, r.moves);
        QTest::mousePress(overview, Qt::LeftButton, {}, press);
        EXPECT_TRUE(overview->m_dragging);
        QTest::mouseMove(overview, press + QPoint(5, 5));
        QTest::mouseMove(overview, release);
        // The rectangle follows the distance from the press, not the sum of the moves: after (5,
        // 5) and then the release at 30, it stands 30 to the right and not 35.
        EXPECT_EQ(overview->m_dragRect.left - overview->picture_x(box.left), r.offset.x());
        QTest::mouseRelease(overview, Qt::LeftButton, {}, release);
        EXPECT_FALSE(overview->m_dragging);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        if (r.moves) {
            const double cx = (double(doc->view_box.left) + doc->view_box.right) / 2;
            const double cy = (double(doc->view_box.top) + doc->view_box.bottom) / 2;
            // The pane's pixels and the fitting of the view both round, so the centre may be off
            // by two pixels of the map, converted to world units by its scale.
            EXPECT_NEAR(cx, overview->picture_to_world_x(release.x()), 2.0 * map->geometry().m_scale);
            EXPECT_NEAR(cy, overview->picture_to_world_y(release.y()), 2.0 * map->geometry().m_scale);
        } else {
            EXPECT_EQ(doc->view_box, box);
        }
    }
}

TEST_F(overview_pane, tooltip_names_the_nearest_node_of_the_selection)
{
    // The miniature of A St alone: a line across the lower half of the pane.
    struct row {
        const char* what;
        bool selected;
        QPoint mouse;
        QString text;
    } rows[] = {
        {"nothing selected", false, QPoint(20, 430), ""},
        {"above the miniature", true, QPoint(20, 300), ""},
        {"near the west end", true, QPoint(20, 420), "A St 0"},
        {"near the east end", true, QPoint(230, 445), "A St 4"},
        {"near the middle", true, QPoint(120, 470), "A St 2"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        doc->clear_selection();
        if (r.selected)
            select(4, 100);
        // The selection was changed by the test and not by a click on the map, so the miniature is
        // brought up to date explicitly.
        overview->refresh_summary();
        settle();
        // Sending the help event directly spares the wait that a real tooltip needs, and puts it
        // at exactly the row's position.
        QHelpEvent help(QEvent::ToolTip, r.mouse, overview->mapToGlobal(r.mouse));
        QApplication::sendEvent(overview, &help);
        EXPECT_EQ(overview->m_tipStreet != nullptr, !r.text.isEmpty());
        // No mouse move was sent, so the position is set by hand before the text is asked for.
        overview->m_mouse = r.mouse;
        EXPECT_EQ(overview->tip_text(), r.text);
        // The number that ends the text is the index of the node: "A St 4" must go with vertex 4.
        // Only the last character is read, which is enough for indexes below 10.
        if (!r.text.isEmpty())
            EXPECT_EQ(overview->m_tipVertex, r.text.back().digitValue());
        overview->tip_popped();
        EXPECT_EQ(overview->m_tipStreet, nullptr);
    }
}

}  // namespace
}  // namespace quill::test
