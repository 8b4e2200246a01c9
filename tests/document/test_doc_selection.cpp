/*
 * Covers the selection of streets and the commands that act on it, on the tools, on waypoints and
 * on the GPS link. The selection keeps one list per layer, filled with copies from the loaded
 * layers by a box grab, by corridor expansion or directly; converting it feeds the waypoints.
 * Command states are worked out from the document's lists, the map view's mode and the serial
 * port, so the tests change one of these and ask again. The port is shared between documents, and
 * it knows which one is attached.
 */
#include <gtest/gtest.h>

#include "document/doc_fixture.h"
#include "support/pty_pair.h"

namespace quill {
namespace {

using test::make_street;

class doc_selection : public test::doc_test {
protected:
    // Lists are compared by street id in order, so both duplicates and the place where a street
    // was added show up.
    std::vector<int> tlids(const street_list& list) const
    {
        std::vector<int> out;
        for (const tiger_street& s : list)
            out.push_back(s.tlid);
        return out;
    }
    // Layers are numbered from 1, while the lists that hold them are indexed from 0.
    void load(int layer, const tiger_street& s) { append_copy(doc->layers[layer - 1], s); }
    void select(int layer, const tiger_street& s) { doc->add_to_selection(s, layer); }
    void route_set_holds_one_route() { doc->routes.routes.insert(std::make_unique<route>()); }
};

TEST_F(doc_selection, grab_replaces_or_adds_the_streets_in_the_box)
{
    load(1, make_street(19, 1, 1, "In", {{0, 0}, {10, 10}}));
    load(1, make_street(19, 1, 2, "Out", {{500, 500}, {510, 510}}));
    load(3, make_street(19, 1, 3, "Edge", {{100, 100}, {120, 120}}));  // touches the corner only
    // Left, top, right, bottom. The edge counts as inside, so a street that starts exactly at
    // (100, 100) is taken.
    const geo_box box{-5, 100, 100, -5};

    doc->grab_subset(box, false);
    EXPECT_EQ(tlids(doc->selection[0]), (std::vector<int>{1}));
    EXPECT_EQ(tlids(doc->selection[2]), (std::vector<int>{3}));
    // Adding does not look for duplicates: the same box again gives each street twice.
    doc->grab_subset(box, true);
    EXPECT_EQ(tlids(doc->selection[0]), (std::vector<int>{1, 1}));
    EXPECT_EQ(tlids(doc->selection[2]), (std::vector<int>{3, 3}));
    EXPECT_EQ(doc->selection_count(), 4);
    doc->grab_subset({400, 600, 600, 400}, false);
    EXPECT_EQ(tlids(doc->selection[0]), (std::vector<int>{2}));
    // A replacing grab empties the lists of all layers, also those where it finds nothing.
    EXPECT_TRUE(doc->selection[2].empty());
    // One redraw for each of the three grabs.
    EXPECT_EQ(views.updates, 3);

    // The selection holds copies: the loaded streets may go.
    for (street_list& list : doc->layers)
        list.clear();
    EXPECT_STREQ(doc->selection[0].first()->name, "Out");
    doc->clear_selection();
    EXPECT_FALSE(doc->has_selection());
    EXPECT_EQ(doc->selection_count(), 0);
}

TEST_F(doc_selection, corridor_expansion_adds_touching_streets_once_per_selection_list)
{
    const tiger_street s1 = make_street(19, 1, 10, "S1", {{0, 0}, {10, 0}});
    load(1, s1);
    load(1, make_street(19, 1, 11, "Apart", {{100, 100}, {110, 100}}));
    load(2, make_street(19, 1, 12, "S3", {{20, 0}, {20, 10}}));

    select(1, make_street(19, 1, 1, "T1", {{-10, 0}, {0, 0}}));    // touches S1
    select(3, make_street(19, 1, 3, "T3", {{10, 0}, {20, 0}}));    // touches S1 and S3
    select(5, s1);                                                 // S1 itself first: the list gives nothing
    select(5, make_street(19, 1, 5, "T5", {{0, 0}, {0, -10}}));
    select(6, make_street(19, 1, 6, "T6", {{10, 0}, {10, -10}}));  // touches S1 before the copy of it
    select(6, s1);

    // Each loaded street is held against each selection list in turn. The walk along a list ends
    // at the first entry that touches the street, which adds a copy, or at one with its own tlid,
    // which adds nothing. The copy goes into the selection list of the loaded street's layer, not
    // into the list that matched.
    doc->corridor_expansion();
    // S1 found a touching street first in the lists of layers 1, 3 and 6;
    // in layer 5's list its own copy comes first. The copies of S1 in the
    // selection touch S1 too, but a copy never counts for its own tlid.
    EXPECT_EQ(tlids(doc->selection[0]), (std::vector<int>{1, 10, 10, 10}));
    EXPECT_EQ(tlids(doc->selection[1]), (std::vector<int>{12}));  // through T3 only
    // Unchanged: S1's own copy comes before T5 here, so T5 is never reached for S1.
    EXPECT_EQ(tlids(doc->selection[4]), (std::vector<int>{10, 5}));
    EXPECT_EQ(ui.wait_depth, 0);
    EXPECT_EQ(views.updates, 1);
}

TEST_F(doc_selection, corridor_expansion_does_not_grow_from_streets_it_added)
{
    load(1, make_street(19, 1, 10, "Next", {{0, 0}, {10, 0}}));
    load(1, make_street(19, 1, 11, "After next", {{10, 0}, {20, 0}}));
    select(1, make_street(19, 1, 1, "Start", {{-10, 0}, {0, 0}}));
    doc->corridor_expansion();
    // After next touches only the copy of Next added in this same run. It must not count yet, or
    // one call would spread along the whole road.
    EXPECT_EQ(tlids(doc->selection[0]), (std::vector<int>{1, 10}));
    doc->corridor_expansion();
    // Start still comes before the copy of Next, so Next is added again; the
    // Next added last time now reaches After next.
    EXPECT_EQ(tlids(doc->selection[0]), (std::vector<int>{1, 10, 10, 11}));
}

TEST_F(doc_selection, add_to_selection_takes_layers_one_to_seven)
{
    const tiger_street s = make_street(19, 1, 7, "Elm", {{1, 2}, {3, 4}});
    select(1, s);
    select(7, s);
    select(0, s);  // no such layer
    select(8, s);
    // Layers 0 and 8 are ignored without an error; using them as an index would reach outside the
    // seven lists.
    EXPECT_EQ(doc->selection_count(), 2);
    EXPECT_EQ(doc->selection[6].first()->nodes, s.nodes);
}

TEST_F(doc_selection, command_states_follow_the_document)
{
    struct row {
        int id;
        bool enabled, checked;
    };
    // Every id passed here must also be reported as handled by the document, not only have the
    // right flags.
    auto check = [&](const char* when, std::initializer_list<row> rows) {
        SCOPED_TRACE(when);
        for (const row& r : rows) {
            const command_state state = doc->state_of(r.id);
            EXPECT_TRUE(state.handled) << r.id;
            EXPECT_EQ(state.enabled, r.enabled) << r.id;
            EXPECT_EQ(state.checked, r.checked) << r.id;
        }
    };
    // A fresh document has nothing selected, no route and a closed port. Select is checked and
    // disabled because it is already the current tool.
    check("new document in Select",
          {{cmd_show_routes, false, false}, {cmd_select, false, true}, {cmd_zoom_in, true, false}, {cmd_grab_subset, true, false},
           {cmd_distance, true, false}, {cmd_add_waypoint, true, false}, {cmd_drag_scroll, true, false},
           {cmd_export_subset, false, false}, {cmd_selection_list, false, false}, {cmd_convert_selection, false, false},
           {cmd_corridor_expansion, false, false}, {cmd_start_gps, true, false}, {cmd_stop_gps, false, false},
           {cmd_zoom_out, true, false}, {cmd_state, true, false}, {cmd_scroll_west, true, false},
           {cmd_combine_states, true, false}, {cmd_build_indices, true, false}});

    select(2, make_street(19, 1, 1, "A", {{0, 0}}));
    // A pseudo-terminal lets the port really open without any device attached, which is what the
    // GPS command states depend on.
    test::pty_pair pty;
    port.device = pty.slave_path();
    std::string error_text;
    ASSERT_TRUE(port.open_port(error_text)) << error_text;
    route_set_holds_one_route();
    // While a zoom box is being dragged the zoom tool still counts as current, so its command is
    // checked and disabled.
    views.mode = tool_zoom_dragging;
    check("selection, port open, zooming",
          {{cmd_select, true, false}, {cmd_zoom_in, false, true}, {cmd_export_subset, true, false},
           {cmd_selection_list, true, false}, {cmd_convert_selection, true, false},
           {cmd_corridor_expansion, true, false}, {cmd_start_gps, false, false}, {cmd_stop_gps, true, false},
           {cmd_show_routes, true, false}});
    port.close_port();

    // The current tool's command is disabled for select, zoom and grab, but distance, waypoint and
    // drag-scroll stay enabled. For waypoints that matters, since choosing the command again
    // switches the tool off. With no map view, grab reads as checked and disabled.
    const struct {
        int mode;
        int id;
        bool enabled, checked;
    } tools[] = {
        {tool_grab, cmd_grab_subset, false, true},     {tool_grab_add, cmd_grab_subset, false, true},
        {tool_distance, cmd_distance, true, true},     {tool_distance_dragging, cmd_distance, true, true},
        {tool_add_waypoint, cmd_add_waypoint, true, true}, {tool_drag_scroll, cmd_drag_scroll, true, true},
        {tool_drag_scrolling, cmd_drag_scroll, true, true}, {no_map_view, cmd_grab_subset, false, true},
        {no_map_view, cmd_select, true, false},
    };
    for (const auto& t : tools) {
        views.mode = t.mode;
        const command_state state = doc->state_of(t.id);
        EXPECT_EQ(state.enabled, t.enabled) << t.id << " in mode " << t.mode;
        EXPECT_EQ(state.checked, t.checked) << t.id << " in mode " << t.mode;
    }
    // Unhandled tells the caller that the command belongs elsewhere, which differs from handled
    // but disabled.
    EXPECT_FALSE(doc->state_of(cmd_edit_cut).handled);
    EXPECT_FALSE(doc->state_of(cmd_app_about).handled);
}

TEST_F(doc_selection, tool_commands_set_the_map_view_mode)
{
    // Shift turns a grab into an adding grab. Add waypoint is a toggle and falls back to select
    // when chosen twice, while drag-scroll chosen twice stays as it is.
    const struct {
        int id;
        bool shift;
        int before, after;
    } rows[] = {
        {cmd_zoom_in, false, tool_select, tool_zoom_in},
        {cmd_grab_subset, false, tool_select, tool_grab},
        {cmd_grab_subset, true, tool_select, tool_grab_add},
        {cmd_distance, false, tool_grab, tool_distance},
        {cmd_add_waypoint, false, tool_select, tool_add_waypoint},
        {cmd_add_waypoint, false, tool_add_waypoint, tool_select},
        {cmd_drag_scroll, false, tool_select, tool_drag_scroll},
        {cmd_drag_scroll, false, tool_drag_scroll, tool_drag_scroll},
        {cmd_select, false, tool_distance, tool_select},
    };
    for (const auto& r : rows) {
        views.mode = r.before;
        EXPECT_TRUE(doc->handle_command(r.id, r.shift));
        EXPECT_EQ(views.mode, r.after) << r.id << " from mode " << r.before;
    }
    EXPECT_FALSE(doc->handle_command(cmd_edit_paste));
}

TEST_F(doc_selection, convert_selection_appends_start_and_street_ends_behind_existing_waypoints)
{
    // Waypoints take latitude first, while street nodes are x then y, so a node {10, 20} becomes
    // latitude 20, longitude 10.
    append_waypoint(doc->waypoints, 1, 2, "Home");
    select(1, make_street(19, 1, 1, "Elm", {{10, 20}, {11, 21}, {12, 22}}));
    select(1, make_street(19, 1, 2, "Oak", {{12, 22}, {13, 23}}));
    select(4, make_street(19, 1, 3, "", {{13, 23}, {14, 24}}));
    EXPECT_TRUE(doc->state_of(cmd_clear_waypoints).enabled);
    ASSERT_TRUE(doc->handle_command(cmd_convert_selection));

    struct expected {
        int32_t lat, lon;
        std::string comment;
    };
    // The first street gives its start and its end, later ones just their end: Oak begins where
    // Elm stops, at {12, 22}, and that point appears once. Elm's middle node {11, 21} is left out,
    // and each waypoint takes its street's name as comment.
    const std::vector<expected> rows = {
        {1, 2, "Home"}, {20, 10, "Elm"}, {22, 12, "Elm"}, {23, 13, "Oak"}, {24, 14, ""}};
    ASSERT_EQ(doc->waypoints.count(), int(rows.size()));
    int i = 0;
    for (const waypoint& w : doc->waypoints) {
        EXPECT_EQ(w.lat, rows[i].lat) << i;
        EXPECT_EQ(w.lon, rows[i].lon) << i;
        EXPECT_EQ(w.comment, rows[i].comment) << i;
        ++i;
    }
    EXPECT_EQ(views.updates, 1);

    for (int id : {cmd_clear_waypoints, cmd_view_waypoints, cmd_export_waypoints, cmd_route_from_waypoints})
        EXPECT_TRUE(doc->state_of(id).enabled) << id;
    ASSERT_TRUE(doc->handle_command(cmd_clear_waypoints));
    EXPECT_TRUE(doc->waypoints.empty());
    for (int id : {cmd_clear_waypoints, cmd_view_waypoints, cmd_export_waypoints, cmd_route_from_waypoints})
        EXPECT_FALSE(doc->state_of(id).enabled) << id;
}

TEST_F(doc_selection, start_gps_opens_the_monitor_and_the_port_for_this_document)
{
    test::pty_pair pty;
    port.device = pty.slave_path();
    doc->handle_command(cmd_start_gps);
    EXPECT_EQ(views.monitors_shown, 1);
    EXPECT_TRUE(port.is_open());
    EXPECT_TRUE(views.timer_running);
    // The port must point at this document so that points from the handheld reach its trail.
    EXPECT_EQ(port.attached(), doc.get());
    EXPECT_TRUE(ui.messages.empty());
    doc->handle_command(cmd_stop_gps);
    EXPECT_FALSE(port.is_open());
    EXPECT_FALSE(views.timer_running);
    EXPECT_EQ(port.attached(), nullptr);

    port.device = dir.file("no-such-device");
    doc->start_gps();
    // The monitor is shown before the port is tried, so its count rises to 2 even though opening
    // fails; the timer must not start without a link.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Unable to open " + dir.file("no-such-device") +
                                                    ".  Device may be in use."}));
    EXPECT_FALSE(views.timer_running);
    EXPECT_EQ(views.monitors_shown, 2);

    // Stop GPS from another document ends the link and the owner's ticks.
    port.device = pty.slave_path();
    doc->start_gps();
    ASSERT_TRUE(views.timer_running);
    // Declared before the document that points to it, so it is destroyed after that document.
    test::recording_views other_views;
    doc_quilldesk other(settings, store, ui);
    other.views = &other_views;
    other.serial_port = &port;
    ASSERT_TRUE(other.state_of(cmd_stop_gps).enabled);
    other.handle_command(cmd_stop_gps);
    EXPECT_FALSE(port.is_open());
    // The stop command went to the other document, yet the timer runs in the views of the one that
    // started the link. Stopping therefore has to go through the port's attached document.
    EXPECT_FALSE(views.timer_running);
    EXPECT_EQ(port.attached(), nullptr);

    // A closed document leaves no pointer to itself in the port, and no
    // link running for nobody.
    port.device = pty.slave_path();
    doc->start_gps();
    // The port outlives the document, so closing has to detach it and close the link; a pointer
    // left behind would dangle.
    doc.reset();
    EXPECT_EQ(port.attached(), nullptr);
    EXPECT_FALSE(port.is_open());
}

TEST_F(doc_selection, handheld_points_join_the_trail)
{
    // Called through the sink interface, as a sender that knows nothing of documents would do it.
    // Points are appended in order of arrival, with time, latitude and longitude as arguments.
    breadcrumb_sink& sink = *doc;
    sink.add_breadcrumb(915000000, 41414938, -81861397);
    sink.add_breadcrumb(915000060, 41414940, -81861390);
    ASSERT_EQ(doc->trail.count(), 2);
    EXPECT_EQ(doc->trail.last()->time, 915000060);
    EXPECT_EQ(doc->trail.last()->lon, -81861390);
}

}  // namespace
}  // namespace quill
