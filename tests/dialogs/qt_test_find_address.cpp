// Find Address on the bundled map (the District of Columbia and
// Perquimans County, NC), driven through its controls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "desk/address/address_file.h"
#include "desk/address/map_addresses.h"
#include "desk/dialogs/qt/dialog_find_address.h"
#include "desk/mapdata/county_index.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

// Runs the real dialog on real map data. Members are destroyed in reverse order, so `dialog` goes
// first, before the document, the addresses and the remembered text it was built with; keep it
// declared last.
class find_address_dialog : public ::testing::Test {
protected:
    void SetUp() override { open_map(QUILL_BUNDLED_MAP); }

    // Only the street folder varies. The county index comes from the bundled map in every case, so
    // a test can open a folder with no street data and still get a working dialog.
    void open_map(const std::string& street_dir)
    {
        settings.tiger_dir = street_dir;
        settings.data_dir = QUILL_BUNDLED_MAP;
        doc = std::make_unique<doc_quilldesk>(settings, store, ui);
        std::string errors;
        ASSERT_TRUE(load_county_index(doc->counties, settings.data_dir + county_index_file_name, errors)) << errors;
        dialog = std::make_unique<dialog_find_address>(nullptr, *doc, nullptr, addresses, remembered);
        dialog->show();
    }

    // Sends key presses to the field as a user would, so the link from Enter to the search is
    // tested as well. The field is emptied first because the text of the last search stays in it.
    void find(const char* typed)
    {
        dialog->address_edit()->clear();
        QTest::keyClicks(dialog->address_edit(), typed);
        QTest::keyClick(dialog->address_edit(), Qt::Key_Return);  // Enter finds
    }

    // The row must exist: topLevelItem gives null for one that doesn't, so check the count first.
    QString cell(int row, int column) const { return dialog->results_list()->topLevelItem(row)->text(column); }

    quill_settings settings;
    memory_settings_store store;
    test::scripted_interaction ui;
    map_addresses addresses;
    // Lives outside the dialog so that the text outlasts it: one dialog stores its search here and
    // the next one starts from it.
    std::string remembered;
    std::unique_ptr<doc_quilldesk> doc;
    std::unique_ptr<dialog_find_address> dialog;
};

TEST_F(find_address_dialog, finds_the_house_number_and_remembers_the_text)
{
    EXPECT_FALSE(dialog->view_button()->isEnabled());  // nothing found yet
    find("1600 Pennsylvania Ave NW");
    // At least one, as weaker matches may follow; the checks below are about the first row.
    ASSERT_GE(dialog->results_list()->topLevelItemCount(), 1);
    EXPECT_EQ(cell(0, 0), "1600 Pennsylvania Ave NW, Washington, DC 20502");
    EXPECT_EQ(cell(0, 1), "house number");
    EXPECT_EQ(cell(0, 2), "100");
    // The first match is selected without a click, so both buttons can act on it right away.
    EXPECT_EQ(dialog->results_list()->currentItem(), dialog->results_list()->topLevelItem(0));
    EXPECT_TRUE(dialog->view_button()->isEnabled());
    EXPECT_TRUE(dialog->waypoint_button()->isEnabled());
    EXPECT_FALSE(dialog->reason_label()->isVisible());
    EXPECT_EQ(remembered, "1600 Pennsylvania Ave NW");
    EXPECT_TRUE(ui.messages.empty());

    // Opened again, the dialog starts from the last text.
    dialog_find_address again(nullptr, *doc, nullptr, addresses, remembered);
    EXPECT_EQ(again.address_edit()->text(), "1600 Pennsylvania Ave NW");
}

