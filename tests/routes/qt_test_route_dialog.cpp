// The Route Selection dialog driven with clicks on a small real map: the
// leg lines, the phases and their buttons, the candidates, the routes and
// what Add to Selection and Add to Waypoints do to the document.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "common/text_format.h"
#include "desk/routes/qt/dialog_route.h"
#include "routes/route_map_fixture.h"

namespace quill {
namespace {

using test::corner;

// Reads the rows from top to bottom, so a comparison with an expected vector checks the order of
// the list as well as its texts. An empty list gives an empty vector.
std::vector<std::string> rows_of(const QListWidget& list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list.count(); ++i)
        rows.push_back(list.item(i)->text().toStdString());
    return rows;
}

// With no position given, the click lands in the middle of the widget, which suits a push button.
// A QCheckBox pointer goes to the overload below instead, as the closer match, so pass check boxes
// by their own type.
void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// On its box: a check box wider than its text takes no clicks beside it.
void click(QCheckBox* box)
{
    QStyleOptionButton option;
    // initFrom copies the widget's current size and state, so the style works out the indicator in
    // the box's own coordinates. The dialog must be shown before this, or the size is not yet the
    // one laid out.
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// visualItemRect answers in viewport coordinates, so the click goes to the viewport and not to the
// list widget, whose frame would shift it. The row must exist, since item() gives null outside the
// list.
void click_row(QListWidget& list, int row)
{
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
}

// Which of the phase-bound controls are on, as "remove search add lists".
std::string enabled(const dialog_route& d)
{
    // Names are joined in the fixed order of the mark calls, with a space before all but the
    // first. One string comparison therefore checks the six controls together, the ones that must
    // be off included; the empty string means all six are off.
    std::string on;
    auto mark = [&](QWidget* w, const char* name) {
        if (w->isEnabled())
            on += std::string(on.empty() ? "" : " ") + name;
    };
    mark(d.remove_candidate_button(), "remove");
    mark(d.search_button(), "search");
    mark(d.add_to_selection_button(), "add-selection");
    mark(d.add_to_waypoints_button(), "add-waypoints");
    mark(d.candidates_list(), "candidates");
    mark(d.routes_list(), "routes");
    return on;
}

// Layers count from 1 and the selection array from 0, so layer 3 reads selection[2].
int selection_count(const doc_quilldesk& doc, int layer) { return doc.selection[size_t(layer - 1)].count(); }

// Turns the waypoints into points with longitude as x and latitude as y, the form route_points
// gives, so that the two lists can be compared directly. Comments are left out.
std::vector<geo_point> waypoint_positions(const doc_quilldesk& doc)
{
    std::vector<geo_point> out;
    for (const waypoint& w : doc.waypoints)
        out.push_back({w.lon, w.lat});
    return out;
}

// The base fixture writes and loads the small map anew for each test and leaves the document
// without waypoints. A test adds its waypoints first and then builds the dialog, because the
// dialog works on its own copy of them.
class route_dialog : public test::route_map_test {};

// From the corner of A St and 1st St to the east end of B St, every route.
TEST_F(route_dialog, one_leg_from_candidates_to_selection_and_waypoints)
{
    add_waypoint_at(corner(0, 0));
    add_waypoint_at(corner(2, 1), "Office");
    dialog_route dialog(nullptr, *doc, ui);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Route Selection");
    EXPECT_EQ(dialog.step_label()->text().toStdString(), "Step 1 of 1");
    // Latitude comes first here, though corner() makes points with x, the longitude, first.
    // corner(2, 1) is two blocks east and one north: -77000000 + 20000 = -76980000 and 38900000 +
    // 10000 = 38910000.
    EXPECT_EQ(dialog.leg_label()->text().toStdString(), "38900000,-77000000 -> 38910000,-76980000");
    // The street's name and the index of the node on it. Both ends are crossings: the start is
    // also node 0 of 1st St and the end node 1 of 2nd St, yet the layer 3 street is the one named.
    EXPECT_EQ(dialog.snap_label()->text().toStdString(), "A St:0 -> B St:2");
    EXPECT_EQ(dialog.next_button()->text().toStdString(), "Close");
    EXPECT_FALSE(dialog.previous_button()->isEnabled());
    EXPECT_TRUE(dialog.likely_box()->isChecked());
    EXPECT_TRUE(dialog.memory_box()->isChecked());
    EXPECT_FALSE(dialog.shortest_box()->isChecked());
    EXPECT_EQ(enabled(dialog), "");

    click(dialog.get_candidates_button());
    EXPECT_EQ(enabled(dialog), "remove search candidates");
    // The leg's box holds the streets up to B St and the foot of the alley.
    EXPECT_EQ(rows_of(*dialog.candidates_list()),
              (std::vector<std::string>{"1 1 A St", "2 2 B St", "3 11 1st St", "4 12 2nd St", "5 21 Alley"}));
    click_row(*dialog.candidates_list(), 0);
    // The number in front is the node on the selected street, the one behind the node on the
    // crossing street. A St meets 1st St at its node 0 and 2nd St at its node 2; node 1 touches no
    // other street and gets no line.
    EXPECT_EQ(dialog.intersections()->toPlainText().toStdString(), "0: 1st St at 0\n2: 2nd St at 0\n");

    // The box starts checked, so this click turns it off. It comes after the candidates were
    // gathered and does not discard them: Search still works on the next line.
    click(dialog.likely_box());  // every route
    click(dialog.search_button());
    EXPECT_EQ(enabled(dialog), "add-selection add-waypoints routes");
    // Going round by 1st St or by 2nd St takes one block north and two blocks east, so the lengths
    // tie and the rows read alike. Streets counts the nodes passed: one on A St, two on 1st St and
    // three on B St make 6.
    EXPECT_EQ(rows_of(*dialog.routes_list()), std::vector<std::string>(4, "Streets=6 Length=1.78 miles"));
    EXPECT_EQ(doc->routes.count(), 4);
    // currentRow is -1 when no row is current, and the next line uses it as an index, so the test
    // has to stop here in that case.
    ASSERT_GE(dialog.routes_list()->currentRow(), 0);
    // Relies on the list showing the routes in the order the document holds them. The reference
    // points into the document's routes, so it is good only until they are cleared, as a change of
    // leg does.
    const route& best = *static_cast<const route*>(doc->routes.routes.at(dialog.routes_list()->currentRow()));
    // The text box hands back plain newlines, so carriage returns are taken out of route_text
    // before the two are compared.
    EXPECT_EQ(dialog.description()->toPlainText().toStdString(),
              QString::fromStdString(route_text(best)).remove('\r').toStdString());
    EXPECT_TRUE(ui.messages.empty());

    // The best route: A St 0, 1st St 0 and 1, B St 0 to 2.
    click(dialog.add_to_selection_button());
    // Layer 3 gets node 0 of A St and nodes 0 to 2 of B St, four in all; layer 4 gets the two
    // nodes of 1st St. Together they are the 6 of the route's row.
    EXPECT_EQ(selection_count(*doc, 3), 4);
    EXPECT_EQ(selection_count(*doc, 4), 2);
    const std::vector<geo_point> route_stops = route_points(best);
    click(dialog.add_to_waypoints_button());
    EXPECT_EQ(waypoint_positions(*doc), route_stops);  // replaced the first time
    click(dialog.add_to_waypoints_button());
    std::vector<geo_point> twice = route_stops;
    twice.insert(twice.end(), route_stops.begin(), route_stops.end());
    EXPECT_EQ(waypoint_positions(*doc), twice);  // appended after that
    EXPECT_TRUE(dialog.changed_document());

    click(dialog.next_button());  // "Close"
    // Closing gives Rejected even though the document was altered, so changed_document, not the
    // result, tells whether there is something to redraw or save.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(route_dialog, steps_through_three_waypoints)
{
    add_waypoint_at(corner(0, 0));
    add_waypoint_at(corner(2, 1));
    add_waypoint_at(corner(2, 2));
    dialog_route dialog(nullptr, *doc, ui);
    dialog.show();
    struct expected {
        const char* step;
        const char* snap;
        const char* next_caption;
        bool previous;
    };
    // Three waypoints make two legs, and the second starts on the node where the first ended, B
    // St:2. The button's caption turns to Close on the last leg, and Previous is off on the first.
    const expected legs[] = {{"Step 1 of 2", "A St:0 -> B St:2", "Next Step", false},
                             {"Step 2 of 2", "B St:2 -> C St:2", "Close", true}};
    // What a leg must look like on arrival, from either direction: its own labels, both lists
    // empty and the phase-bound controls off, whatever was done on the leg before.
    auto check = [&](const expected& e) {
        EXPECT_EQ(dialog.step_label()->text().toStdString(), e.step);
        EXPECT_EQ(dialog.snap_label()->text().toStdString(), e.snap);
        EXPECT_EQ(dialog.next_button()->text().toStdString(), e.next_caption);
        EXPECT_EQ(dialog.previous_button()->isEnabled(), e.previous);
        EXPECT_EQ(enabled(dialog), "");
        EXPECT_EQ(dialog.candidates_list()->count(), 0);
        EXPECT_EQ(dialog.routes_list()->count(), 0);
    };
    check(legs[0]);
    click(dialog.get_candidates_button());
    click(dialog.search_button());
    // The likely box is still checked. The same two ends give four routes once it is off, as the
    // first test shows.
    EXPECT_EQ(doc->routes.count(), 1);  // the likely search
    click(dialog.next_button());
    check(legs[1]);
    EXPECT_TRUE(doc->routes.empty());  // the leg set-up clears the routes
    click(dialog.previous_button());
    check(legs[0]);
    click(dialog.next_button());
    // The first click moves on to the last leg, where the same button has become Close, so the
    // second one ends the dialog.
    click(dialog.next_button());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(doc->waypoints.count(), 3);  // the dialog searched on its own copy of them
}

TEST_F(route_dialog, memory_toggle_after_gathering_goes_back_to_the_leg)
{
    add_waypoint_at(corner(0, 0));
    add_waypoint_at(corner(2, 1));
    dialog_route dialog(nullptr, *doc, ui);
    dialog.show();
    click(dialog.get_candidates_button());
    // Unlike the likely box, this one decides where the candidates come from, so those already
    // gathered are dropped and Get Candidates has to be pressed again.
    click(dialog.memory_box());
    EXPECT_EQ(enabled(dialog), "");
    EXPECT_EQ(dialog.model().phase(), phase_leg);
    // From the layer files now: the same streets.
    click(dialog.get_candidates_button());
    EXPECT_EQ(dialog.candidates_list()->count(), 5);
}

// Removing every candidate leaves only the start street, which does not reach.
TEST_F(route_dialog, no_route_when_the_candidates_are_removed)
{
    add_waypoint_at(corner(0, 0));
    add_waypoint_at(corner(2, 1));
    dialog_route dialog(nullptr, *doc, ui);
    dialog.show();
    click(dialog.get_candidates_button());
    click(dialog.remove_candidate_button());  // nothing selected: nothing happens
    EXPECT_EQ(dialog.candidates_list()->count(), 5);
    while (dialog.candidates_list()->count() > 0) {
        // The list closes up after a removal, so row 0 is the next candidate each time round.
        click_row(*dialog.candidates_list(), 0);
        click(dialog.remove_candidate_button());
    }
    click(dialog.search_button());
    EXPECT_EQ(ui.messages, std::vector<std::string>{"No routes reached the destination"});
    // A search that finds nothing still moves on to the routes phase, with both Add buttons on.
    // They must then do nothing: the checks below see that the two waypoints were not replaced by
    // an empty route.
    EXPECT_EQ(enabled(dialog), "add-selection add-waypoints routes");
    EXPECT_EQ(dialog.routes_list()->count(), 0);
    click(dialog.add_to_selection_button());
    click(dialog.add_to_waypoints_button());
    EXPECT_FALSE(doc->has_selection());
    EXPECT_EQ(doc->waypoints.count(), 2);
    EXPECT_FALSE(dialog.changed_document());
}

TEST_F(route_dialog, shortest_route_only_finds_the_best_route_alone)
{
    add_waypoint_at(corner(0, 0));
    add_waypoint_at(corner(2, 2));
    dialog_route dialog(nullptr, *doc, ui);
    dialog.show();
    click(dialog.get_candidates_button());
    // With the likely box off the search lists the alternatives too, and the row made current is
    // the best of them. Its text is what the shortest search must give by itself.
    click(dialog.likely_box());
    click(dialog.search_button());
    const std::vector<std::string> every = rows_of(*dialog.routes_list());
    const std::string best = every.at(size_t(dialog.routes_list()->currentRow()));

    click(dialog.shortest_box());
    EXPECT_FALSE(dialog.likely_box()->isEnabled());
    // Search is off in the routes phase, so the candidates are gathered again before the second
    // search.
    click(dialog.get_candidates_button());
    click(dialog.search_button());
    EXPECT_EQ(rows_of(*dialog.routes_list()), std::vector<std::string>{best});
    EXPECT_EQ(dialog.routes_list()->currentRow(), 0);
}

TEST_F(route_dialog, cancel_leaves_the_dialog_usable_and_the_document_unchanged)
{
    add_waypoint_at(corner(0, 0));
    add_waypoint_at(corner(2, 1));
    dialog_route dialog(nullptr, *doc, ui);
    dialog.show();
    click(dialog.get_candidates_button());
    click(dialog.likely_box());
    // Set after the candidates are gathered, so that it is the search that gets cancelled.
    // Uncancelled, this search finds four routes, so fewer than four shows that it was cut short.
    ui.cancel_after_polls = 3;
    click(dialog.search_button());
    EXPECT_EQ(dialog.model().phase(), phase_routes);
    EXPECT_LT(doc->routes.count(), 4);
    EXPECT_FALSE(doc->has_selection());
    EXPECT_EQ(doc->waypoints.count(), 2);
    // And it searches again once asked.
    ui.cancel_after_polls = -1;
    click(dialog.get_candidates_button());
    click(dialog.search_button());
    EXPECT_EQ(doc->routes.count(), 4);
}

TEST_F(route_dialog, legs_that_cannot_be_searched)
{
    struct row {
        const char* what;
        std::vector<geo_point> waypoints;
        bool clear_streets;
        const char* step;
        const char* snap;
    };
    // The rows share one document and the cleared streets are not loaded again, so the row that
    // clears them has to stay last. With one waypoint there is no leg and no step text; with no
    // streets there is a leg, but its ends snap to nothing.
    const row rows[] = {
        {"one waypoint", {corner(0, 0)}, false, "", ""},
        {"no street loaded", {corner(0, 0), corner(2, 1)}, true, "Step 1 of 1", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        doc->waypoints.clear();
        for (const geo_point& p : r.waypoints)
            add_waypoint_at(p);
        if (r.clear_streets)
            for (street_list& list : doc->layers)
                list.clear();
        dialog_route dialog(nullptr, *doc, ui);
        dialog.show();
        EXPECT_EQ(dialog.step_label()->text().toStdString(), r.step);
        EXPECT_EQ(dialog.snap_label()->text().toStdString(), r.snap);
        EXPECT_EQ(dialog.next_button()->text().toStdString(), "Close");
        click(dialog.get_candidates_button());
        EXPECT_EQ(dialog.model().phase(), phase_leg);
        EXPECT_EQ(enabled(dialog), "");
    }
}

// A leg whose ends snap to one node: the route of that one node.
TEST_F(route_dialog, ends_on_the_same_node)
{
    add_waypoint_at(corner(1, 1));
    // 10 units off against a block of 10000, so the nearest node is still corner(1, 1).
    add_waypoint_at({corner(1, 1).x + 10, corner(1, 1).y + 10});
    dialog_route dialog(nullptr, *doc, ui);
    dialog.show();
    EXPECT_EQ(dialog.snap_label()->text().toStdString(), "B St:1 -> B St:1");
    click(dialog.get_candidates_button());
    click(dialog.search_button());
    EXPECT_EQ(rows_of(*dialog.routes_list()), std::vector<std::string>{"Streets=1 Length=0.00 miles"});
    EXPECT_TRUE(ui.messages.empty());
}

// The current routes reopen on their own leg, listed, the best selected.
TEST_F(route_dialog, current_routes_reopen_on_their_leg)
{
    add_waypoint_at(corner(0, 0));
    add_waypoint_at(corner(2, 1));
    add_waypoint_at(corner(0, 2));
    {
        // The inner scope destroys this dialog before the second one opens; the routes it found
        // stay in the document. They belong to the second leg, so opening at Step 2 cannot be
        // mistaken for the default first step.
        dialog_route dialog(nullptr, *doc, ui);
        dialog.show();
        click(dialog.next_button());
        click(dialog.get_candidates_button());
        click(dialog.likely_box());
        click(dialog.search_button());
    }
    const int found = doc->routes.count();
    ASSERT_GT(found, 0);
    dialog_route dialog(nullptr, *doc, ui, true);
    dialog.show();
    EXPECT_EQ(dialog.step_label()->text().toStdString(), "Step 2 of 2");
    EXPECT_EQ(dialog.routes_list()->count(), found);
    EXPECT_EQ(enabled(dialog), "add-selection add-waypoints routes");
    EXPECT_FALSE(dialog.description()->toPlainText().isEmpty());
    // Return accepts the dialog, whereas the Close button rejects it.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A budget too small for every route of a 7 by 7 grid stops the search with
// the message and keeps the routes found so far.
TEST_F(route_dialog, search_stopped_by_the_memory_budget)
{
    std::vector<tiger_street> east, north;
    for (int i = 0; i < 7; ++i) {
        std::vector<geo_point> e, n;
        for (int k = 0; k < 7; ++k) {
            // Street i runs along row i here and along column i in the next line, so node k of
            // East i and node i of North k are the same point. That makes 49 crossings, and 924
            // shortest ways alone from corner to corner (6 steps east among 12).
            e.push_back({test::map_x0 + k * 1000, test::map_y0 + i * 1000});
            n.push_back({test::map_x0 + i * 1000, test::map_y0 + k * 1000});
        }
        east.push_back(test::make_street(11, 1, 100 + i, "East", e));
        north.push_back(test::make_street(11, 1, 200 + i, "North", n));
    }
    // Replaces the layer files and builds a new document, so waypoints added before this call
    // would be lost.
    write_layers(east, north, {});
    settings.route_memory_mb = 1;
    add_waypoint_at({test::map_x0, test::map_y0});
    add_waypoint_at({test::map_x0 + 6000, test::map_y0 + 6000});
    dialog_route dialog(nullptr, *doc, ui);
    dialog.show();
    click(dialog.get_candidates_button());
    click(dialog.likely_box());
    click(dialog.search_button());
    const int kept = doc->routes.count();
    // The message must carry the very number of routes kept, so at least one is needed for the
    // comparison to mean anything.
    ASSERT_GT(kept, 0);
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{format_text("Route search stopped after %d routes: memory limit reached", kept)});
    EXPECT_EQ(dialog.routes_list()->count(), kept);
    EXPECT_GE(dialog.routes_list()->currentRow(), 0);
}

}  // namespace
}  // namespace quill
