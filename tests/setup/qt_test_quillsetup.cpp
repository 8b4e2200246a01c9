// The installer against a pilot folder made by quillsync, as a user runs
// it: the dialog's checks, Go, the files it copies and the flag it sets,
// then a sync that installs the handheld application and runs the conduit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "support/modal_answers.h"
#include "support/program_run.h"
#include "desk/widgets/dialog_errors.h"
#include "platform/pilot_discovery.h"
#include "platform/qt/qsettings_store.h"
#include "setup/app_quillsetup.h"
#include "setup/dialog_installer.h"

#if defined(QUILL_CONDUIT_LIBRARY) && defined(QUILL_SYNC_PROGRAM)

namespace quill::test {
namespace {

namespace fs = std::filesystem;

// The content is arbitrary: it is compared byte for byte after the installer and the sync have
// copied it.
const std::string prc_bytes = "Quillmap handheld application for the test";

// Joins two programs through one settings folder: quillsync runs as a child process and makes the
// pilot folder, while the installer's dialog runs inside the test. A test calls init_pilot, may
// damage something, then open_installer and press; what the dialogs on the way said is kept in the
// members.
class quillsetup_test : public ::testing::Test {
public:
    void SetUp() override
    {
        // Sends the settings of this process to the folder that quillsync is also given, so each
        // sees what the other wrote, and the user's real settings stay out of it. It has to come
        // before the first settings object is made, since existing ones keep their path.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(config()));
        // Ends with a slash because file names are appended to it directly.
        source = dir.dir() + "source/";
        fs::create_directories(source);
        // The real library, not a dummy, since a later sync has to load and run it.
        fs::copy_file(QUILL_CONDUIT_LIBRARY, source + conduit_file_name);
        write_file_bytes(source + prc_file_name, prc_bytes);
        // Just the path; init_pilot has quillsync make the folder.
        pilot = dir.file("pilot");
        // The checks enter the pilot folder, which the tests remove; an
        // earlier test may have left the process in a folder that is gone.
        std::error_code error;
        cwd = fs::current_path(error);
        if (error)
            cwd = fs::temp_directory_path();
    }
    void TearDown() override
    {
        std::error_code error;
        // Leaves the temporary folder before the members, and with them dir, are destroyed. The
        // form with an error code does not throw when the old folder is gone.
        fs::current_path(cwd, error);
    }

    std::string config() const { return dir.file("config"); }
    // Runs quillsync with the test's settings folder; the exit status, with
    // what it printed in `output`.
    int quillsync(const std::string& arguments)
    {
        const program_run run = run_program(QUILL_SYNC_PROGRAM, arguments, config(), dir);
        output = run.out + run.err;
        return run.status;
    }
    // A failed ASSERT returns from this helper, not from the test that called it. The name and
    // number given here come back in the dialog's labels and in the path of Ann's folder.
    void init_pilot() { ASSERT_EQ(quillsync("init --pilot-dir '" + pilot + "' --user Ann --user-number 3"), 0) << output; }
    // Reads the file itself rather than asking a settings object, so it shows what another process
    // would find on disk.
    std::string pilot_conf() const { return read_file_bytes(config() + "/U.S. Robotics/Pilot Desktop.conf"); }
    // A text search, so a key that was removed and one with another value both count as not set.
    bool flag_set() const { return pilot_conf().find("Install3=1") != std::string::npos; }

