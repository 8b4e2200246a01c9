/*
 * Runs the program's dialogs the way a user would and checks what they leave in the document, the
 * map view and the settings. The fixture fills a settings store, builds the application on it and
 * keeps a pointer to its first document. A test queues an answer for a dialog type with when_modal
 * and then triggers the command. The answer has to be queued first, because a modal dialog holds
 * up the command that opened it. The results are checked after the command returns, once the
 * dialog is closed.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "app/app_fixture.h"
#include "common/text_format.h"
#include "desk/app/map_document.h"
#include "desk/dialogs/qt/dialog_cities.h"
#include "desk/dialogs/qt/dialog_find_city.h"
#include "desk/dialogs/qt/dialog_find_street.h"
#include "desk/dialogs/qt/dialog_index_list.h"
#include "desk/dialogs/qt/dialog_selection_list.h"
#include "desk/dialogs/qt/dialog_state.h"
#include "desk/dialogs/qt/dialog_street_list.h"
#include "desk/display/qt/view_quilldesk.h"
#include "dialogs/find_map_fixture.h"

namespace quill {
namespace {

using test::find_map;
using test::menu_action;
using test::when_modal;

// The program started on the fixture's map, showing its view.
class dialog_command_test : public ::testing::Test {
protected:
    // The map folder and the view's four edges go into the store before start builds the program,
    // so that the first document opens on them.
    void SetUp() override
    {
        test::point_settings_at_map(store, map.dir);
        const geo_box box = find_map::view_box();
        store.set_text("View", "Left", std::to_string(box.left));
        store.set_text("View", "Right", std::to_string(box.right));
        store.set_text("View", "Top", std::to_string(box.top));
        store.set_text("View", "Bottom", std::to_string(box.bottom));
        start(false);
    }
    // Starts the program, or restarts it when one is running: the old one is shut down and
    // destroyed before the new one is built. The document pointer is fetched anew each time, as
    // the previous one belonged to the destroyed program.
    void start(bool maintenance)
    {
        if (app)
            TearDown();
        app = std::make_unique<app_quilldesk>(store, pilot);
        app->set_maintenance_menu(maintenance);
        ASSERT_TRUE(app->init_instance({}));
        document = app->documents().front();
    }
    void TearDown() override
    {
        app->exit_instance();
        app.reset();
    }
    CMainFrame& frame() { return *app->main_frame(); }
    doc_quilldesk& doc() { return document->doc(); }

    find_map map;
    // Members of the fixture rather than of the program, so a restart builds the new program on
    // the same two stores.
    memory_settings_store store, pilot;
    std::unique_ptr<app_quilldesk> app;
    map_document* document = nullptr;
};

TEST_F(dialog_command_test, context_menu_and_ctrl_f_open_the_dialogs)
{
    QMenu* menu = frame().context_menu();
    // The enabled state of the actions is read after update_menu, which is called again further
    // down once a street is selected.
    frame().update_menu(menu);
    EXPECT_FALSE(menu_action(menu, cmd_selection_list)->isEnabled());  // nothing selected yet
    bool street_list = false, city_list = false, selection_list = false, find_street = false;
    // The handlers record what they saw in flags that start out false. A flag that is true after
    // the trigger therefore shows both that the dialog opened and that its list had the expected
    // length.
    when_modal<dialog_street_list>([&](dialog_street_list* d) {
        street_list = d->street_list()->count() == 17;
        d->street_list()->setCurrentRow(0);
        d->select_button()->click();
        d->ok_button()->click();
    });
    menu_action(menu, cmd_street_list)->trigger();
    EXPECT_TRUE(street_list);
    EXPECT_EQ(doc().selection_count(), 1);

    when_modal<dialog_cities>([&](dialog_cities* d) {
        city_list = d->city_list()->count() == 3;
        d->ok_button()->click();
    });
    menu_action(menu, cmd_city_list)->trigger();
    EXPECT_TRUE(city_list);

    frame().update_menu(menu);
    ASSERT_TRUE(menu_action(menu, cmd_selection_list)->isEnabled());
    when_modal<dialog_selection_list>([&](dialog_selection_list* d) {
        // The single row is the street chosen in the street list above. Unselecting it has to hold
        // although the dialog is then closed with Cancel.
        selection_list = d->selection_list()->count() == 1;
        d->selection_list()->item(0)->setSelected(true);
        d->unselect_button()->click();
        d->cancel_button()->click();
    });
    menu_action(menu, cmd_selection_list)->trigger();
    EXPECT_TRUE(selection_list);
    EXPECT_FALSE(doc().has_selection());

    // Set beforehand so that the name field has a remembered text to show when the dialog opens.
    app->settings().last_street_search = "Elm";
    when_modal<dialog_find_street>([&](dialog_find_street* d) {
        find_street = d->name_edit()->text() == "Elm";
        d->reject();
    });
    // Qt matches a key shortcut against the active window, so the frame has to be active before
    // Ctrl+F is sent.
    QApplication::setActiveWindow(&frame());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    QTest::keyClick(&frame(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(find_street);
}

TEST_F(dialog_command_test, find_street_adds_to_the_selection_and_remembers_the_text)
{
    when_modal<dialog_find_street>([](dialog_find_street* d) {
        d->name_edit()->setText("MAIN ST");
        d->search_button()->click();
        d->results_list()->setCurrentRow(3);  // the layer 7 one
        d->add_button()->click();
        d->close_button()->click();
    });
    ASSERT_TRUE(frame().run(cmd_find_street));
    // The selection is indexed from zero, so the street of layer 7 is found in slot 6.
    EXPECT_EQ(find_map::tlids(doc().selection[6]), std::vector<int>{701});
    EXPECT_EQ(app->settings().last_street_search, "MAIN ST");
    EXPECT_TRUE(frame().router().state_of(cmd_selection_list).enabled);
}

TEST_F(dialog_command_test, view_city_moves_the_map_and_the_window_fits_the_box)
{
    view_quilldesk* view = document->map_view();
    ASSERT_NE(view, nullptr);
    when_modal<dialog_find_city>([](dialog_find_city* d) {
        d->name_edit()->setText("Chicopee");
        d->search_button()->click();
        d->results_list()->setCurrentRow(0);
        d->view_button()->click();
    });
    ASSERT_TRUE(frame().run(cmd_find_city));
    QApplication::processEvents();
    const geo_box& box = doc().view_box;
    // The city is expected 40,000 micro-degrees east and north of the lower left corner of the
    // fixture's view.
    const int32_t x = find_map::view_left + 40000, y = find_map::view_bottom + 40000;
    // The window's shape trims one side of the 50,000 micro-degree square.
    const int64_t width = int64_t(box.right) - box.left, height = int64_t(box.top) - box.bottom;
    EXPECT_LE(width, 50100);
    EXPECT_LE(height, 50100);
    // Which side is trimmed depends on the window, so the longer one is tested: it must stay close
    // to 50,000, while both sides keep to the upper limit.
    EXPECT_GE(std::max(width, height), 49000);
    // Trimming keeps the middle of the box, so the centre is compared instead of the edges. The
    // 1,000 allowed is 2% of the square's side.
    EXPECT_NEAR((int64_t(box.left) + box.right) / 2, x, 1000);
    EXPECT_NEAR((int64_t(box.top) + box.bottom) / 2, y, 1000);
}

TEST_F(dialog_command_test, state_shows_the_union_of_the_states_counties)
{
    ASSERT_EQ(doc().picked_state, 25);
    // State 25 is already picked, so pressing OK without choosing anything must still move the
    // map.
    when_modal<dialog_state>([](dialog_state* d) { d->ok_button()->click(); });
    ASSERT_TRUE(frame().run(cmd_state));
    EXPECT_EQ(doc().picked_state, 25);
    // The requested box is compared edge for edge, without the tolerance that the trimmed view_box
    // needs in the city test.
    const geo_box& requested = document->map_view()->requested_box();
    EXPECT_EQ(requested.left, find_map::view_left - 100000);    // the near county's west edge
    EXPECT_EQ(requested.right, find_map::view_right + 300000);  // the far county's east edge
    EXPECT_EQ(requested.top, find_map::view_top + 100000);
    EXPECT_EQ(requested.bottom, find_map::view_bottom - 100000);
}

TEST_F(dialog_command_test, the_maintenance_menu_lists_the_index_range_and_streets)
{
    // SetUp has already started the program without the maintenance menu, so it is started again
    // with it.
    start(true);
    frame().show_context_menu(frame().mapToGlobal(QPoint(200, 200)));
    QMenu* menu = frame().maintenance_menu();
    // show_context_menu returns while the menu is still open, which lets the test see it. The menu
    // is then hidden and its action triggered directly.
    ASSERT_TRUE(menu->isVisible());
    menu->hide();
    QAction* action = menu_action(menu, cmd_index_range_streets);
    ASSERT_NE(action, nullptr);
    // A doubled ampersand is how Qt writes a literal one in an action's text; a single one would
    // mark a shortcut letter.
    EXPECT_EQ(action->text(), "View Index Range && Streets");
    ASSERT_TRUE(action->isEnabled());
    const int32_t scale = document->map_view()->geometry().m_scale;
    std::vector<std::string> rows;
    when_modal<dialog_index_list>([&](dialog_index_list* d) {
        // The texts are copied out as strings, so the checks below do not need the dialog's items
        // once it has closed.
        for (int i = 0; i < d->index_list()->count(); ++i)
            rows.push_back(d->index_list()->item(i)->text().toStdString());
        d->ok_button()->click();
    });
    action->trigger();
    // Two heading rows, one index row and the same 17 streets that the street list dialog counts.
    ASSERT_EQ(rows.size(), 2u + 1u + 17u);
    EXPECT_NE(rows[1].find(format_text(" Scale %f", double(scale))), std::string::npos) << rows[1];
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // tests for a prefix.
    EXPECT_EQ(rows[2].rfind("Index 25013 ", 0), 0u);
}

}  // namespace
}  // namespace quill
