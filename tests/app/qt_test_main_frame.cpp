/*
 * Starts the desktop application and drives it through its main frame, checking menus, command
 * routing, tool modes, map windows, stored placements and document opening. Each test calls
 * start() before it uses frame() or app, and writes settings to store beforehand where the launch
 * has to read them. Commands go in through frame().run(), toolbar actions or key presses, and
 * results are read back from the router, the widgets, the documents or the store. Where a window
 * was closed, resized or added, settle() or processEvents() comes before the checks, so that
 * pending work is finished. Many tests rely on start() leaving one document open with its split
 * window active.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QWheelEvent>

#include "app/app_fixture.h"
#include "desk/app/map_document.h"
#include "desk/app/window_help.h"
#include "desk/app/window_split.h"
#include "desk/display/qt/view_overall.h"
#include "desk/display/qt/view_quilldesk.h"
#include "common/command_ids.h"

namespace quill::test {
namespace {

using texts = std::vector<std::string>;

// These texts are compared exactly, so the & marking a mnemonic, and the tab before a shortcut in
// the lists below, are part of what is tested.
const texts help_items{"&Help Topics", "Contents", "&About"};
const texts window_items{"&New Window", "&Cascade", "&Tile", "&Arrange Icons"};
const texts gps_items{"Start GPS", "Stop GPS", "-", "Connect to gpsd", "Disconnect", "Follow GPS"};
const texts bars_items{"&Toolbar", "&Status Bar"};

// Map windows and overview windows share this File menu except for one item: the list has 22
// entries for a map and 21 for an overview, which lacks "&Import Waypoints".
texts map_file_items(bool overview)
{
    texts items{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Close", "&Save\tCtrl+S", "Save &As...", "&Import Subset",
                "Export &Subset"};
    // The optional item sits between the two fixed runs. Order is compared too, so it has to be
    // added before the loop appends the rest.
    if (!overview)
        items.push_back("&Import Waypoints");
    for (const char* text : {"Export &Waypoints", "Export &Map...", "Import GPX...", "Export GPX...", "-", "&Print...\tCtrl+P", "Print Pre&view", "P&rint Setup...",
                             "&Configuration", "S&erial Configuration", "-", "Recent File", "-", "E&xit"})
        items.push_back(text);
    return items;
}

// Used for both 129 and 130. There is no Undo here; the monitor's own Edit list has it.
const texts map_edit_items{"Cu&t\tCtrl+X",
                           "&Copy\tCtrl+C",
                           "&Paste\tCtrl+V",
                           "-",
                           "&Find Street\tCtrl+F",
                           "Find &Address...",
                           "Find Ci&ty",
                           "&Grab Subset",
                           "Add &Waypoint",
                           "Clear Waypoints",
                           "Convert &Selection to Waypoints",
                           "Corridor Expansion",
                           "-",
                           "Select",
                           "Drag Scroll",
                           "-",
                           "Route from Waypoints"};

// The trail item is a parameter because its mnemonic differs: "T&rail" in menu 129, plain "Trail"
// in menu 130.
texts map_view_items(const char* trail)
{
    return {"&Toolbar", "&Status Bar", "City List", "Street List", "S&election List", trail, "&Waypoints", "-",
            "Zoom In", "Zoom Out", "State", "Distance"};
}

// One expected menu: name labels failures, resource is the number given to frame().menus(), and
// popups pairs each title with its items.
struct menu_case {
    const char* name;
    int resource;
    // A vector of pairs rather than a map, because the left-to-right order of the popups is part
    // of the expectation.
    std::vector<std::pair<std::string, texts>> popups;
};

std::vector<menu_case> menu_cases()
{
    // Entries must match the real menus down to their separators: the monitor's File list ends
    // with a "-" after "E&xit", and the last maintenance item needs "&&" because Qt shows that as
    // a single ampersand.
    return {
        {"no_document",
         128,
         {{"&File",
           {"&New\tCtrl+N", "&Open...\tCtrl+O", "-", "P&rint Setup...", "&Configuration", "S&erial Configuration",
            "-", "Recent File", "-", "E&xit"}},
          {"&View", bars_items},
          {"Serial Port", {"Monitor"}},
          {"&Help", help_items}}},
        {"map",
         129,
         {{"&File", map_file_items(false)},
          {"&Edit", map_edit_items},
          {"&View", map_view_items("T&rail")},
          {"&Window", window_items},
          {"Serial Port", gps_items},
          {"&Help", help_items}}},
        {"overview",
         130,
         {{"&File", map_file_items(true)},
          {"&Edit", map_edit_items},
          {"&View", map_view_items("Trail")},
          {"&Window", window_items},
          {"Serial Port", gps_items},
          {"&Help", help_items}}},
        {"monitor",
         135,
         {{"&File",
           {"&New\tCtrl+N", "&Open...\tCtrl+O", "&Close", "&Save\tCtrl+S", "Save &As...", "-", "&Print...\tCtrl+P",
            "Print Pre&view", "P&rint Setup...", "&Configuration", "S&erial Configuration", "-", "Recent File", "-",
            "E&xit", "-"}},
          {"&Edit", {"&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V"}},
          {"&View", bars_items},
          {"&Window", window_items},
          {"Serial Port", gps_items},
          {"&Help", help_items}}},
        {"context",
         133,
         {{"Process",
           {"View S&election List", "View Street List", "View &Waypoints", "View City List", "Export Subset",
            "Export Waypoints"}}}},
        {"maintenance",
         132,
         {{"Process",
           {"View S&election List", "View Street List", "View &Waypoints", "View City List", "Export Subset",
            "Export Waypoints", "Build Indices", "Get Points", "Process County Boundaries",
            "Process State Boundaries", "Export County Indices", "Import Tiger County",
            "Import Tiger County (All in a directory)", "Import Tiger County (Append all in a directory)",
            "Combine States", "View Index Range && Streets"}}}},
    };
}

TEST_F(app_test, every_menu_has_its_items_in_order)
{
    start();
    for (const menu_case& c : menu_cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<QMenu*>& menus = frame().menus(c.resource);
        // Must be an ASSERT: the loop below indexes popups by the position in menus and would run
        // past its end if the sizes differed.
        ASSERT_EQ(menus.size(), c.popups.size());
        for (size_t i = 0; i < menus.size(); ++i) {
            EXPECT_EQ(menus[i]->title().toStdString(), c.popups[i].first);
            EXPECT_EQ(item_texts(frame(), menus[i]), c.popups[i].second);
        }
    }
}

// Follows the menu number through 129 with a map, 128 with no window, 129 again after New, and 130
// once an overview window is created.
TEST_F(app_test, menu_bar_follows_the_active_window)
{
    start();
    const texts map_bar{"&File", "&Edit", "&View", "&Window", "Serial Port", "&Help"};
    EXPECT_EQ(frame().current_menu(), 129);
    EXPECT_EQ(bar_titles(frame()), map_bar);

    // After this and settle() the document is gone, so front() must not be called again until
    // cmd_file_new has added another.
    app->documents().front()->close_all_windows();
    settle();
    EXPECT_TRUE(app->documents().empty());  // the last window closed the document
    EXPECT_EQ(frame().current_menu(), 128);
    EXPECT_EQ(bar_titles(frame()), (texts{"&File", "&View", "Serial Port", "&Help"}));

    ASSERT_TRUE(frame().run(cmd_file_new));
    EXPECT_EQ(frame().current_menu(), 129);
    // The new window belongs to the same document, so the change from 129 to 130 comes from the
    // kind of window and not from a change of document.
    app->create_frame(*app->documents().front(), overview_template_info);
    EXPECT_EQ(frame().current_menu(), 130);
}

// Checks the rule from two sides: the menu actions are greyed out, and the router has no handler,
// so run() refuses the command as well.
TEST_F(app_test, cut_paste_and_undo_are_always_disabled)
{
    start();
    for (int resource : {129, 130, 135}) {
        for (QMenu* menu : frame().menus(resource)) {
            // Enabled states are brought up to date here; without this call the test would read
            // whatever state the actions happened to have.
            frame().update_menu(menu);
            for (int id : {cmd_edit_cut, cmd_edit_paste, cmd_edit_undo}) {
                // A null action means that this popup lacks the command, which is normal: the File
                // menu has none of the three, and Undo is in the monitor's Edit menu but not in
                // the map's.
                if (QAction* action = menu_action(menu, id)) {
                    EXPECT_FALSE(action->isEnabled()) << resource << " " << id;
                }
            }
        }
    }
    for (int id : {cmd_edit_cut, cmd_edit_paste, cmd_edit_undo}) {
        EXPECT_FALSE(frame().router().state_of(id).handled);
        EXPECT_FALSE(frame().run(id));
    }
}

// Takes commands through four situations: a handler present from the start, one replaced later,
// one whose state is disabled, and no route because no map window is open.
TEST_F(app_test, document_commands_run_the_handler_registered_for_them)
{
    start();
    map_document& document = *app->documents().front();
    // The commands of the document's table that the document does not run
    // itself have their handlers from the start.
    for (int id : {cmd_find_street, cmd_find_address, cmd_find_city, cmd_street_list, cmd_selection_list,
                   cmd_city_list, cmd_state, cmd_index_range_streets, cmd_export_subset, cmd_import_subset,
                   cmd_get_points, cmd_build_indices})
        EXPECT_TRUE(app->has_document_handler(id)) << id;

    // A handler registered later takes the command over.
    int runs = 0;
    // Kept as a pointer so that the check below compares addresses and shows that the handler got
    // the open document itself, not a copy.
    map_document* ran_on = nullptr;
    // The lambda holds references to runs and ran_on, so it may run only while this test body is
    // still executing.
    app->register_document_handler(cmd_find_street, [&](map_document& d) {
        ++runs;
        ran_on = &d;
    });
    EXPECT_TRUE(frame().router().state_of(cmd_find_street).enabled);
    EXPECT_TRUE(frame().run(cmd_find_street));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ran_on, &document);

    // A handler whose state says disabled does not run.
    app->register_document_handler(cmd_selection_list, [&](map_document&) { ++runs; });
    EXPECT_FALSE(frame().router().state_of(cmd_selection_list).enabled);  // nothing selected
    EXPECT_FALSE(frame().run(cmd_selection_list));
    // Still 1 from the first command: a refused run must not have reached the second lambda, which
    // would have made it 2.
    EXPECT_EQ(runs, 1);

    // With no map window open the document's commands have no route at all.
    document.close_all_windows();
    // The document goes away with its last window, so the reference taken at the top is not used
    // past this point.
    settle();
    EXPECT_FALSE(frame().router().state_of(cmd_find_street).handled);
    EXPECT_FALSE(frame().router().state_of(cmd_zoom_out).handled);
    // New does not depend on an open document, which is why it stays enabled while the document
    // commands lose their route.
    EXPECT_TRUE(frame().router().state_of(cmd_file_new).enabled);
}

TEST_F(app_test, tool_commands_set_the_map_views_mode_and_the_buttons_follow)
{
    start();
    auto* split = qobject_cast<window_split*>(frame().active_child());
    ASSERT_NE(split, nullptr);
    view_quilldesk* map = split->map_pane();
    EXPECT_EQ(map->m_toolMode, tool_select);

    // One command with the mode and the button expected after it. A checked_button of 0 matches no
    // button, so all five mode buttons must then be unchecked, as for zoom in.
    struct step {
        int id;
        int mode;
        int checked_button;
    };
    // The order matters, since each step starts from the mode the previous one left. The third
    // gives tool_select because the second had already switched tool_add_waypoint on.
    const step steps[] = {
        {cmd_drag_scroll, tool_drag_scroll, cmd_drag_scroll},
        {cmd_add_waypoint, tool_add_waypoint, cmd_add_waypoint},
        {cmd_add_waypoint, tool_select, cmd_select},  // the second press turns it off
        {cmd_distance, tool_distance, cmd_distance},
        {cmd_grab_subset, tool_grab, cmd_grab_subset},
        {cmd_zoom_in, tool_zoom_in, 0},
        {cmd_select, tool_select, cmd_select},
    };
    // These are the five checkable toolbar buttons. Zoom in sets a mode too, but its button is not
    // checkable, so it is left out.
    const int mode_buttons[] = {cmd_select, cmd_drag_scroll, cmd_add_waypoint, cmd_distance, cmd_grab_subset};
    for (const step& s : steps) {
        SCOPED_TRACE(s.id);
        // Uses the toolbar button where there is one and the command otherwise. The cast to void
        // gives both branches of the conditional the same type, as trigger() returns nothing.
        frame().toolbar_action(s.id) ? frame().toolbar_action(s.id)->trigger() : (void)frame().run(s.id);
        EXPECT_EQ(map->m_toolMode, s.mode);
        // trigger() can flip the check mark of the pressed action by itself, so the buttons are
        // brought in line with the view's mode before they are read.
        frame().update_toolbar();
        for (int id : mode_buttons)
            EXPECT_EQ(frame().toolbar_action(id)->isChecked(), id == s.checked_button) << id;
    }
}

// Collects ids and checkable flags side by side, so position n in both lists describes the same
// button. With 14 buttons and 5 separators the bar has 19 actions.
TEST_F(app_test, toolbar_has_fourteen_buttons_with_tips_and_prompts)
{
    start();
    std::vector<int> ids;
    std::vector<bool> checkable;
    int separators = 0;
    for (QAction* action : frame().tool_bar()->actions()) {
        if (action->isSeparator()) {
            ++separators;
            continue;
        }
        // The command id is stored in the action's data. An action without one would give 0 here
        // and fail the comparison of the whole list.
        ids.push_back(action->data().toInt());
        checkable.push_back(action->isCheckable());
        EXPECT_FALSE(action->toolTip().isEmpty()) << ids.back();
        EXPECT_FALSE(action->statusTip().isEmpty()) << ids.back();
        // QIcon does not enlarge a picture to the size asked for, so a missing icon or one smaller
        // than 20 by 20 fails this check.
        EXPECT_EQ(action->icon().pixmap(20, 20).size(), QSize(20, 20));
    }
    EXPECT_EQ(ids, (std::vector<int>{cmd_file_open, cmd_file_print, cmd_select, cmd_drag_scroll, cmd_add_waypoint,
                                     cmd_distance, cmd_grab_subset, cmd_export_subset, cmd_scroll_west,
                                     cmd_scroll_south, cmd_scroll_north, cmd_scroll_east, cmd_zoom_in,
                                     cmd_zoom_out}));
    EXPECT_EQ(checkable, (std::vector<bool>{false, false, true, true, true, true, true, false, false, false, false,
                                            false, false, false}));
    EXPECT_EQ(separators, 5);
    QAction* grab = frame().toolbar_action(cmd_grab_subset);
    EXPECT_EQ(grab->toolTip(), "Grab a subset");
    EXPECT_EQ(grab->statusTip(), "Select an area for export to the Pilot. Press SHIFT to add to current area.");
}

TEST_F(app_test, status_bar_has_five_panes)
{
    start();
    EXPECT_EQ(frame().status_pane(0)->text(), "Ready");
    EXPECT_EQ(frame().status_pane(2)->text(), "CAP");
    EXPECT_EQ(frame().status_pane(3)->text(), "NUM");
    EXPECT_EQ(frame().status_pane(4)->text(), "SCRL");
    // A message replaces the text of pane 0, where "Ready" stood.
    frame().set_message_text("Added Main St from layer 4.");
    EXPECT_EQ(frame().status_pane(0)->text(), "Added Main St from layer 4.");
    // The status bar command hides and shows it.
    EXPECT_TRUE(frame().router().state_of(cmd_view_status_bar).checked);
    frame().run(cmd_view_status_bar);
    // isVisibleTo() asks whether the bar would show if the frame did, so the answer does not
    // depend on the frame being on screen.
    EXPECT_FALSE(frame().statusBar()->isVisibleTo(&frame()));
    EXPECT_FALSE(frame().router().state_of(cmd_view_status_bar).checked);
}

// Nothing is selected after start(), which is what makes the selection list the disabled one of
// the three.
TEST_F(app_test, context_menu_offers_the_six_process_items_with_their_states)
{
    start();
    QMenu* menu = frame().context_menu();
    EXPECT_EQ(item_texts(frame(), menu).size(), 6u);
    // The street and city lists are always there; the selection list needs a selection.
    frame().update_menu(menu);
    EXPECT_TRUE(menu_action(menu, cmd_street_list)->isEnabled());
    EXPECT_TRUE(menu_action(menu, cmd_city_list)->isEnabled());
    EXPECT_FALSE(menu_action(menu, cmd_selection_list)->isEnabled());
}

TEST_F(app_test, split_window_holds_the_overview_beside_the_map)
{
    start();
    auto* split = qobject_cast<window_split*>(frame().active_child());
    ASSERT_NE(split, nullptr);
    // By default the window opens maximized, so it has to be restored before it can be given a
    // size of its own.
    split->showNormal();
    split->resize(900, 500);
    QApplication::processEvents();
    EXPECT_EQ(split->splitter()->widget(0), split->overview_pane());
    EXPECT_EQ(split->splitter()->widget(1), split->map_pane());
    // The overview keeps a width of 250. Of the 900 that leaves at most 650 for the map, less the
    // window frame and splitter handle, hence the looser bound of 500 below.
    EXPECT_EQ(split->overview_pane()->width(), 250);
    EXPECT_GT(split->map_pane()->width(), 500);

    // The fitted box has the detail pane's shape.
    view_quilldesk* map = split->map_pane();
    const geo_box& box = app->documents().front()->doc().view_box;
    const detail_geometry& g = map->geometry();
    EXPECT_EQ(g.m_clientWidth, map->width());
    EXPECT_EQ(g.m_clientHeight, map->height());
    // Top is the larger value, so both differences are positive. The casts avoid integer division,
    // and 0.02 leaves room for rounding to whole units and pixels.
    EXPECT_NEAR(double(box.right - box.left) / (box.top - box.bottom), double(map->width()) / map->height(), 0.02);
    EXPECT_GE(g.m_scale, 4);
}

// Compares the view before narrowing and after widening again. That matches only if each resize
// starts from the box asked for and not from the box already trimmed.
TEST_F(app_test, resizing_a_window_trims_the_area_asked_for_afresh)
{
    start();
    auto* split = qobject_cast<window_split*>(frame().active_child());
    split->showNormal();
    split->resize(900, 500);
    settle();
    doc_quilldesk& doc = app->documents().front()->doc();
    // The order is left, top, right, bottom, so this box is 9741 wide and 8100 high, a ratio of
    // about 1.2 that the panes then trim to their own shape.
    const geo_box asked{-77042774, 38900011, -77033033, 38891911};
    doc.load_view(asked, nullptr);
    app->documents().front()->update_all_views();
    // A copy, not a reference, because the resizes below change view_box in place.
    const geo_box wide = doc.view_box;
    // Narrow, then back: the view is what it was, not a trim of a trim.
    split->resize(400, 500);
    settle();
    // At 400 wide, with 250 for the overview, the map pane is narrower than 150 but still tall, so
    // the sides of the box are cut.
    EXPECT_LT(doc.view_box.right - doc.view_box.left, wide.right - wide.left);
    split->resize(900, 500);
    settle();
    EXPECT_EQ(doc.view_box.left, wide.left);
    EXPECT_EQ(doc.view_box.top, wide.top);
    EXPECT_EQ(doc.view_box.right, wide.right);
    EXPECT_EQ(doc.view_box.bottom, wide.bottom);
    // The pane keeps the untrimmed request apart from view_box; that is the box from which the
    // wide view can be worked out again.
    EXPECT_EQ(split->map_pane()->requested_box().left, asked.left);
}

// Sends one wheel step to each pane in turn and expects all four sides of the shared box to stay
// as they were.
TEST_F(app_test, mouse_wheel_over_a_map_window_moves_nothing)
{
    start();
    auto* split = qobject_cast<window_split*>(frame().active_child());
    const geo_box before = app->documents().front()->doc().view_box;
    for (QWidget* pane : {static_cast<QWidget*>(split->map_pane()), static_cast<QWidget*>(split->overview_pane())}) {
        // An angle delta of 120 is one notch of an ordinary wheel. The position is given both in
        // the pane and on the screen, as Qt's constructor requires.
        QWheelEvent wheel(QPointF(50, 50), pane->mapToGlobal(QPointF(50, 50)), QPoint(0, 120), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent() delivers before it returns, so the box can be read straight after the loop.
        QApplication::sendEvent(pane, &wheel);
    }
    const geo_box after = app->documents().front()->doc().view_box;
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(app_test, scroll_command_reloads_and_refits_every_view)
{
    start();
    map_document& document = *app->documents().front();
    app->create_frame(document, map_template_info);  // a second window on the same map
    settle();
    // An ASSERT because the lines below index the second window.
    ASSERT_EQ(document.frames().size(), 2u);
    // The number after the colon tells the windows of one document apart; the part before it is
    // the same for both.
    EXPECT_EQ(document.frames()[0]->windowTitle(), "trail1:1");
    EXPECT_EQ(document.frames()[1]->windowTitle(), "trail1:2");

    const geo_box before = document.doc().view_box;
    ASSERT_TRUE(frame().run(cmd_scroll_east));
    const geo_box after = document.doc().view_box;
    EXPECT_GT(after.left, before.left);
    // Each window trimmed the shared box in turn; the last one leaves its shape.
    for (QMdiSubWindow* window : document.frames()) {
        const view_quilldesk* map = qobject_cast<window_split*>(window)->map_pane();
        EXPECT_EQ(map->geometry().m_clientWidth, map->width());
    }
    // Both windows share one view_box, so the final shape can be checked only against the window
    // that was refitted last.
    const view_quilldesk* last = qobject_cast<window_split*>(document.frames()[1])->map_pane();
    EXPECT_NEAR(double(after.right - after.left) / (after.top - after.bottom),
                double(last->width()) / last->height(), 0.02);
}

TEST_F(app_test, contents_is_offered_and_does_nothing)
{
    start();
    // The number of top-level widgets is taken first, so that any window the command opened would
    // show up as a difference at the end.
    const size_t windows = QApplication::topLevelWidgets().size();
    const command_state state = frame().router().state_of(cmd_contents);
    // Unlike Cut or Paste, this command has a handler and is enabled; run() succeeds even though
    // nothing appears.
    EXPECT_TRUE(state.handled && state.enabled);
    EXPECT_TRUE(frame().run(cmd_contents));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(app_test, help_opens_the_user_guide)
{
    start();
    for (int id : {cmd_help, cmd_help_finder, cmd_context_help}) {
        ASSERT_TRUE(frame().run(id));
        window_help* help = app->help_window();
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(help->browser()->toPlainText().contains("Importing TIGER counties")) << id;
        // Hidden again so that the next round shows its own command opening the window, not a
        // window left over from this one.
        help->hide();
    }
}

TEST_F(app_test, accelerators_run_their_commands)
{
    start();
    QApplication::setActiveWindow(&frame());
    // Shortcuts work only in an active window, so the test waits for activation and stops here if
    // it does not come.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    QTest::keyClick(&frame(), Qt::Key_F1);
    EXPECT_TRUE(app->help_window()->isVisible());
    // The help window may have taken the activation, so the frame is made active again before the
    // next key.
    QApplication::setActiveWindow(&frame());
    QTest::keyClick(&frame(), Qt::Key_N, Qt::ControlModifier);
    // One document from start() and one from Ctrl+N.
    EXPECT_EQ(app->documents().size(), 2u);
    // Help has to be hidden first, or the second F1 would prove nothing.
    app->help_window()->hide();
    QApplication::setActiveWindow(&frame());
    QTest::keyClick(&frame(), Qt::Key_F1);
    EXPECT_TRUE(app->help_window()->isVisible());  // also over a second map
    // Ctrl+X has no handler: nothing happens.
    QTest::keyClick(&frame(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(app->documents().size(), 2u);
    app->help_window()->hide();
}

TEST_F(app_test, map_window_opens_where_the_last_one_closed)
{
    start();
    auto* split = qobject_cast<window_split*>(frame().active_child());
    EXPECT_TRUE(split->isMaximized());  // the default placement
    split->showNormal();
    split->setGeometry(20, 30, 400, 300);
    // The new geometry has to take effect before the window closes, because closing is what stores
    // it.
    QApplication::processEvents();
    app->documents().front()->close_all_windows();
    settle();
    EXPECT_EQ(store.get_text("View", "WPShowCmd", ""), "1");
    // The stored right edge is left plus width, 20 + 400 = 420, and not QRect::right(), which
    // would give 419.
    EXPECT_EQ(store.get_int("View", "WPNormalPosr", 0), 420);

    ASSERT_TRUE(frame().run(cmd_file_new));
    auto* again = qobject_cast<window_split*>(frame().active_child());
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isMaximized());
    EXPECT_EQ(again->geometry(), QRect(20, 30, 400, 300));
}

TEST_F(app_test, main_frame_takes_its_stored_placement)
{
    // Written before start(), since the frame takes its placement while the application starts.
    store.set_text("Settings", "WPShowCmd", "1");
    store.set_int("Settings", "WPNormalPosl", 30);
    store.set_int("Settings", "WPNormalPost", 40);
    store.set_int("Settings", "WPNormalPosr", 830);
    store.set_int("Settings", "WPNormalPosb", 640);
    start();
    EXPECT_FALSE(frame().isMaximized());
    // 830 - 30 = 800 and 640 - 40 = 600. The size alone is compared, so the test does not depend
    // on where the window ends up.
    EXPECT_EQ(frame().geometry().size(), QSize(800, 600));
    frame().resize(700, 500);
    QApplication::processEvents();
    app->exit_instance();
    EXPECT_EQ(store.get_text("Settings", "WPShowCmd", ""), "1");
    // Differences are checked for the same reason: right minus left gives the width of 700
    // wherever the frame stands.
    EXPECT_EQ(store.get_int("Settings", "WPNormalPosr", 0) - store.get_int("Settings", "WPNormalPosl", 0), 700);
    EXPECT_EQ(store.get_int("Settings", "WPNormalPosb", 0) - store.get_int("Settings", "WPNormalPost", 0), 500);
}

TEST_F(app_test, monitor_opens_once_per_document_with_its_own_menu)
{
    start();
    EXPECT_TRUE(frame().router().state_of(cmd_monitor).enabled);
    // A stand-in view counts how often the monitor is made.
    int made = 0;
    // Has to be installed before cmd_monitor first runs, so that the first monitor is already
    // counted.
    app->set_monitor_view_factory([&](map_document&) {
        ++made;
        return new QLabel("monitor");
    });
    map_document& document = *app->documents().front();
    auto* map_window = frame().active_child();
    ASSERT_TRUE(frame().run(cmd_monitor));
    EXPECT_EQ(frame().current_menu(), 135);
    EXPECT_EQ(document.frames().size(), 2u);
    // From the map window again: the existing monitor is activated.
    frame().mdi_area()->setActiveSubWindow(map_window);
    ASSERT_TRUE(frame().run(cmd_monitor));
    // A second call of the factory would make this 2; the command found the document's monitor and
    // activated it.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(frame().current_menu(), 135);
    // With a monitor view the GPS commands are offered while the port is closed.
    EXPECT_TRUE(frame().router().state_of(cmd_start_gps).enabled);
    EXPECT_FALSE(frame().router().state_of(cmd_stop_gps).enabled);
}

TEST_F(app_test, about_names_the_version)
{
    start();
    QString version;
    // Set up before the command, because the dialog must be answered while run() is still busy
    // with it. If no dialog came, version would stay empty and the last check would fail.
    when_modal<QDialog>([&](QDialog* about) {
        version = about->findChild<QLabel*>("version")->text();
        about->accept();
    });
    ASSERT_TRUE(frame().run(cmd_app_about));
    EXPECT_EQ(version, "quilldesk Version 1.0");
}

TEST_F(app_test, progress_window_disables_the_main_window_until_destroyed)
{
    start();
    EXPECT_TRUE(frame().isEnabled());
    {
        // The inner block sets the lifetime: the main window is enabled again when the unique_ptr
        // destroys the progress object at the closing brace.
        std::unique_ptr<progress_sink> progress = app->ui().open_progress(true);
        EXPECT_FALSE(frame().isEnabled());
        progress->set_status("TGR11001");
        EXPECT_FALSE(progress->poll());
    }
    EXPECT_TRUE(frame().isEnabled());
}

TEST_F(app_test, open_starts_in_the_users_trail_folder)
{
    // The folder must exist beforehand, as canonicalPath() gives an empty string for a missing
    // path. Its parts are PilotDir, PilotName and "qm".
    std::filesystem::create_directories(dir.path() / "pilot" / "Ann" / "qm");
    store.set_text("Settings", "PilotDir", dir.dir() + "pilot/");
    store.set_text("Settings", "PilotName", "Ann");
    start();
    // The current directory belongs to the whole process and the command changes it, so it is
    // saved here and put back at the end for later tests.
    const QString before = QDir::currentPath();
    QString shown;
    when_modal<QFileDialog>([&](QFileDialog* dialog) {
        shown = dialog->directory().absolutePath();
        dialog->reject();
    });
    EXPECT_TRUE(frame().run(cmd_file_open));
    const QString trail_dir = QString::fromStdString(dir.dir() + "pilot/Ann/qm");
    // Canonical paths are compared so that a temporary folder reached through a symbolic link
    // still matches.
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath().toStdString(), QDir(trail_dir).canonicalPath().toStdString());
    EXPECT_EQ(QDir(shown).canonicalPath().toStdString(), QDir(trail_dir).canonicalPath().toStdString());
    EXPECT_EQ(app->documents().size(), 1u);  // cancelled: nothing opened
    QDir::setCurrent(before);
}

TEST_F(app_test, trail_file_on_the_command_line_opens_around_the_trail)
{
    const std::string trail = dir.file("walk.csv");
    write_file_bytes(trail,
                     "04/12/2026,09:00:00,  38902692, -77051076,     0\r\n"
                     "04/12/2026,09:00:30,  38890499, -77012689,     0\r\n");
    start({QString::fromStdString(trail)});
    // The trail is the one document open; no empty map is added beside it.
    ASSERT_EQ(app->documents().size(), 1u);
    map_document& document = *app->documents().front();
    EXPECT_EQ(document.title(), "walk.csv");
    EXPECT_EQ(document.doc().trail.count(), 2);
    const geo_box& box = document.doc().view_box;
    // Trimmed to the window's shape about the trail's centre.
    EXPECT_LE(box.left, -77051076 + 40000);
    EXPECT_GE(box.right, -77012689 - 40000);
    EXPECT_TRUE(frame().router().state_of(cmd_file_save).enabled);
    EXPECT_EQ(app->recent_files().front().toStdString(), trail);

    // Opening it again brings its window forward rather than a second copy.
    ASSERT_TRUE(frame().run(cmd_file_new));
    EXPECT_EQ(app->open_document(QString::fromStdString(trail)), &document);
    EXPECT_EQ(app->documents().size(), 2u);
    EXPECT_EQ(frame().active_document(), &document);
}

}  // namespace
}  // namespace quill::test
