/*
 * Drives the street and city search dialogs with typed keys and mouse clicks over the small map
 * that find_map sets up. A case builds the fixture first and hands its document and ui to the
 * dialog; what the dialog did is then read back from the result rows, the document's view box and
 * selection, and the messages and reports gathered in map.ui. The street dialog also writes the
 * searched text into a string of the caller, which carries it from one dialog to the next. Cases
 * share no state, since each makes its own find_map.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "desk/widgets/dialog_progress.h"
#include "desk/dialogs/qt/dialog_find_city.h"
#include "desk/dialogs/qt/dialog_find_street.h"
#include "dialogs/find_map_fixture.h"
#include "dialogs/list_widget_checks.h"

namespace quill {
namespace {

using test::click_row;
using test::find_map;
using test::row_texts;

TEST(find_street_dialog, opens_with_the_remembered_text_and_any_layer)
{
    find_map map;
    std::string remembered = "Elm";
    dialog_find_street dialog(nullptr, *map.doc, remembered, map.ui);
    EXPECT_EQ(dialog.windowTitle(), "Find Street");
    EXPECT_EQ(dialog.name_edit()->text(), "Elm");
    EXPECT_EQ(dialog.name_edit()->maxLength(), 30);
    // Items 0 to 6 stand for layers 1 to 7, so an item's index is the layer number less one; item
    // 7 puts no limit on the layer.
    ASSERT_EQ(dialog.layer_list()->count(), 8);
    EXPECT_EQ(dialog.layer_list()->itemText(7), "(match any layer)");
    EXPECT_EQ(dialog.layer_list()->currentIndex(), 7);
    EXPECT_EQ(dialog.layer_list()->itemText(0).toStdString(), layer_title(1));
    EXPECT_TRUE(dialog.search_button()->isDefault());
    for (auto [button, caption, id] : {std::tuple{dialog.search_button(), "Search", "4"},
                                       {dialog.add_button(), "Add to Selection", "3"},
                                       {dialog.close_button(), "Close", "1"}}) {
        EXPECT_EQ(button->text(), caption);
        EXPECT_EQ(button->objectName(), id);
    }
    EXPECT_EQ(dialog.name_edit()->objectName(), "1017");
    EXPECT_EQ(dialog.results_list()->objectName(), "1041");
}

TEST(find_street_dialog, search_lists_the_view_areas_matches_by_layer)
{
    // Names are compared whole and without regard to ASCII case: "Main" finds the street of that
    // name but not "Main St", and "Ma" finds nothing. An empty text is a search too and finds the
    // unnamed streets. Item 2 searches layer 3.
    const struct {
        const char* typed;
        int layer_item;  // 7: any layer
        std::vector<std::string> rows;
    } cases[] = {
        // Layer 1 first; the "main st" west of the view and the one of the
        // county beside the view are not found.
        {"main st", 7, {"25 13 MAIN ST", "25 13 Main St", "25 13 Main St", "25 13 Main St"}},
        {"Main", 7, {"25 13 Main"}},
        {"Main", 0, {}},
        {"", 7, {"25 13 ", "25 13 ", "25 13 "}},
        {"Main St", 2, {"25 13 Main St"}},
        {"Ma", 7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        find_map map;
        std::string remembered;
        dialog_find_street dialog(nullptr, *map.doc, remembered, map.ui);
        dialog.show();
        dialog.layer_list()->setCurrentIndex(c.layer_item);
        QTest::keyClicks(dialog.name_edit(), c.typed);
        QTest::keyClick(dialog.name_edit(), Qt::Key_Return);  // Enter searches
        EXPECT_EQ(row_texts(dialog.results_list()), c.rows);
        EXPECT_EQ(remembered, c.typed);
        EXPECT_EQ(map.ui.messages, c.rows.empty() ? std::vector<std::string>{"The street was not found in the view area."}
                                                  : std::vector<std::string>{});
        EXPECT_TRUE(map.ui.reports.empty());
        // QDialog passes Return on to its default button, which is Search; a default that closed
        // the dialog would fail here.
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST(find_street_dialog, typed_letters_above_ascii_meet_the_map_files_names)
{
    find_map map;
    std::string remembered;
    dialog_find_street dialog(nullptr, *map.doc, remembered, map.ui);
    dialog.show();
    // Typed as Unicode, searched as the file's single bytes, shown decoded.
    dialog.name_edit()->setText(QString::fromUtf8("pe\u00f1a blvd"));
    QTest::mouseClick(dialog.search_button(), Qt::LeftButton);
    ASSERT_EQ(dialog.results_list()->count(), 1);
    EXPECT_EQ(dialog.results_list()->item(0)->text(), QString::fromUtf8("25 13 Pe\u00f1a Blvd"));
    // The literal is split because a hex escape takes in as many hex digits as follow: in one
    // piece, \xF1a would swallow the a of the name.
    EXPECT_EQ(remembered, "pe\xF1" "a blvd");
    // Only ASCII letters change case: N WITH TILDE does not meet n with tilde.
    dialog.name_edit()->setText(QString::fromUtf8("PE\u00d1A BLVD"));
    QTest::mouseClick(dialog.search_button(), Qt::LeftButton);
    EXPECT_EQ(dialog.results_list()->count(), 0);
    // The next dialog opens with the remembered text.
    dialog_find_street again(nullptr, *map.doc, remembered, map.ui);
    // The last search found nothing, yet its text is the one remembered; here it also makes the
    // way back from single bytes to Unicode.
    EXPECT_EQ(again.name_edit()->text(), QString::fromUtf8("PE\u00d1A BLVD"));
}

TEST(find_street_dialog, cancel_in_the_progress_window_keeps_the_matches_so_far)
{
    find_map map;
    std::string remembered = "main st";
    dialog_find_street dialog(nullptr, *map.doc, remembered, map.ui);
    bool seen = false, reachable = false;
    // Runs while the dialog is modal and the first layer file is read: the
    // search pumps the events with the progress window shown.
    auto press_cancel = [&] {
        // Without a progress window both flags stay false, so the case fails at the checks below
        // and not on a null pointer.
        auto* progress = dialog.findChild<dialog_progress*>();
        if (!progress)
            return;
        seen = progress->isVisible() && progress->isWindow() && progress->cancel_button()->isVisible();
        // A window of the modal dialog, so the modal dialog does not block it.
        reachable = progress->windowHandle() &&
                    dialog.windowHandle()->isAncestorOf(progress->windowHandle(), QWindow::IncludeTransients);
        progress->cancel_button()->click();
    };
    // The order matters. The search must start with exec() running, so its click waits in a timer,
    // and the Cancel timer is queued before that click because click() returns only when the
    // search has ended. The search pumps events, press_cancel runs inside it, and the click on
    // Close then ends exec().
    QTimer::singleShot(0, &dialog, [&] {
        QTimer::singleShot(0, &dialog, press_cancel);
        dialog.search_button()->click();
        dialog.close_button()->click();
    });
    dialog.exec();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(reachable);
    EXPECT_EQ(dialog.results_list()->count(), 1);  // layer 1's, read before Cancel was seen
    EXPECT_EQ(dialog.results_list()->item(0)->text(), "25 13 MAIN ST");
    EXPECT_TRUE(map.ui.messages.empty());  // not "not found": the other layers were not read
    // A cancelled search must take its progress window away too, or it would stay a child of the
    // dialog.
    EXPECT_EQ(dialog.findChild<dialog_progress*>(), nullptr);
}

TEST(find_street_dialog, add_to_selection_takes_the_street_of_the_row)
{
    find_map map;
    std::string remembered = "main st";
    dialog_find_street dialog(nullptr, *map.doc, remembered, map.ui);
    dialog.show();
    QTest::mouseClick(dialog.search_button(), Qt::LeftButton);
    // Without a chosen row nothing happens.
    QTest::mouseClick(dialog.add_button(), Qt::LeftButton);
    EXPECT_FALSE(map.doc->has_selection());
    EXPECT_FALSE(dialog.added());

    // Rows follow the layers: row 0 is from layer 1, row 1 from layer 2, row 2 from layer 3. The
    // street must land in selection[2], the list of its own layer.
    click_row(dialog.results_list(), 2);  // the layer 3 "Main St"
    QTest::mouseClick(dialog.add_button(), Qt::LeftButton);
    QTest::mouseClick(dialog.add_button(), Qt::LeftButton);  // a street can be added twice
    EXPECT_EQ(find_map::tlids(map.doc->selection[2]), (std::vector<int>{303, 303}));
    EXPECT_EQ(map.doc->selection_count(), 2);
    EXPECT_TRUE(dialog.added());

    QTest::mouseClick(dialog.close_button(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(find_street_dialog, a_missing_layer_file_is_reported_after_the_search)
{
    find_map map;
    // The file goes after the fixture is built, so it is the search that meets the gap. It carries
    // on with the later layers: the rows are those of the full map less the one from layer 2, and
    // the failure is reported once.
    std::filesystem::remove(map.dir.file("TigerA2.binary"));
    std::string remembered = "main st";
    dialog_find_street dialog(nullptr, *map.doc, remembered, map.ui);
    dialog.show();
    QTest::mouseClick(dialog.search_button(), Qt::LeftButton);
    EXPECT_EQ(row_texts(dialog.results_list()),
              (std::vector<std::string>{"25 13 MAIN ST", "25 13 Main St", "25 13 Main St"}));
    ASSERT_EQ(map.ui.reports.size(), 1u);
    EXPECT_EQ(map.ui.reports[0].title, "Find Street");
    EXPECT_NE(map.ui.reports[0].text.find("Error, unable to open map binary file " + map.dir.dir() + "TigerA2.binary"),
              std::string::npos);
    EXPECT_TRUE(map.ui.messages.empty());
    // The controls are back once the search is over.
    EXPECT_TRUE(dialog.search_button()->isEnabled());
    EXPECT_TRUE(dialog.results_list()->isEnabled());
}

TEST(find_city_dialog, lists_every_place_of_the_name_and_views_the_chosen_one)
{
    find_map map;
    dialog_find_city dialog(nullptr, *map.doc, map.ui);
    EXPECT_EQ(dialog.windowTitle(), "Find City");
    EXPECT_EQ(dialog.view_button()->text(), "View City");
    EXPECT_EQ(dialog.view_button()->objectName(), "1064");
    EXPECT_EQ(dialog.close_button()->objectName(), "2");
    dialog.show();
    // View City without a row does nothing.
    QTest::mouseClick(dialog.view_button(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());

    QTest::keyClicks(dialog.name_edit(), "springfield");
    QTest::keyClick(dialog.name_edit(), Qt::Key_Return);
    // Both spellings match the lower-case text and are shown as stored. A place with no state name
    // to show is still listed, with nothing after the comma.
    EXPECT_EQ(row_texts(dialog.results_list()),
              (std::vector<std::string>{"Springfield, Massachusetts", "Springfield, Illinois", "Springfield, Missouri",
                                        "SPRINGFIELD, Vermont", "Springfield, "}));
    click_row(dialog.results_list(), 1);
    QTest::mouseClick(dialog.view_button(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const geo_box& box = map.doc->view_box;
    // The chosen place lies 40,000 to the right of and above the corner of the fixture's view. The
    // new view is a square of 50,000 around it, so its left edge is view_left + 15000 and its
    // right edge view_left + 65000. Top is the larger y, as latitude grows upwards.
    const int32_t x = find_map::view_left + 40000, y = find_map::view_bottom + 40000;
    EXPECT_EQ(box.left, x - 25000);
    EXPECT_EQ(box.right, x + 25000);
    EXPECT_EQ(box.top, y + 25000);
    EXPECT_EQ(box.bottom, y - 25000);
    // load_view read the streets of the new area.
    EXPECT_EQ(find_map::tlids(map.doc->layers[6]), (std::vector<int>{701, 702}));
    EXPECT_EQ(map.ui.messages, std::vector<std::string>{});
}

TEST(find_city_dialog, double_click_views_close_and_failures_change_nothing)
{
    find_map map;
    {
        dialog_find_city dialog(nullptr, *map.doc, map.ui);
        dialog.show();
        QTest::keyClicks(dialog.name_edit(), "CHICOPEE");
        QTest::mouseClick(dialog.search_button(), Qt::LeftButton);
        ASSERT_EQ(dialog.results_list()->count(), 1);
        QListWidget* list = dialog.results_list();
        click_row(list, 0);  // a double click starts with a click
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(map.doc->view_box.right - map.doc->view_box.left, 50000);
    }
    // A copy, not a reference as in the case above, so that it keeps the old edges if a failing
    // search moved the view.
    const geo_box before = map.doc->view_box;
    // The beginning of a name, an unknown name and a missing file end alike, with no rows and the
    // same message. The row that removes Points.binary must stay last, since all three share one
    // map and the file is not put back.
    const struct {
        const char* typed;
        bool remove_file;
    } failures[] = {{"Spring", false}, {"Nowhere", false}, {"springfield", true}};
    for (const auto& c : failures) {
        SCOPED_TRACE(c.typed);
        if (c.remove_file)
            std::filesystem::remove(map.dir.file("Points.binary"));
        // The ui is shared as well; the second row would otherwise still hold the first one's
        // message.
        map.ui.messages.clear();
        dialog_find_city dialog(nullptr, *map.doc, map.ui);
        dialog.show();
        QTest::keyClicks(dialog.name_edit(), c.typed);
        QTest::mouseClick(dialog.search_button(), Qt::LeftButton);
        EXPECT_EQ(dialog.results_list()->count(), 0);
        EXPECT_EQ(map.ui.messages, std::vector<std::string>{"No such city found in any state."});
        QTest::mouseClick(dialog.close_button(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(map.doc->view_box.left, before.left);
    EXPECT_EQ(map.doc->view_box.top, before.top);
}

}  // namespace
}  // namespace quill
