// The Configuration sheet as a user works it: opened from the menu, edited
// with the keyboard and mouse, ended with OK or Cancel.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/app_fixture.h"
#include "support/modal_answers.h"
#include "desk/app/float_edit.h"
#include "desk/app/map_document.h"
#include "desk/app/page_appearance.h"
#include "desk/app/page_settings.h"
#include "desk/app/property_sheet_configuration.h"
#include "desk/display/qt/view_quilldesk.h"
#include "desk/routes/breadcrumb.h"
#include "mapdata/street_fixture.h"
#include "platform/install_paths.h"

namespace quill::test {
namespace {

using sheet_action = std::function<void(property_sheet_configuration&)>;

// Adds the handling of the Configuration sheet to app_test. A test stores what it needs, calls
// start(), then hands run_sheet the steps to take while the sheet is open, and checks settings()
// once it has closed. settings() and doc() reach into the running program, so they can be used
// only after start().
class configuration_test : public app_test {
protected:
    void SetUp() override
    {
        // The base goes first because it creates the map folder and points the settings at it. The
        // pilot folder and name are added before start(), which the tests call themselves.
        app_test::SetUp();
        store.set_text("Settings", "PilotDir", dir.dir() + "pilot/");
        store.set_text("Settings", "PilotName", "Ann");
    }
    // Opens the sheet with the menu command, runs action on it, then presses
    // OK (ok) or Cancel.
    void run_sheet(const sheet_action& action, bool ok)
    {
        // The answer is queued before the command runs, since the command opens a modal sheet and
        // returns only after it is closed. The lambda holds copies of action and ok, so it does
        // not depend on run_sheet's arguments.
        answers.next<property_sheet_configuration>([action, ok](property_sheet_configuration* sheet) {
            action(*sheet);
            QTest::mouseClick(sheet->buttons()->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
        // A failed ASSERT leaves just run_sheet; the calling test goes on.
        ASSERT_TRUE(frame().run(cmd_configuration));
    }
    // The next file dialog takes the folder path.
    void answer_folder(const std::string& path)
    {
        // Called from within a sheet's steps, right before the click that opens the file dialog,
        // so this answer runs while the sheet itself is still waiting.
        answers.next<QFileDialog>([path](QFileDialog* d) {
            d->selectFile(QString::fromStdString(path));
            // QFileDialog::accept is protected but QDialog::accept is public. The call is virtual,
            // so through the base pointer the file dialog's own version still runs.
            static_cast<QDialog*>(d)->accept();
        });
    }
    // A click on the box or its text (a stretched button is not hit in its middle).
    static void click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }
    static void retype(QLineEdit* edit, const QString& text)
    {
        // Sends key events rather than calling setText, so the edit reacts as it would to a user.
        // With an empty text the field is left empty.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    quill_settings& settings() { return app->settings(); }

    modal_answers answers;
    // The first open document; the call needs at least one to be open.
    doc_quilldesk& doc() { return app->documents().front()->doc(); }
};

// Stores values that differ from the defaults, then checks that each reaches its control and that
// a plain OK writes them back unchanged.
TEST_F(configuration_test, opens_with_the_stored_settings)
{
    store.set_int("View", "RoadLabels", 0);
    store.set_int("View", "StateBoundaries", 2);
    write_file_bytes(dir.file("States High Detail.binary"), "");
    store.set_text("View", "DisplayCutoff", "1234");
    store.set_int("View", "CrumbLabels", 7);
    store.set_int("View", "CrumbEnds", 1);
    store.set_int("View", "Layer3", 0);
    store.set_text("View", "FontLayer2", "9.25");
    store.set_int("Settings", "PilotMemory", 512);
    start();
    EXPECT_TRUE(frame().router().state_of(cmd_configuration).enabled);
    run_sheet(
        [this](property_sheet_configuration& sheet) {
            EXPECT_EQ(sheet.windowTitle(), "Configuration");
            EXPECT_EQ(sheet.tabs()->count(), 2);
            EXPECT_EQ(sheet.tabs()->tabText(0), "Configuration");
            EXPECT_EQ(sheet.tabs()->tabText(1), "Street Appearance");
            const page_settings& page = *sheet.settings_page();
            EXPECT_FALSE(page.control<QCheckBox>(1005)->isChecked());
            EXPECT_TRUE(page.control<QCheckBox>(1006)->isChecked());
            EXPECT_FALSE(page.control<QRadioButton>(1027)->isChecked());
            // Stored value 2 selects this button although it is disabled, so OK has to read the
            // checked state and not whether the button can be used.
            EXPECT_TRUE(page.control<QRadioButton>(1029)->isChecked());
            EXPECT_FALSE(page.control<QRadioButton>(1029)->isEnabled());
            EXPECT_EQ(page.control<QLineEdit>(1042)->text(), "1234");
            // The stored count still shows, but CrumbEnds is 1, so the field cannot be edited.
            EXPECT_EQ(page.control<QLineEdit>(1030)->text(), "7");
            EXPECT_FALSE(page.control<QLineEdit>(1030)->isEnabled());
            EXPECT_EQ(page.control<QComboBox>(1020)->currentText(), "512K (1000 or Personal)");
            EXPECT_EQ(page.control<QLineEdit>(1021)->text(), "Ann");
            EXPECT_EQ(page.control<QLabel>(1022)->text().toStdString(), dir.dir() + "pilot/");
            // Put together from the pilot folder, the user name and "qm"; it is not a setting of
            // its own.
            EXPECT_EQ(page.control<QLabel>(1023)->text().toStdString(), dir.dir() + "pilot/Ann/qm");
            EXPECT_EQ(page.street_folder_edit()->text().toStdString(), dir.dir());
            const page_appearance& looks = *sheet.appearance_page();
            EXPECT_FALSE(looks.show_box(3)->isChecked());
            EXPECT_TRUE(looks.show_box(4)->isChecked());
            EXPECT_EQ(looks.font_edit(1)->text(), "14.0");
            // 9.25 lies exactly between 9.2 and 9.3 and is exact in binary, so showing one decimal
            // rounds to the even digit.
            EXPECT_EQ(looks.font_edit(2)->text(), "9.2");
        },
        true);
    // OK with nothing changed keeps everything, the disabled detailed
    // boundaries included.
    EXPECT_EQ(settings().state_boundaries, 2);
    EXPECT_EQ(settings().display_cutoff, 1234);
    // The store holds kilobytes, the live setting a budget in bytes that is 65536 less: 512 * 1024
    // - 65536 = 458752.
    EXPECT_EQ(settings().device_memory, 458752);
    EXPECT_FALSE(settings().road_labels);
}

TEST_F(configuration_test, edits_are_stored_on_ok_and_dropped_on_cancel)
{
    start();
    // A copy taken before the edits, to compare with after Cancel.
    const quill_settings before = settings();
    // Used for both runs. The clicks on check boxes flip what they find, so the second run gives
    // the expected values only if Cancel really left the settings as they were.
    const sheet_action edit = [](property_sheet_configuration& sheet) {
        page_settings& page = *sheet.settings_page();
        click(page.control<QCheckBox>(1005));
        click(page.control<QCheckBox>(1033));
        click(page.control<QRadioButton>(1027));
        retype(page.control<QLineEdit>(1042), "2500");
        retype(page.control<QLineEdit>(1030), "3");
        // "Endpoints Only" greys the count at once.
        click(page.control<QCheckBox>(1032));
        EXPECT_FALSE(page.control<QLineEdit>(1030)->isEnabled());
        page.control<QComboBox>(1020)->setCurrentIndex(3);
        // The conduit folder follows every keystroke of the user name.
        QLineEdit* name = page.control<QLineEdit>(1021);
        // The cursor goes to the end first, so that the "e" makes "Anne" out of "Ann".
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, "e");
        EXPECT_TRUE(page.control<QLabel>(1023)->text().endsWith("/Anne/qm"));
        page_appearance& looks = *sheet.appearance_page();
        click(looks.show_box(6));
        retype(looks.font_edit(1), "20.5");
    };

    run_sheet(edit, false);
    EXPECT_EQ(settings().pilot_name, "Anne");  // taken as typed, Cancel or not
    EXPECT_EQ(settings().road_labels, before.road_labels);
    EXPECT_EQ(settings().display_cutoff, before.display_cutoff);
    EXPECT_EQ(settings().device_memory, before.device_memory);
    // The pages count layers from 1 and the settings arrays from 0: show_box(6) belongs to
    // layer_on[5], and font_edit(1) to font_size[0].
    EXPECT_EQ(settings().layer_on[5], before.layer_on[5]);
    EXPECT_EQ(settings().font_size[0], before.font_size[0]);

    // Cancel kept "Anne", so without this reset the second run would type the name on to "Annee".
    settings().pilot_name = "Ann";
    run_sheet(edit, true);
    EXPECT_EQ(settings().pilot_name, "Anne");
    EXPECT_FALSE(settings().road_labels);
    EXPECT_TRUE(settings().connected_waypoints);
    EXPECT_EQ(settings().state_boundaries, 0);
    EXPECT_EQ(settings().display_cutoff, 2500);
    EXPECT_EQ(settings().crumb_label_every, 3);
    EXPECT_TRUE(settings().crumb_ends_only);
    // Index 3 is the 2048K entry: 2048 * 1024 - 65536 = 2031616.
    EXPECT_EQ(settings().device_memory, 2031616);
    EXPECT_FALSE(settings().layer_on[5]);
    EXPECT_FLOAT_EQ(settings().font_size[0], 20.5f);
    // Written at exit as any setting.
    app->exit_instance();
    // The way back at exit: (2031616 + 65536) / 1024 = 2048.
    EXPECT_EQ(store.get_int("Settings", "PilotMemory", 0), 2048);
    EXPECT_EQ(store.get_text("View", "DisplayCutoff", ""), "2500");
}

TEST_F(configuration_test, the_memory_list_maps_to_the_four_budgets)
{
    start();
    // Each is a memory size less 65536 bytes, for 256K, 512K, 1024K and 2048K in list order; for
    // instance 256 * 1024 - 65536 = 196608.
    const int32_t budgets[] = {196608, 458752, 983040, 2031616};
    for (int i = 0; i < 4; ++i) {
        run_sheet([i](property_sheet_configuration& sheet) {
            sheet.settings_page()->control<QComboBox>(1020)->setCurrentIndex(i);
        }, true);
        EXPECT_EQ(settings().device_memory, budgets[i]) << i;
    }
    // A budget of none of the four selects nothing and stays.
    settings().device_memory = 12345;
    // A combo box with nothing selected has index -1. OK must then leave the budget alone instead
    // of using -1 to look one up.
    run_sheet([](property_sheet_configuration& sheet) {
        EXPECT_EQ(sheet.settings_page()->control<QComboBox>(1020)->currentIndex(), -1);
    }, true);
    EXPECT_EQ(settings().device_memory, 12345);
}

TEST_F(configuration_test, numbers_it_cannot_take_as_they_stand_are_stored_safely_and_draw)
{
    start();
    // Text without a leading number keeps the old integer but makes a font size 0. Integers out of
    // range stop at the int32_t limits and font sizes at 1000 either way. Blanks before a number
    // and text after it are ignored, so "  12 streets" gives 12.
    const struct {
        const char* cutoff;
        const char* every;
        const char* font;
        int32_t stored_cutoff;  // from 4000
        int32_t stored_every;   // from 5
        float stored_font;
    } rows[] = {
        {"abc", "x", "abc", 4000, 5, 0.0f},
        {"-5", "0", "", -5, 0, 0.0f},
        {"99999999999", "-99999999999", "1e400", INT32_MAX, INT32_MIN, 1000.0f},
        {"  12 streets", "2", "-1e400", 12, 2, -1000.0f},
    };
    // A trail and a named street of every layer in view, so that every
    // label path draws with the stored numbers.
    for (int k = first_layer; k <= last_layer; ++k)
        append_copy(doc().layers[k - 1], make_street(19, 169, k, "Lincoln Way",
                                                     {{-93650000, 42030000}, {-93640000, 42030000}}));
    // The second row draws this trail with a label count of 0, so the drawing must not divide by
    // the count as it stands.
    for (int i = 0; i < 5; ++i)
        append_breadcrumb(doc().trail, std::make_unique<breadcrumb>(900000000 + i, 42030000 + i * 1000, -93650000));
    for (const auto& row : rows) {
        // Set anew for each row, so that "abc" and "x" are seen to keep 4000 and 5 and not what
        // the row before left.
        settings().display_cutoff = 4000;
        settings().crumb_label_every = 5;
        run_sheet([&row](property_sheet_configuration& sheet) {
            page_settings& page = *sheet.settings_page();
            retype(page.control<QLineEdit>(1042), row.cutoff);
            retype(page.control<QLineEdit>(1030), row.every);
            retype(sheet.appearance_page()->font_edit(4), row.font);
        }, true);
        EXPECT_EQ(settings().display_cutoff, row.stored_cutoff) << row.cutoff;
        EXPECT_EQ(settings().crumb_label_every, row.stored_every) << row.every;
        EXPECT_FLOAT_EQ(settings().font_size[3], row.stored_font) << row.font;
        view_quilldesk* view = app->documents().front()->map_view();
        ASSERT_NE(view, nullptr);
        // grab() paints the view at once into a pixmap, so drawing with the row's numbers happens
        // inside the test and not at some later repaint.
        EXPECT_FALSE(view->grab().isNull());
    }
}

TEST_F(configuration_test, browse_answers_are_taken)
{
    // The folder has to exist for the file dialog to accept it as an answer.
    std::filesystem::create_directories(dir.dir() + "palm");
    start();
    // The pilot folder is the user's at once, kept even when cancelled.
    run_sheet([this](property_sheet_configuration& sheet) {
        page_settings& page = *sheet.settings_page();
        // Queued before the click, which does not return until the file dialog has closed.
        answer_folder(dir.dir() + "palm");
        QTest::mouseClick(page.control<QPushButton>(3), Qt::LeftButton);
        // The label shows the folder with a slash at its end, which the answer did not have; the
        // paths built from it rely on that slash.
        EXPECT_EQ(page.control<QLabel>(1022)->text().toStdString(), dir.dir() + "palm/");
        EXPECT_EQ(page.control<QLabel>(1023)->text().toStdString(), dir.dir() + "palm/Ann/qm");
        answer_folder(dir.dir() + "palm");
        QTest::mouseClick(static_cast<QPushButton*>(page.street_folder_browse()), Qt::LeftButton);
        EXPECT_EQ(page.street_folder_edit()->text().toStdString(), dir.dir() + "palm/");
    }, false);
    EXPECT_EQ(settings().pilot_dir, dir.dir() + "palm/");
    EXPECT_EQ(settings().tiger_dir, dir.dir());  // the map folder only on OK
    // Follows from the new pilot folder and the unchanged name "Ann", so it changes as soon as the
    // folder does.
    EXPECT_EQ(settings().trail_dir(), dir.dir() + "palm/Ann/qm");
}

TEST_F(configuration_test, the_map_folders_chosen_are_where_the_next_view_loads_from)
{
    const std::string bundled = bundled_map_dir();
    if (!std::filesystem::exists(bundled + "County.index"))
        GTEST_SKIP() << "no bundled map at " << bundled;
    // Comes after the check that the file exists, because this form of file_size throws for a
    // missing file.
    if (std::filesystem::file_size(bundled + "County.index") == 0)
        GTEST_SKIP() << "the bundled map has no streets (no TIGER/Line county beside the checkout)";
    // The fixture stores 0 here; with 1 the outlines are expected to load, which the checks after
    // OK depend on.
    store.set_int("View", "StateBoundaries", 1);
    start();
    // The starting point is the fixture's empty map, so whatever is found after OK must come from
    // the newly chosen folders.
    ASSERT_TRUE(doc().counties.empty());
    ASSERT_TRUE(doc().state_outlines.empty());
    // Empty folders are the bundled map.
    run_sheet([](property_sheet_configuration& sheet) {
        sheet.settings_page()->street_folder_edit()->clear();
        sheet.settings_page()->map_folder_edit()->clear();
    }, true);
    // The empty field is stored as the full bundled path, not as an empty text.
    EXPECT_EQ(settings().tiger_dir, bundled);
    EXPECT_EQ(settings().data_dir, bundled);
    EXPECT_FALSE(doc().counties.empty());
    EXPECT_FALSE(doc().state_outlines.empty());

    // And back to the test's empty map, chosen with Browse.
    run_sheet([this](property_sheet_configuration& sheet) {
        page_settings& page = *sheet.settings_page();
        // The reverse when the sheet opens again: the setting holds the bundled path, but the
        // field shows it as empty.
        EXPECT_EQ(page.street_folder_edit()->text(), "");
        // One answer for each Browse click, queued just before it, so that each file dialog gets
        // its own.
        answer_folder(dir.path().string());
        QTest::mouseClick(static_cast<QPushButton*>(page.street_folder_browse()), Qt::LeftButton);
        answer_folder(dir.path().string());
        QTest::mouseClick(static_cast<QPushButton*>(page.map_folder_browse()), Qt::LeftButton);
    }, true);
    EXPECT_EQ(settings().data_dir, dir.dir());
    // OK has to drop the streets and outlines loaded before, not just add those of the new folder,
    // which has none.
    EXPECT_TRUE(doc().counties.empty());
    EXPECT_TRUE(doc().state_outlines.empty());
}

}  // namespace
}  // namespace quill::test