TEST_F(find_address_dialog, view_shows_a_street_level_box_around_the_match_and_marks_it)
{
    find("1600 Pennsylvania Ave NW");
    ASSERT_FALSE(dialog->m_matches.empty());
    // Copied before the click, to have the point as it was found to compare with the document
    // afterwards.
    const geo_point at = dialog->m_matches[0].point;
    // The White House, give or take the street's width.
    EXPECT_NEAR(at.y, 38897700, 1500);
    // Coordinates are millionths of a degree, so 1500 is about 167 metres north to south and about
    // 130 east to west at this latitude.
    EXPECT_NEAR(at.x, -77036500, 1500);
    dialog->view_button()->click();

    EXPECT_EQ(doc->found_address, at);
    const geo_box& box = doc->view_box;
    // The middle may be off by a unit or two from rounding to whole numbers.
    EXPECT_NEAR((int64_t(box.left) + box.right) / 2, at.x, 2);
    EXPECT_NEAR((int64_t(box.top) + box.bottom) / 2, at.y, 2);
    // A millionth of a degree of latitude is about 0.111195 metres, so 400 metres is about 3597
    // units.
    const double metres_y = (box.top - box.bottom) * 0.111195;
    // Degrees of longitude shrink with the cosine of the latitude, about 0.778 here, so the same
    // 400 metres takes about 4622 units. The box is wider than high in degrees but square on the
    // ground.
    const double metres_x = (box.right - box.left) * 0.111195 * std::cos(at.y * 1e-6 * 3.14159265 / 180);
    EXPECT_NEAR(metres_y, 400, 5);
    EXPECT_NEAR(metres_x, 400, 5);
    // The streets around it are loaded, Pennsylvania Avenue among them.
    bool pennsylvania = false;
    for (const street_list& layer : doc->layers)
        for (const tiger_street& street : layer)
            pennsylvania = pennsylvania || std::string(street.name).find("Pennsylvania") != std::string::npos;
    EXPECT_TRUE(pennsylvania);
    EXPECT_TRUE(dialog->changed());
    EXPECT_TRUE(dialog->isVisible());  // for Add Waypoint, or another search
}

TEST_F(find_address_dialog, add_waypoint_puts_a_waypoint_at_the_match_with_its_address)
{
    find("1600 Pennsylvania Ave NW, Washington, DC");
    ASSERT_FALSE(dialog->m_matches.empty());
    const address_match match = dialog->m_matches[0];
    dialog->waypoint_button()->click();
    ASSERT_EQ(doc->waypoints.count(), 1);
    const waypoint& added = *doc->waypoints.last();
    // Latitude is the point's y and longitude its x; swapping them would put the waypoint far
    // away.
    EXPECT_EQ(added.lat, match.point.y);
    EXPECT_EQ(added.lon, match.point.x);
    // The comment is the address as the map has it, ZIP code included, not the text that was
    // typed.
    EXPECT_EQ(added.comment, "1600 Pennsylvania Ave NW, Washington, DC 20502");
    EXPECT_TRUE(dialog->changed());
}

TEST_F(find_address_dialog, nothing_found_shows_the_reason_in_the_dialog)
{
    // The order of the rows matters, since they share one dialog. The hit in the second row has to
    // clear the first reason, and the miss in the third has to clear the hit's results and disable
    // the buttons again.
    const struct {
        const char* typed;
        const char* reason;  // empty: found
    } cases[] = {
        {"1600 Pennsylvania Blvd",
         "No address found for 1600 Pennsylvania Blvd; the nearest street names: Pennsylvania Ave NW, "
         "Pennsylvania Ave SE, Pennsylvania Ave"},
        {"1600 Pennsylvania Ave NW", ""},  // found: the reason goes again
        {"1600 Zzyzx Blvd", "No address found for 1600 Zzyzx Blvd"},
        {"Xyzzy Plugh Rd", "Start with the house number, such as 1600 in 1600 Pennsylvania Ave NW."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        find(c.typed);
        // A reason in the row means that nothing may be found.
        const bool none = *c.reason != 0;
        EXPECT_EQ(dialog->results_list()->topLevelItemCount() == 0, none);
        EXPECT_EQ(dialog->reason_label()->isVisible(), none);
        if (none)
            EXPECT_EQ(dialog->reason_label()->text().toStdString(), c.reason);
        EXPECT_EQ(dialog->view_button()->isEnabled(), !none);
        EXPECT_EQ(dialog->waypoint_button()->isEnabled(), !none);
    }
    EXPECT_TRUE(ui.messages.empty());  // in the dialog, never a message box
}

TEST_F(find_address_dialog, a_map_without_its_table_or_with_a_damaged_one_says_why)
{
    test::temp_dir folder;
    // Opens the dialog a second time, now with an empty street folder.
    open_map(folder.dir());
    find("1600 Pennsylvania Ave NW");
    EXPECT_EQ(dialog->results_list()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog->reason_label()->text(), no_address_table_text);

    // Written while the dialog is open: the next search has to look at the folder again and not
    // repeat its earlier answer. Six bytes are too few for a whole table.
    test::write_file_bytes(folder.file(address_file_name), "QDADDR");
    find("1600 Pennsylvania Ave NW");
    // Compares the start of the message, with the file's full path, and leaves open what follows.
    EXPECT_TRUE(dialog->reason_label()->text().startsWith(
        QString::fromStdString("Error, address file " + folder.file(address_file_name) + " is damaged")))
        << dialog->reason_label()->text().toStdString();
    EXPECT_FALSE(dialog->view_button()->isEnabled());
}

}  // namespace
}  // namespace quill
