// The Trail and Waypoints dialogs driven with mouse clicks on a real map
// document: the rows, the count line and the document's lists after each
// button.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "common/text_format.h"
#include "desk/routes/qt/dialog_trail.h"
#include "desk/routes/qt/dialog_waypoints.h"
#include "routes/route_map_fixture.h"
#include "routes/zone_guard.h"

namespace quill {
namespace {

// Collects the row texts in list order; the tests take them before and after a button to see which
// rows stayed.
std::vector<std::string> rows_of(const QListWidget& list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list.count(); ++i)
        rows.push_back(list.item(i)->text().toStdString());
    return rows;
}

// The item's rectangle is in viewport coordinates, hence the click on the viewport. No modifier
// key is held, yet the tests select several rows by clicking them in turn: these lists add a
// clicked row to the selection.
void click_row(QListWidget& list, int row)
{
    const QRect rect = list.visualItemRect(list.item(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
}

void double_click_row(QListWidget& list, int row)
{
    // The view opens an item only when the press of the double click landed on it too.
    const QRect rect = list.visualItemRect(list.item(row));
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rect.center());
}

class trail_dialog : public test::route_map_test {
protected:
    // Five breadcrumbs a minute apart from 17 December 1998 14:03:22 local.
    void SetUp() override
    {
        route_map_test::SetUp();
        int64_t t = 0;
        ASSERT_TRUE(local_time_to_seconds(1998, 12, 17, 14, 3, 22, t));
        for (int i = 0; i < 5; ++i)
            append_breadcrumb(doc->trail, std::make_unique<breadcrumb>(t + 60 * i, 41414938 + i, -81861397));
    }
    // As a member it is set before SetUp runs, so the local time there is converted in this zone,
    // and the rows show the same clock time on any machine.
    test::zone_guard zone{"EST5EDT"};
};

TEST_F(trail_dialog, rows_count_line_and_deletes)
{
    struct step {
        const char* what;
        std::vector<int> clicked_rows;
        const char* button;  // "Delete" or "Delete All"
        std::vector<bool> answers;
        // Indexes into the rows read before the click, not into the shortened list: deleting rows
        // 0 and 2 of five leaves 1, 3 and 4.
        std::vector<int> left;  // former rows (0-based) that stay
    };
    // The last step selects one row and still expects an empty list, since Delete All goes by the
    // answer and not by the selection.
    const step steps[] = {
        {"rows 1 and 3 deleted", {0, 2}, "Delete", {}, {1, 3, 4}},
        {"Delete with nothing selected", {}, "Delete", {}, {0, 1, 2, 3, 4}},
        {"Delete All answered No", {}, "Delete All", {false}, {0, 1, 2, 3, 4}},
        {"Delete All answered Yes", {1}, "Delete All", {true}, {}},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        dialog_trail dialog(nullptr, doc->trail, ui);
        dialog.show();
        const std::vector<std::string> before = rows_of(*dialog.list());
        ASSERT_EQ(before.size(), 5u);
        EXPECT_EQ(before[0], "17:12:1998 14:03:22 41414938 -81861397");
        // Four minutes and four units of latitude after the first: 14:03:22 becomes 14:07:22 and
        // 41414938 becomes 41414942.
        EXPECT_EQ(before[4], "17:12:1998 14:07:22 41414942 -81861397");
        EXPECT_EQ(dialog.count_label()->text().toStdString(), "5 points");
        for (int row : s.clicked_rows)
            click_row(*dialog.list(), row);
        // Only the Delete All steps script an answer; the list is replaced each time so that none
        // is carried over from the step before.
        ui.yes_no_answers.assign(s.answers.begin(), s.answers.end());
        ui.questions.clear();
        QPushButton* button = std::string(s.button) == "Delete" ? dialog.delete_button() : dialog.delete_all_button();
        QTest::mouseClick(button, Qt::LeftButton);

        std::vector<std::string> expected;
        for (int row : s.left)
            expected.push_back(before[size_t(row)]);
        EXPECT_EQ(rows_of(*dialog.list()), expected);
        EXPECT_EQ(dialog.count_label()->text().toStdString(), format_text("%d points", int(s.left.size())));
        EXPECT_EQ(doc->trail.count(), int(s.left.size()));
        if (!s.answers.empty()) {
            EXPECT_EQ(ui.questions, std::vector<std::string>{"Remove all points?"});
        }
        // Back to five for the next step.
        doc->trail.clear();
        // Builds a new document with five breadcrumbs again. The set-up also checks that ui holds
        // no messages, so a step that put one up fails here.
        SetUp();
    }
}

class waypoint_dialog : public test::route_map_test {
protected:
    // Three waypoints a block apart going north, then one back at the start.
    void SetUp() override
    {
        route_map_test::SetUp();
        add_waypoint_at(test::corner(0, 0), "Home");
        add_waypoint_at(test::corner(0, 1));
        add_waypoint_at(test::corner(0, 2), "Park");
        // Back at the start, two blocks from the third point, so the last distance differs from
        // the others and the total is more than the distance from the start.
        add_waypoint_at(test::corner(0, 0));
    }
};

TEST_F(waypoint_dialog, rows_with_distances_and_running_totals)
{
    dialog_waypoints dialog(nullptr, doc->waypoints, ui);
    dialog.show();
    // The first row has no distance. A block north is 0.01 degrees of latitude, about 0.69 miles,
    // shown as 0.7; the way back is two blocks, 1.4, and the total 0.7 + 0.7 + 1.4 = 2.8. Without
    // a comment its place stays empty between the blanks.
    EXPECT_EQ(rows_of(*dialog.list()), (std::vector<std::string>{
                                           "1 38900000 -77000000 Home",
                                           "2 38910000 -77000000    0.7 miles 0.7 total",
                                           "3 38920000 -77000000 Park   0.7 miles 1.4 total",
                                           "4 38900000 -77000000    1.4 miles 2.8 total",
                                       }));
    EXPECT_EQ(dialog.count_label()->text().toStdString(), "4 points");
}

TEST_F(waypoint_dialog, buttons_change_the_comments_and_the_list)
{
    struct step {
        const char* what;
        std::vector<int> clicked_rows;
        const char* button;  // "Edit Comment", "Delete", "Delete All" or "double click" on the last row clicked
        std::vector<std::string> values;  // typed into the prompts in turn; "" is Cancel
        // Can be less than the rows clicked: with three rows selected and Cancel at the second
        // prompt, the third is not asked about and keeps "Park".
        int prompts;                      // "Waypoint Comment" questions asked
        std::vector<std::string> comments;  // of the document's waypoints afterwards
    };
    const step steps[] = {
        {"Edit Comment on two rows asks twice", {0, 2}, "Edit Comment", {"Start", "Top"}, 2,
         {"Start", "", "Top", ""}},
        {"Cancel at the second prompt keeps the first answer", {0, 1, 2}, "Edit Comment", {"Start", ""}, 2,
         {"Start", "", "Park", ""}},
        {"a double click edits its own row", {1}, "double click", {"Corner"}, 1, {"Home", "Corner", "Park", ""}},
        {"Delete of rows 2 and 4", {1, 3}, "Delete", {}, 0, {"Home", "Park"}},
        {"Delete with nothing selected", {}, "Delete", {}, 0, {"Home", "", "Park", ""}},
        {"Delete All", {}, "Delete All", {}, 0, {}},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        dialog_waypoints dialog(nullptr, doc->waypoints, ui);
        dialog.show();
        EXPECT_FALSE(dialog.edit_comment_button()->isEnabled());  // nothing selected yet
        ui.questions.clear();
        ui.values.clear();
        ui.value_answers.clear();
        for (const std::string& v : s.values) {
            // An answer goes in for every value, but a text only for those not cancelled:
            // {"Start", ""} becomes the answers true, false and the single text "Start".
            ui.value_answers.push_back(!v.empty());
            if (!v.empty())
                ui.values.push_back(v);
        }
        const std::string button = s.button;
        if (button == "double click") {
            // No row is clicked beforehand, so the double click alone has to pick the row it
            // edits.
            double_click_row(*dialog.list(), s.clicked_rows.back());
        } else {
            for (int row : s.clicked_rows)
                click_row(*dialog.list(), row);
            EXPECT_EQ(dialog.edit_comment_button()->isEnabled(), !s.clicked_rows.empty());
        }
        if (button == "Edit Comment") {
            QTest::mouseClick(dialog.edit_comment_button(), Qt::LeftButton);
        } else if (button == "Delete") {
            QTest::mouseClick(dialog.delete_button(), Qt::LeftButton);
        } else if (button == "Delete All") {
            QTest::mouseClick(dialog.delete_all_button(), Qt::LeftButton);
        }
        int prompts = 0;
        for (const std::string& q : ui.questions)
            prompts += q == "Waypoint Comment";
        EXPECT_EQ(prompts, s.prompts);
        std::vector<std::string> comments;
        // Read from the document and not from the list, so an edit that only changed the row on
        // screen would fail.
        for (const waypoint& w : doc->waypoints)
            comments.push_back(w.comment);
        EXPECT_EQ(comments, s.comments);
        EXPECT_EQ(dialog.count_label()->text().toStdString(), format_text("%d points", int(s.comments.size())));
        EXPECT_EQ(dialog.list()->count(), int(s.comments.size()));
        doc->waypoints.clear();
        // Fills a new document with the four waypoints, so the steps do not depend on their order.
        SetUp();
    }
}

}  // namespace
}  // namespace quill