    // The installer's dialog after its checks; an errors dialog on the way is
    // answered and kept.
    std::unique_ptr<dialog_installer> open_installer(const install_flag_writer& writer = write_install_flag)
    {
        // The dialog is given references to these two objects. As members they outlive the dialog,
        // which belongs to the calling test.
        state = std::make_unique<installer_state>();
        state->source_dir = source;
        pilot_settings = std::make_unique<qsettings_store>("U.S. Robotics", "Pilot Desktop");
        auto dialog = std::make_unique<dialog_installer>(*state, *pilot_settings, writer);
        // An errors dialog is modal and would hold up initialise until somebody closed it, so its
        // answer must be waiting beforehand.
        keep_errors();
        dialog->initialise();
        dialog->show();
        return dialog;
    }
    void keep_errors()
    {
        // Emptied first, so an empty title afterwards means that no errors dialog came up.
        errors_title.clear();
        errors_text.clear();
        answers.next<dialog_errors>([this](dialog_errors* d) {
            errors_title = d->windowTitle().toStdString();
            errors_text = d->text_box()->toPlainText().toStdString();
            errors_button = d->accept_button()->text().toStdString();
            errors_cancel_shown = d->cancel_button()->isVisible();
            d->accept();
        });
    }
    // Presses the dialog's button; a message box on the way is kept and closed.
    void press(dialog_installer& dialog)
    {
        message.clear();
        // Both answers are prepared before the click, because a modal dialog runs inside it.
        // Whichever kind does not appear leaves its text empty, which is how the tests tell
        // success from failure.
        keep_errors();
        answers.next<QMessageBox>([this](QMessageBox* box) {
            message = box->text().toStdString();
            box->accept();
        });
        QTest::mouseClick(dialog.go_button(), Qt::LeftButton);
    }
    std::string text(const dialog_installer& dialog, int id) const
    {
        return dialog.static_text(id)->text().toStdString();
    }

