/*
 * Sends a subset and waypoints out to the exchange folder and reads them back, running the same
 * frame commands as the menus. Settings go into the store first, then a test makes the folder if
 * it wants one, calls start() and queues an answer before each command that opens a dialog.
 * Between export and import the document is emptied, so what is found afterwards must have come
 * from the file.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QAbstractButton>
#include <QMessageBox>

#include "app/app_fixture.h"
#include "desk/app/map_document.h"
#include "mapdata/street_fixture.h"

namespace quill::test {
namespace {

class exchange_test : public app_test {
protected:
    void SetUp() override
    {
        app_test::SetUp();
        store.set_text("Settings", "PilotDir", dir.dir() + "pilot/");
        store.set_text("Settings", "PilotName", "Ann");
        // The working directory belongs to the whole process. It is kept here and put back in
        // TearDown so that a change made by one test cannot reach the next.
        cwd = QDir::currentPath();
    }
    void TearDown() override
    {
        app_test::TearDown();
        QDir::setCurrent(cwd);
    }
    std::string exchange_dir() const { return dir.dir() + "pilot/Ann/qm/"; }
    void make_exchange_dir() { std::filesystem::create_directories(exchange_dir()); }
    // The next file dialog takes name in the folder it shows.
    void answer_file_dialog(const std::string& name, std::string* shown_dir = nullptr)
    {
        // name is captured by value because the lambda runs after this function has returned.
        // shown_dir is a plain pointer, so its string must live until the dialog has closed.
        when_modal<QFileDialog>([name, shown_dir](QFileDialog* d) {
            if (shown_dir)
                *shown_dir = QDir(d->directory()).canonicalPath().toStdString();
            // The name is joined to the folder the dialog shows, so the file lands in the exchange
            // folder only if the dialog opened there.
            d->selectFile(d->directory().filePath(QString::fromStdString(name)));
            static_cast<QDialog*>(d)->accept();
        });
    }
    doc_quilldesk& doc() { return app->documents().front()->doc(); }

    QString cwd;
};

TEST_F(exchange_test, subset_goes_to_the_exchange_folder_and_comes_back)
{
    make_exchange_dir();
    start();
    doc().add_to_selection(make_street(11, 1, 76225041, "Pennsylvania Ave NW",
                                       {{-77056699, 38904711}, {-77057099, 38904811}}),
                           4);
    std::string shown;
    answer_file_dialog("Place.dat", &shown);
    ASSERT_TRUE(frame().run(cmd_export_subset));
    // Both sides are made canonical, otherwise a symbolic link in the temporary path would make
    // equal folders differ.
    EXPECT_EQ(shown, QDir(QString::fromStdString(exchange_dir())).canonicalPath().toStdString());
    const std::string bytes = read_file_bytes(exchange_dir() + "Place.dat");
    // The 16 characters end in the street's 76225041, padded on the left to ten columns.
    EXPECT_EQ(bytes.substr(0, 16), "040002  76225041");

    doc().clear_selection();
    EXPECT_FALSE(frame().router().state_of(cmd_export_subset).enabled);
    answer_file_dialog("Place.dat");
    ASSERT_TRUE(frame().run(cmd_import_subset));
    EXPECT_EQ(doc().selection_count(), 1);
    EXPECT_TRUE(frame().router().state_of(cmd_export_subset).enabled);
}

TEST_F(exchange_test, waypoints_go_out_and_come_back)
{
    make_exchange_dir();
    start();
    append_waypoint(doc().waypoints, 38889484, -77035278, "Monument");
    answer_file_dialog("waypoint.dat");
    ASSERT_TRUE(frame().run(cmd_export_waypoints));
    // Each coordinate fills ten columns, so 38889484 gets two leading spaces and -77035278 one;
    // the line ends in CR LF.
    EXPECT_EQ(read_file_bytes(exchange_dir() + "waypoint.dat"), "  38889484, -77035278,Monument\r\n");

    frame().run(cmd_clear_waypoints);
    EXPECT_FALSE(frame().router().state_of(cmd_export_waypoints).enabled);
    answer_file_dialog("waypoint.dat");
    ASSERT_TRUE(frame().run(cmd_import_waypoints));
    ASSERT_EQ(doc().waypoints.count(), 1);
    EXPECT_EQ(doc().waypoints.first()->comment, "Monument");
}

TEST_F(exchange_test, missing_exchange_folder_asks_before_exporting)
{
    start();  // no pilot/Ann/qm
    append_waypoint(doc().waypoints, 1, 2);
    std::string question;
    when_modal<QMessageBox>([&](QMessageBox* box) {
        question = box->text().toStdString();
        box->button(QMessageBox::No)->click();
    });
    // run() gives true although the answer is No: it tells that the command was handled, not that
    // a file was written.
    ASSERT_TRUE(frame().run(cmd_export_waypoints));
    EXPECT_EQ(question, "Conduit directory not found - see \"File | Configure\".  Proceed?");
    // Declining leaves the disk alone; not even the top folder of the missing path is made.
    EXPECT_FALSE(std::filesystem::exists(dir.dir() + "pilot"));
}

}  // namespace
}  // namespace quill::test
