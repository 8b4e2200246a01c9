/*
 * Checks waypoint lists and the list edits that waypoints and breadcrumbs share. Waypoints are
 * made from selected streets or from other lists of positions, then shown as dialog lines,
 * recommented or removed. Most checks reduce a list to plain positions or latitudes, so that a
 * whole list is compared in one step, order included. Questions to the user are answered from
 * scripts, which also record the wording of each prompt.
 */
#include <gtest/gtest.h>

#include <array>

#include "desk/routes/point_list_edit.h"
#include "desk/routes/waypoint.h"
#include "mapdata/street_fixture.h"
#include "routes/zone_guard.h"
#include "support/scripted_interaction.h"

namespace quill {
namespace {

using test::make_street;

// The comparable part of a waypoint. The time is left out because it is taken from the clock and
// differs from run to run.
struct position {
    int32_t lat, lon;
    std::string comment;
    bool operator==(const position&) const = default;
};

std::vector<position> positions_of(const waypoint_list& list)
{
    std::vector<position> out;
    for (const waypoint& w : list)
        out.push_back({w.lat, w.lon, w.comment});
    return out;
}

// Nodes are given as longitude, latitude, the reverse of position: node {-93000001, 42000001} is
// expected back as {42000001, -93000001}.
void add_street(street_list& layer, const std::string& name, const std::vector<geo_point>& nodes)
{
    append_copy(layer, make_street(19, 169, 1, name, nodes));
}

TEST(waypoint, selection_gives_the_first_start_and_every_end)
{
    // One street list for each of seven layers. Streets go into layers 0, 3 and 6, so the walk has
    // to pass over empty layers and keep their order.
    std::array<street_list, 7> selection;
    add_street(selection[0], "Empty", {});  // no nodes: nothing to place, not even the start
    add_street(selection[0], "Elm", {{-93000001, 42000001}, {-93000002, 42000002}, {-93000003, 42000003}});
    add_street(selection[0], "Oak", {{-93000003, 42000003}, {-93000004, 42000004}});
    add_street(selection[3], "Pine", {{-93000004, 42000004}, {-93000005, 42000005}});
    add_street(selection[6], "", {{-93000006, 42000006}});

    waypoint_list waypoints;
    append_waypoint(waypoints, 1, 2, "kept");
    const int64_t before = current_time();
    // Elm, the first street with nodes, gives its start and its end; Oak, Pine and the unnamed
    // street give their ends only. That makes 2 + 3 = 5, and the middle node of Elm gives none.
    // The existing waypoint is not counted.
    EXPECT_EQ(append_waypoints_from_selection(waypoints, selection), 5);
    EXPECT_EQ(positions_of(waypoints), (std::vector<position>{{1, 2, "kept"},
                                                              {42000001, -93000001, "Elm"},
                                                              {42000003, -93000003, "Elm"},
                                                              {42000004, -93000004, "Oak"},
                                                              {42000005, -93000005, "Pine"},
                                                              {42000006, -93000006, ""}}));
    // The waypoint named kept was made before the clock was read, so its time may lie one second
    // earlier.
    for (const waypoint& w : waypoints)
        EXPECT_GE(w.time, before - 1);

    // A single street of one node gives two waypoints at the same place; an
    // empty selection gives none.
    std::array<street_list, 7> one;
    // The only node of the street is both its first start and its end, so it is placed twice.
    add_street(one[4], "Dot", {{-77000000, 38900000}});
    waypoint_list dot;
    EXPECT_EQ(append_waypoints_from_selection(dot, one), 2);
    EXPECT_EQ(positions_of(dot), (std::vector<position>{{38900000, -77000000, "Dot"}, {38900000, -77000000, "Dot"}}));
    std::array<street_list, 7> none;
    EXPECT_EQ(append_waypoints_from_selection(dot, none), 0);
    EXPECT_EQ(dot.count(), 2);
}

TEST(waypoint, append_from_any_list_of_positions_drops_comments)
{
    trail_list trail;
    append_breadcrumb(trail, std::make_unique<breadcrumb>(5, 10, -20));
    append_breadcrumb(trail, std::make_unique<breadcrumb>(6, 11, -21));

    waypoint_list waypoints;
    append_waypoint(waypoints, 1, 2, "first");
    append_waypoints_from(waypoints, trail);
    // A geo_point holds longitude first, so this becomes latitude 12, longitude -30.
    append_waypoints_from(waypoints, std::vector<geo_point>{{-30, 12}});
    // Appending a list to itself copies what it held at the start, once.
    append_waypoints_from(waypoints, waypoints);
    // The list held four waypoints when it was appended to itself, so eight are expected. A walk
    // that followed the growing list would never reach its end. The copies lose their comments
    // too, including the copy of first.
    const std::vector<position> once{{1, 2, "first"}, {10, -20, ""}, {11, -21, ""}, {12, -30, ""}};
    std::vector<position> twice = once;
    for (const position& p : once)
        twice.push_back({p.lat, p.lon, ""});
    EXPECT_EQ(positions_of(waypoints), twice);
    EXPECT_NE(waypoints.at(1)->time, 5);  // the time of creation, not the breadcrumb's
}

TEST(waypoint, dialog_lines_carry_distances_and_a_running_total)
{
    // 14373 micro-degrees of latitude are one mile (to 0.0001) here.
    waypoint_list waypoints;
    append_waypoint(waypoints, 41000000, -81000000, "Start");
    append_waypoint(waypoints, 41014373, -81000000);
    append_waypoint(waypoints, 41028746, -81000000, "End");
    append_waypoint(waypoints, 41028746, -81000000, "Same place");
    // The first line has no distance, as nothing comes before it. Each later line adds the
    // distance from the line above: 14373 micro-degrees give 1.0, the same again makes a total of
    // 2.0, and a repeated place adds 0.0. The second waypoint has no comment, so the space before
    // the comment and the three after it stand together as four.
    EXPECT_EQ(waypoint_lines(waypoints), (std::vector<std::string>{
                                             "1 41000000 -81000000 Start",
                                             "2 41014373 -81000000    1.0 miles 1.0 total",
                                             "3 41028746 -81000000 End   1.0 miles 2.0 total",
                                             "4 41028746 -81000000 Same place   0.0 miles 2.0 total",
                                         }));
    EXPECT_TRUE(waypoint_lines(waypoint_list()).empty());
}

// Answers the prompt dialog from a script in which an empty optional is Cancel.
class prompt_script : public test::scripted_interaction {
public:
    // Needs one entry for each prompt that will come, since front() on an empty deque is
    // undefined.
    std::deque<std::optional<std::string>> answers;
    // On entry value holds the current comment, which is recorded with the prompt; it is
    // overwritten only when the answer is not Cancel.
    bool ask_value(const std::string& prompt, std::string& value, const std::string*) override
    {
        questions.push_back(prompt + ": " + value);
        const std::optional<std::string> answer = answers.front();
        answers.pop_front();
        if (answer)
            value = *answer;
        return answer.has_value();
    }
};

TEST(waypoint, edit_comment_stops_at_cancel)
{
    waypoint_list waypoints;
    for (const char* c : {"a", "b", "c", "d", "e"})
        append_waypoint(waypoints, 0, 0, c);
    prompt_script ui;
    ui.answers = {"new b", std::nullopt};
    // The selected indexes are visited in rising order and once each: 1, 3, 4. The first prompt
    // changes b, the second is cancelled, and index 4 is never asked about. The result counts the
    // changed comments, and the change made before Cancel stays.
    EXPECT_EQ(edit_waypoint_comments(waypoints, {4, 1, 3, 1}, ui), 1);
    EXPECT_EQ(ui.questions, (std::vector<std::string>{"Waypoint Comment: b", "Waypoint Comment: d"}));
    std::vector<std::string> comments;
    for (const waypoint& w : waypoints)
        comments.push_back(w.comment);
    EXPECT_EQ(comments, (std::vector<std::string>{"a", "new b", "c", "d", "e"}));
}

TEST(point_list_edit, delete_selected_and_delete_all)
{
    // The indexes count from 0 and refer to the list as it was before anything was removed. With
    // {0, 2} the latitudes 1 and 3 go; applying index 2 after the first removal would take 4
    // instead. Repeated indexes count once, and -1 and 9 lie outside the list and are ignored.
    const struct {
        const char* what;
        std::vector<int> selected;
        std::vector<int32_t> left;
    } cases[] = {
        {"lines 1 and 3 of five", {0, 2}, {2, 4, 5}},
        {"nothing selected", {}, {1, 2, 3, 4, 5}},
        {"unsorted, repeated, out of range", {4, -1, 4, 9, 0}, {2, 3, 4}},
        {"all", {0, 1, 2, 3, 4}, {}},
    };
    for (const auto& c : cases) {
        trail_list trail;
        for (int32_t i = 1; i <= 5; ++i)
            append_breadcrumb(trail, std::make_unique<breadcrumb>(0, i, 0));
        remove_at_indexes(trail, c.selected);
        std::vector<int32_t> left;
        for (const breadcrumb& b : trail)
            left.push_back(b.lat);
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(points_count_text(trail.count()), std::to_string(c.left.size()) + " points") << c.what;
    }

    waypoint_list waypoints;
    append_waypoint(waypoints, 1, 1);
    test::scripted_interaction ui;
    // The first answer is No and must leave the list alone, the second is Yes and empties it.
    ui.yes_no_answers = {false, true};
    EXPECT_FALSE(clear_if_confirmed(waypoints, ui));
    EXPECT_EQ(waypoints.count(), 1);
    EXPECT_TRUE(clear_if_confirmed(waypoints, ui));
    EXPECT_TRUE(waypoints.empty());
    EXPECT_EQ(ui.questions, (std::vector<std::string>{"Remove all points?", "Remove all points?"}));
}

TEST(breadcrumb, bounds_and_dialog_line)
{
    trail_list trail;
    // A box lists left, top, right, bottom. An empty trail gives a fixed empty box, and the first
    // breadcrumb then shrinks it to a single point.
    EXPECT_EQ(trail_bounds(trail), (geo_box{empty_box_min, empty_box_max, empty_box_max, empty_box_min}));
    append_breadcrumb(trail, std::make_unique<breadcrumb>(913925002, 41414938, -81861397));
    EXPECT_EQ(trail_bounds(trail), (geo_box{-81861397, 41414938, -81861397, 41414938}));
    append_breadcrumb(trail, std::make_unique<breadcrumb>(0, 41000000, -81000000));
    // The second breadcrumb lies further south and east, so only right and bottom move.
    EXPECT_EQ(trail_bounds(trail), (geo_box{-81861397, 41414938, -81000000, 41000000}));

    test::zone_guard zone("America/Chicago");
    // The dialog puts the day before the month, unlike the trail file, and shows local time, hence
    // the zone set above.
    EXPECT_EQ(trail_line_text(*trail.first()), "17:12:1998 14:03:22 41414938 -81861397");
}

}  // namespace
}  // namespace quill