    temp_dir dir;
    std::string source, pilot, output;
    fs::path cwd;
    std::unique_ptr<installer_state> state;
    std::unique_ptr<qsettings_store> pilot_settings;
    std::string errors_title, errors_text, errors_button, message;
    // Starts as true so that the first false must come from an errors dialog that was really seen.
    bool errors_cancel_shown = true;
    // Declared last and so destroyed first: the stored answers write into the members above
    // through this.
    modal_answers answers;
};

TEST_F(quillsetup_test, installs_for_the_active_user_and_the_next_sync_takes_the_application)
{
    init_pilot();
    // Removed so that finding the folder after Go proves that the installer made it.
    fs::remove_all(pilot + "/Ann/qm");
    auto dialog = open_installer();
    EXPECT_EQ(dialog->windowTitle(), "VAZ Avizirezu");
    EXPECT_EQ(errors_title, "");
    EXPECT_EQ(text(*dialog, 1000), pilot);
    EXPECT_EQ(text(*dialog, 1006), "User Number: 3");
    EXPECT_EQ(text(*dialog, 1005), "Ann");
    EXPECT_EQ(text(*dialog, 1003), pilot + "/Ann/qm");
    EXPECT_EQ(text(*dialog, 1004), "Click Go to install Quillmap.prc and libQuillCond.so from directory " + source + ".");
    EXPECT_EQ(dialog->go_button()->text(), "Go");
    // Nothing changes before Go.
    EXPECT_FALSE(fs::exists(pilot + "/libQuillCond.so"));

    press(*dialog);
    EXPECT_EQ(message, "Install ok.  You will need to restart hotsynch.exe before your next hotsync.");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Compared with the library as built, not with the copy in the source folder.
    EXPECT_EQ(read_file_bytes(pilot + "/libQuillCond.so"), read_file_bytes(QUILL_CONDUIT_LIBRARY));
    EXPECT_TRUE(fs::is_directory(pilot + "/Ann/qm"));
    EXPECT_EQ(read_file_bytes(pilot + "/Ann/Install/Quillmap.prc"), prc_bytes);
    EXPECT_TRUE(flag_set()) << pilot_conf();
    // No file with ".part" in its name may be left in the pilot folder, neither for the conduit
    // nor for the application.
    for (const auto& entry : fs::recursive_directory_iterator(pilot))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();

    // The sync puts the application onto the handheld and runs the conduit
    // the installer put in place (a damaged one there is what it loads).
    const std::string installed = read_file_bytes(pilot + "/libQuillCond.so");
    write_file_bytes(pilot + "/libQuillCond.so", "not a library");
    // The sync fails on the damaged conduit, yet reports the application as installed: that step
    // does not depend on the conduit loading.
    EXPECT_EQ(quillsync("sync"), 1);
    EXPECT_NE(output.find("Install: installed Quillmap.prc"), std::string::npos) << output;
    EXPECT_NE(output.find("cannot load the conduit"), std::string::npos) << output;
    write_file_bytes(pilot + "/libQuillCond.so", installed);
    ASSERT_EQ(quillsync("sync"), 0) << output;
    EXPECT_NE(output.find("Quillmap Conduit Open & Registered"), std::string::npos) << output;
    EXPECT_EQ(read_file_bytes(pilot + "/Ann/handheld/Quillmap.prc"), prc_bytes);
    // The flag was set after Go, so the syncs must have cleared it.
    EXPECT_FALSE(flag_set());
}

TEST_F(quillsetup_test, a_desktop_folder_or_user_it_cannot_find_is_shown_and_the_button_only_closes)
{
    // The table is built before there is a pilot folder; it needs just the path. Each prepare
    // makes a sound folder and then breaks one thing. The message of a row is the expected errors
    // text, while the plain message further down is the fixture's last message box.
    const struct {
        const char* what;
        std::function<void(quillsetup_test&)> prepare;
        std::string message;
    } rows[] = {
        {"no desktop folder",
         [](quillsetup_test& t) {
             // The settings still name the folder after it has been removed.
             t.init_pilot();
             fs::remove_all(t.pilot);
         },
         "Unable to find pilot directory: " + pilot + "\n"},
        {"no users.dat", [](quillsetup_test& t) {
             t.init_pilot();
             fs::remove(t.pilot + "/users.dat");
         },
         "Unable to find USERS.DAT in pilot directory: " + pilot + "\n"},
        {"a user name that is no folder name",
         [](quillsetup_test& t) {
             t.init_pilot();
             // Joined to the pilot folder, this name would lead out of it to a neighbouring Ann,
             // so it must be refused even though the user is active.
             const users_dat_entry user{"x", "../Ann", true};
             write_file_bytes(t.pilot + "/users.dat", build_users_dat(&user, 1, 3));
         },
         "User name in USERS.DAT is not a single folder name: \"../Ann\"\n"},
        {"two users, none active",
         [](quillsetup_test& t) {
             t.init_pilot();
             // Neither entry is marked active, and the installer must not pick one by itself.
             const users_dat_entry users[] = {{"a", "Ann", false}, {"b", "Bob", false}};
             write_file_bytes(t.pilot + "/users.dat", build_users_dat(users, 2, 3));
         },
         "No active users found in " + pilot + "/users.dat.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.prepare(*this);
        auto dialog = open_installer();
        EXPECT_EQ(errors_title, "Install Errors");
        // The match is exact, so a single problem is reported: without the pilot folder USERS.DAT
        // is missing too, but the text speaks of the folder alone.
        EXPECT_EQ(errors_text, row.message);
        EXPECT_EQ(errors_button, "Ok");
        EXPECT_FALSE(errors_cancel_shown);
        EXPECT_EQ(text(*dialog, 1004), "Errors found.");
        press(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        // No success box appeared, and the next lines check that neither the conduit nor the flag
        // was touched.
        EXPECT_EQ(message, "");
        EXPECT_FALSE(fs::exists(pilot + "/libQuillCond.so"));
        EXPECT_FALSE(flag_set());
        // Lets the next row start with a fresh folder instead of inheriting this row's damage.
        fs::remove_all(pilot);
    }
}

TEST_F(quillsetup_test, a_step_that_fails_stops_the_rest_and_leaves_no_part_of_a_file)
{
    const std::string conduit_target = pilot + "/libQuillCond.so";
    // The rows follow the order of the steps: conduit, qm folder, application, flag. What was done
    // before the failing step stays, so a missing user folder gives true, false, false, and a
    // failing flag gives three times true. A directory with something in it blocks the conduit's
    // place in the second row, as a file cannot replace it.
    const struct {
        const char* what;
        std::function<void(quillsetup_test&)> prepare;
        bool flag_writes = true;
        std::string message;
        bool conduit_copied, qm_made, prc_copied;
    } rows[] = {
        {"no conduit beside the installer", [](quillsetup_test& t) { fs::remove(t.source + conduit_file_name); },
         true, "Unable to copy file " + source + "libQuillCond.so to location " + pilot + ".\n", false, false, false},
        {"a conduit target that cannot be replaced",
         [conduit_target](quillsetup_test&) { fs::create_directories(conduit_target + "/in the way"); }, true,
         "Unable to copy file " + source + "libQuillCond.so to location " + pilot + ".\n", false, false, false},
        {"no user folder", [](quillsetup_test& t) { fs::remove_all(t.pilot + "/Ann"); }, true,
         "Unable to create directory: " + pilot + "/Ann/qm/\n", true, false, false},
        {"no Install folder", [](quillsetup_test& t) { fs::remove_all(t.pilot + "/Ann/Install"); }, true,
         "Unable to copy file " + source + "Quillmap.prc to location " + pilot + "/Ann/Install.\n", true, true, false},
        {"no handheld application beside the installer",
         [](quillsetup_test& t) { fs::remove(t.source + prc_file_name); }, true,
         "Unable to copy file " + source + "Quillmap.prc to location " + pilot + "/Ann/Install.\n" +
             "The handheld application Quillmap.prc is not beside the installer in " + source +
             "; the conduit is installed, copy Quillmap.prc into the Install folder by hand.\n",
         true, true, false},
        {"settings that cannot be written", [](quillsetup_test&) {}, false,
         "Unable to access registry key for hotsync manager.\n", true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        init_pilot();
        fs::remove_all(pilot + "/Ann/qm");
        // Earlier rows delete files from the source folder, so both are written anew before
        // prepare takes its turn.
        write_file_bytes(source + conduit_file_name, read_file_bytes(QUILL_CONDUIT_LIBRARY));
        write_file_bytes(source + prc_file_name, prc_bytes);
        row.prepare(*this);
        const bool writes = row.flag_writes;
        // With writes false the real writer is not called at all, so the failure is reported while
        // the settings stay unchanged.
        auto dialog = open_installer([writes](const std::string& key) { return writes && write_install_flag(key); });
        // The checks at the start pass in each row, even with a file missing from the source
        // folder; the failure has to come from pressing Go.
        ASSERT_EQ(dialog->go_button()->text(), "Go");
        press(*dialog);
        EXPECT_EQ(errors_title, "Install Errors");
        EXPECT_EQ(errors_text, row.message);
        EXPECT_EQ(message, "");
        // After a failure the dialog stays open, unlike after a success, and its button changes
        // from Go to Continue.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(text(*dialog, 1004), "Please check that the PalmPilot sync software is installed.");
        EXPECT_EQ(dialog->go_button()->text(), "Continue");
        // Asks for a regular file, because in the row with the blocked target a directory of that
        // name exists.
        EXPECT_EQ(fs::is_regular_file(conduit_target), row.conduit_copied);
        EXPECT_EQ(fs::is_directory(pilot + "/Ann/qm"), row.qm_made);
        EXPECT_EQ(fs::exists(pilot + "/Ann/Install/Quillmap.prc"), row.prc_copied);
        // The flag comes last, so a failure at any step leaves it unset.
        EXPECT_FALSE(flag_set());
        // Walking a folder that does not exist would throw.
        if (fs::exists(pilot))
            for (const auto& entry : fs::recursive_directory_iterator(pilot))
                EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
        // Continue closes, without a second attempt.
        errors_title.clear();
        // A second attempt would meet the same obstacle and bring the errors dialog back, so an
        // empty title shows that the button just closed.
        press(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(errors_title, "");
        fs::remove_all(pilot);
    }
}

}  // namespace
}  // namespace quill::test

#endif
