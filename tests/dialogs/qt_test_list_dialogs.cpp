/*
 * Drives the list dialogs over a small fixture map and compares what their widgets show with what
 * the document then holds. Rows come from the document, so streets have to be loaded, and selected
 * where the test needs it, before a dialog is built. Select, Unselect and Filter change the
 * document's selection at once, so Cancel does not bring unselected streets back. The state dialog
 * works the other way: it writes the picked state on OK and leaves it alone on Cancel.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "desk/dialogs/qt/dialog_cities.h"
#include "desk/dialogs/qt/dialog_index_list.h"
#include "desk/dialogs/qt/dialog_selection_list.h"
#include "desk/dialogs/qt/dialog_state.h"
#include "desk/dialogs/qt/dialog_street_list.h"
#include "dialogs/find_map_fixture.h"
#include "dialogs/list_widget_checks.h"

namespace quill {
namespace {

using test::click_row;
using test::find_map;
using test::row_texts;

// A radio button takes clicks on its circle and caption only.
void click_radio(QRadioButton* button)
{
    // Without a position QTest clicks the widget's centre, which misses the caption when the
    // layout makes the button wider than its text. A point 8 pixels from the left edge at half
    // height lands on the circle.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// The fixture's map with the streets of its view loaded.
struct loaded_map : find_map {
    // The base is constructed first, so doc already exists here. Tests that need no streets use
    // find_map directly and skip this load.
    loaded_map() { doc->load_view(find_map::view_box(), nullptr); }
};

TEST(street_list_dialog, shows_all_layers_then_one_and_selects_the_rows_street)
{
    loaded_map map;
    dialog_street_list dialog(nullptr, *map.doc, map.ui);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Streets and Highways");
    EXPECT_TRUE(dialog.layer_button(0)->isChecked());
    EXPECT_EQ(dialog.layer_button(0)->text(), "Show All Layers");
    EXPECT_EQ(dialog.layer_button(3)->text().toStdString(), layer_title(3));
    EXPECT_EQ(dialog.layer_button(7)->objectName(), "1038");
    const std::vector<std::string> all = row_texts(dialog.street_list());
    ASSERT_EQ(all.size(), 17u);  // every street of the view, none from west of it
    EXPECT_EQ(all[0], "1  MAIN ST");
    EXPECT_EQ(all[1], "1  (Unnamed street)");

    // Select without a row.
    QTest::mouseClick(dialog.select_button(), Qt::LeftButton);
    // The whole vector is compared, so a second message for the same click would fail as well.
    EXPECT_EQ(map.ui.messages, std::vector<std::string>{"A highway must be selected"});
    EXPECT_FALSE(map.doc->has_selection());

    click_radio(dialog.layer_button(3));
    // Button numbers 1 to 7 are layer numbers, so button 3 gives layer 3.
    EXPECT_EQ(dialog.m_layer, 3);
    EXPECT_EQ(row_texts(dialog.street_list()),
              (std::vector<std::string>{"3  State St", "3  Elm", "3  Main St", "3  Oak"}));
    // A row number has meaning only under the current filter: row 0 is State St here, but MAIN ST
    // of layer 1 in the full list.
    click_row(dialog.street_list(), 0);
    EXPECT_EQ(dialog.tlid_label()->text(), "TLID 301");
    QTest::mouseClick(dialog.select_button(), Qt::LeftButton);
    // The selection array is indexed by layer minus one, so layer 3 is found at [2].
    EXPECT_EQ(find_map::tlids(map.doc->selection[2]), std::vector<int>{301});
    EXPECT_TRUE(dialog.added());
    // The dialog stays open; back to all layers, row 4 is layer 2's first.
    click_radio(dialog.layer_button(0));
    // Button 0 does not store its own number: all layers is kept as -1.
    EXPECT_EQ(dialog.m_layer, -1);
    // Rows count from 0, so 3 is the fourth row. Layer 1 fills rows 0 to 2, which makes this one
    // street 201.
    click_row(dialog.street_list(), 3);
    EXPECT_EQ(dialog.tlid_label()->text(), "TLID 201");
    QTest::mouseClick(dialog.select_button(), Qt::LeftButton);
    EXPECT_EQ(find_map::tlids(map.doc->selection[1]), std::vector<int>{201});
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.ok_button(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Selects every loaded street: 17 rows, layer 1's three first.
void select_all_of_view(doc_quilldesk& doc)
{
    // This is the same box that loaded_map loads, so no loaded street is left out and the counts
    // in the tests can start from 17.
    doc.grab_subset(find_map::view_box(), false);
}

TEST(selection_list_dialog, unselect_removes_exactly_the_chosen_rows_and_cancel_keeps_it)
{
    loaded_map map;
    select_all_of_view(*map.doc);
    // The dialog gets the document's own selection, and the document's counts below follow the
    // clicks directly.
    dialog_selection_list dialog(nullptr, map.doc->selection, map.ui);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Streets Selected");
    std::vector<std::string> rows = row_texts(dialog.selection_list());
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[0], "1 101  MAIN ST");
    // This list writes "Street" with a capital S where the street list dialog writes "(Unnamed
    // street)", so the two expected texts cannot share one constant.
    EXPECT_EQ(rows[1], "1 102  (Unnamed Street)");

    // Unselect without a row.
    QTest::mouseClick(dialog.unselect_button(), Qt::LeftButton);
    EXPECT_EQ(map.ui.messages, std::vector<std::string>{"Error, a highway must be designated to unselect."});
    EXPECT_EQ(map.doc->selection_count(), 17);

    // Rows 2 and 5, chosen in the other order: clicking adds a row.
    click_row(dialog.selection_list(), 4);
    click_row(dialog.selection_list(), 1);
    QTest::mouseClick(dialog.unselect_button(), Qt::LeftButton);
    // The higher index goes first. Erasing index 1 first would move the old row 4 to index 3, and
    // the second erase would take the wrong row.
    rows.erase(rows.begin() + 4);
    rows.erase(rows.begin() + 1);
    EXPECT_EQ(row_texts(dialog.selection_list()), rows);
    EXPECT_EQ(map.doc->selection_count(), 15);
    // Row index 1 was street 102, so layer 1 keeps its first and third streets.
    EXPECT_EQ(find_map::tlids(map.doc->selection[0]), (std::vector<int>{101, 103}));
    EXPECT_EQ(find_map::tlids(map.doc->selection[1]), std::vector<int>{201});  // 203 was row 5

    QTest::mouseClick(dialog.cancel_button(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The count is still 15 and not 17: rejecting the dialog does not restore the two streets.
    EXPECT_EQ(map.doc->selection_count(), 15);
}

TEST(selection_list_dialog, filter_drops_the_layers_of_the_chosen_item)
{
    loaded_map map;
    select_all_of_view(*map.doc);
    dialog_selection_list dialog(nullptr, map.doc->selection, map.ui);
    dialog.show();
    // Item i removes layers i + 2 to 7. Six items cover the starts 2 to 7, and layer 1 can't be
    // filtered out.
    ASSERT_EQ(dialog.filter_list()->count(), 6);
    EXPECT_EQ(dialog.filter_list()->itemText(0), "Remove 2-7");
    EXPECT_EQ(dialog.filter_list()->itemText(5), "Remove 7");
    EXPECT_EQ(dialog.filter_list()->currentIndex(), -1);
    // Filter with no item chosen changes nothing.
    QTest::mouseClick(dialog.filter_button(), Qt::LeftButton);
    EXPECT_EQ(map.doc->selection_count(), 17);

    dialog.filter_list()->setCurrentIndex(5);
    QTest::mouseClick(dialog.filter_button(), Qt::LeftButton);
    EXPECT_TRUE(map.doc->selection[6].empty());
    // Layer 7 held two of the 17 streets, which leaves 15 rows.
    EXPECT_EQ(dialog.selection_list()->count(), 15);

    // The second filter works on what the first one left, so an already empty layer 7 must do no
    // harm.
    dialog.filter_list()->setCurrentIndex(0);
    QTest::mouseClick(dialog.filter_button(), Qt::LeftButton);
    EXPECT_EQ(row_texts(dialog.selection_list()),
              (std::vector<std::string>{"1 101  MAIN ST", "1 102  (Unnamed Street)", "1 103  Boston Rd"}));
    EXPECT_EQ(map.doc->selection_count(), 3);
    QTest::mouseClick(dialog.ok_button(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(map.doc->selection_count(), 3);
}

TEST(cities_dialog, lists_the_places_in_view_sorted_with_their_population)
{
    loaded_map map;
    dialog_cities dialog(nullptr, map.doc->places);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Cities in View");
    // Sorting ignores letter case. By plain byte order "agawam" would come last, since small
    // letters follow capitals in ASCII.
    EXPECT_EQ(row_texts(dialog.city_list()),
              (std::vector<std::string>{"agawam\t\t28000", "Chicopee\t\t55000", "Springfield\t\t152000"}));
    // The population column starts past the widest name.
    const QFontMetrics metrics(dialog.city_list()->font());
    // The width is measured in the list's own font, so the check holds for whatever font the
    // platform supplies.
    EXPECT_GT(dialog.tab_stop(), metrics.horizontalAdvance("Springfield"));
    QTest::mouseClick(dialog.ok_button(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(state_dialog, opens_on_the_picked_state_and_ok_takes_the_chosen_row)
{
    find_map map;
    ASSERT_EQ(map.doc->picked_state, 25);
    {
        dialog_state dialog(nullptr, *map.doc);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Dialog");
        ASSERT_NE(dialog.state_list()->currentItem(), nullptr);
        EXPECT_EQ(dialog.state_list()->currentItem()->text(), "25 Massachusetts");
        // In Qt the current item and the selected items are separate states, so both are checked.
        EXPECT_TRUE(dialog.state_list()->currentItem()->isSelected());
        EXPECT_EQ(dialog.state_list()->item(0)->text(), "1 Alabama");
        // Choosing another row and cancelling changes nothing.
        dialog.state_list()->setCurrentRow(0);
        QTest::mouseClick(dialog.cancel_button(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(map.doc->picked_state, 25);
    }
    {
        // A new dialog is built so that its rows and starting choice come from the document again,
        // not from the cancelled one.
        dialog_state dialog(nullptr, *map.doc);
        dialog.show();
        dialog.state_list()->setCurrentRow(2);  // the third name is code 4
        QTest::mouseClick(dialog.ok_button(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(map.doc->picked_state, 4);
    }
    {
        // A code without a row: nothing chosen, OK keeps the code.
        map.doc->picked_state = 3;
        dialog_state dialog(nullptr, *map.doc);
        dialog.show();
        EXPECT_TRUE(dialog.state_list()->selectedItems().isEmpty());
        QTest::mouseClick(dialog.ok_button(), Qt::LeftButton);
        EXPECT_EQ(map.doc->picked_state, 3);
    }
}

TEST(index_list_dialog, rows_of_the_view_with_and_without_a_county)
{
    loaded_map map;
    {
        // The dialog is not shown in this test: its rows are complete after construction. The last
        // argument appears as the scale, printed with six decimals.
        dialog_index_list dialog(nullptr, *map.doc, 12.0);
        EXPECT_EQ(dialog.windowTitle(), "Cities and Towns");
        const std::vector<std::string> rows = row_texts(dialog.index_list());
        // Two heading rows, one for the county that meets the view, and 17 streets.
        ASSERT_EQ(rows.size(), 2u + 1u + 17u);
        EXPECT_EQ(rows[0], "Document lat:-16521073..73492139 long:-219152447..-60797017");
        EXPECT_EQ(rows[1], "View -72600000..-72500000, t42100000..b42000000 Scale 12.000000");
        // State 25 and county 13 are written together as 25013, the county filled up to three
        // digits.
        EXPECT_EQ(rows[2], "Index 25013 lat:41900000..42200000 long:-72700000..-72400000");
        // rfind from position 0 can match only at the start, so this tests the prefix and leaves
        // the coordinates open.
        EXPECT_EQ(rows[3].rfind("1 MAIN ST lat:", 0), 0u);
        EXPECT_EQ(dialog.index_list()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
    // The view moved where no county is, the streets of before still loaded.
    map.doc->view_box = {-100000000, 10000000, -99000000, 9000000};
    dialog_index_list dialog(nullptr, *map.doc, 0.0);
    const std::vector<std::string> rows = row_texts(dialog.index_list());
    ASSERT_EQ(rows.size(), 2u + 17u);
    EXPECT_EQ(rows[1], "View -100000000..-99000000, t10000000..b9000000 Scale 0.000000");
    EXPECT_EQ(rows[2].rfind("1 MAIN ST lat:", 0), 0u);
    EXPECT_EQ(rows.back().rfind("7 Ramp lat:", 0), 0u);
}

}  // namespace
}  // namespace quill
