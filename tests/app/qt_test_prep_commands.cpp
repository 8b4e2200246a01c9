// The map preparation commands of the maintenance menu, run in the program
// as a user runs them: from the map's context menu, with the file dialog,
// the progress windows and the report dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/app_fixture.h"
#include "support/modal_answers.h"
#include "support/program_run.h"
#include "desk/widgets/dialog_errors.h"
#include "desk/widgets/dialog_progress.h"
#include "desk/app/map_document.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/mapdata/street_layers.h"
#include "document/doc_fixture.h"
#include "prep/generated_county.h"

namespace quill::test {
namespace {

namespace fs = std::filesystem;

// Runs the map preparation commands through the program's main frame and judges them by the files
// left in the data directory, the report text and the open document. Each test lays out its input
// files, starts the program, queues answers for the dialogs it expects, and then runs the command.
// The queueing has to come first, because the command returns after its dialogs have been
// answered. The callbacks copy titles and texts into the fixture, where the assertions read them
// afterwards.
class prep_test : public app_test {
protected:
    void SetUp() override
    {
        app_test::SetUp();
        // The working directory belongs to the whole process, so a change made during one test
        // would carry over into the next.
        cwd = QDir::currentPath();
    }
    void TearDown() override
    {
        // The base class is torn down first, so a directory change made during that is undone as
        // well.
        app_test::TearDown();
        QDir::setCurrent(cwd);
    }
    void start_maintenance()
    {
        app = std::make_unique<app_quilldesk>(store, pilot);
        app->set_maintenance_menu(true);
        ASSERT_TRUE(app->init_instance({}));
    }
    // The next file dialog takes the file at path.
    void answer_file_dialog(const std::string& path)
    {
        // The path is captured by value because the callback runs later, when the dialog appears
        // and this helper has long returned.
        answers.next<QFileDialog>([path](QFileDialog* d) {
            d->selectFile(QString::fromStdString(path));
            // QFileDialog declares accept() protected. The call through QDialog is allowed and,
            // being virtual, still runs the file dialog's own version.
            static_cast<QDialog*>(d)->accept();
        });
    }
    // The next report dialog: its title and text are kept, then it is accepted.
    void keep_report()
    {
        answers.next<dialog_errors>([this](dialog_errors* d) {
            report_title = d->windowTitle().toStdString();
            report_text = d->text_box()->toPlainText().toStdString();
            d->accept();
        });
    }
    // The next n message boxes are accepted; their texts are kept.
    void accept_messages(int n)
    {
        if (n == 0)
            return;
        // Each answered box queues the answer for the next. With n = 2 the first box queues n = 1,
        // and the second calls with 0, which ends the chain. An answer queued right after this
        // call, such as keep_report(), therefore comes ahead of the second box's.
        answers.next<QMessageBox>([this, n](QMessageBox* box) {
            messages.push_back(box->text().toStdString());
            box->accept();
            accept_messages(n - 1);
        });
    }
    doc_quilldesk& doc() { return app->documents().front()->doc(); }

    QString cwd;
    std::vector<std::string> messages;
    modal_answers answers;
    std::string report_title, report_text;
};

TEST_F(prep_test, the_context_menu_is_the_maintenance_menu_only_when_asked_for)
{
    // The rows share one store and nothing removes the setting again, so the two rows without it
    // must stay ahead of the rows that write 0 and 1.
    const struct {
        bool option;   // --maintenance
        int setting;   // "Maintenance", -1 for none
        bool maintenance;
    } rows[] = {{false, -1, false}, {true, -1, true}, {false, 0, false}, {false, 1, true}};
    for (const auto& row : rows) {
        if (row.setting >= 0)
            store.set_int("Settings", "Maintenance", row.setting);
        app = std::make_unique<app_quilldesk>(store, pilot);
        app->set_maintenance_menu(row.option);
        ASSERT_TRUE(app->init_instance({}));
        frame().show_context_menu(frame().mapToGlobal(QPoint(200, 200)));
        EXPECT_EQ(frame().maintenance_menu()->isVisible(), row.maintenance) << row.option << row.setting;
        EXPECT_EQ(frame().context_menu()->isVisible(), !row.maintenance) << row.option << row.setting;
        frame().maintenance_menu()->hide();
        frame().context_menu()->hide();
        // Every preparation command of the menu is live.
        for (int id : {cmd_import_tiger_county, cmd_import_tiger_directory, cmd_import_tiger_append_directory,
                       cmd_get_points, cmd_build_indices, cmd_export_county_indices, cmd_process_state_boundaries,
                       cmd_process_county_boundaries, cmd_combine_states})
            EXPECT_TRUE(frame().router().state_of(id).enabled) << id;
        // The setting is compared after exit_instance(), so anything saved on exit is covered too.
        // In the second row the option is on and the setting must still be absent, which reads
        // back as the default -1.
        app->exit_instance();
        app.reset();
        settle();
        // The command line does not become the setting.
        EXPECT_EQ(store.get_int("Settings", "Maintenance", -1), row.setting);
    }
}

TEST_F(prep_test, import_tiger_county_writes_what_quillprep_writes_and_shows_its_report)
{
    const std::string county = std::string(QUILL_SHARED_DATA_DIR) + "/tiger/11001/TGR11001.RT1";
    if (!fs::exists(county))
        GTEST_SKIP() << "no TIGER/Line county at " << county;
    start_maintenance();
    answer_file_dialog(county);
    keep_report();
    ASSERT_TRUE(frame().run(cmd_import_tiger_county));
    EXPECT_EQ(report_title, "Tiger imported");
    EXPECT_NE(report_text.find("Layer 4 has "), std::string::npos) << report_text;
    // The import writes layer files and loads no streets into the open document.
    for (const street_list& list : doc().layers)
        EXPECT_TRUE(list.empty());
    EXPECT_TRUE(frame().isEnabled());

    // The command line program gets a directory of its own, so both sets of layer files exist side
    // by side for the comparison.
    temp_dir other;
    const program_run run = run_program(QUILL_PREP_PROGRAM,
                                        "--tiger-dir '" + other.dir() + "' import-county '" + county + "'",
                                        other.file("config"), other);
    const std::string& printed = run.out;
    ASSERT_EQ(run.status, 0) << printed << run.err;
    // The dialog shows "\r\n" line ends as line breaks; the last line names
    // the folder imported into.
    const std::string shown = report_text.substr(0, report_text.find("1 county imported into " + dir.dir()));
    std::string expected;
    for (char c : printed)
        if (c != '\r')
            expected += c;
    // The last line names a different folder in each run. The dialog's text is cut before that
    // line, and the line is put back with the other folder's name.
    EXPECT_NE(expected.find("== Tiger imported ==\n" + shown + "1 county imported into " + other.dir()),
              std::string::npos)
        << printed;
    for (int k = first_layer; k <= last_layer; ++k) {
        const std::string name = layer_file_name(k);
        const std::string ours = read_file_bytes(dir.file(name));
        // Two empty files would compare equal, so layer 4, which the report mentions, must hold
        // something.
        EXPECT_FALSE(k == 4 && ours.empty());
        EXPECT_EQ(ours, read_file_bytes(other.file(name))) << name;
    }
}

// Cancel in the progress window of Import Tiger County (All in a
// directory), pressed once the second of three counties is being imported:
// the import stops there and the layer files are as they were.
TEST_F(prep_test, import_cancelled_in_its_progress_window_leaves_the_map)
{
    // The county files lie outside the data directory, so the snapshots of that directory hold
    // nothing but the map.
    temp_dir in;
    for (uint32_t k = 1; k <= 3; ++k) {
        const generated_county county = generate_county(4000, k);
        write_file_bytes(in.file("TGR1100" + std::to_string(k) + ".RT1"), county.chains);
        write_file_bytes(in.file("TGR1100" + std::to_string(k) + ".RT2"), county.shapes);
    }
    for (int k = first_layer; k <= last_layer; ++k)
        write_file_bytes(dir.file(layer_file_name(k)), "the streets before, layer " + std::to_string(k));
    // The snapshot pairs each file name with its content, so a stray extra file shows up as well
    // as a changed layer. It is sorted because directory_iterator gives no fixed order.
    auto layer_files = [this] {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            all.push_back(entry.path().filename().string() + ": " + read_file_bytes(entry.path().string()));
        std::sort(all.begin(), all.end());
        return all;
    };
    const std::vector<std::string> before = layer_files();
    start_maintenance();

    // With an interval of 0 the timer fires whenever events are processed, which includes the time
    // the import keeps its progress window up.
    QTimer press;
    bool pressed = false;
    QObject::connect(&press, &QTimer::timeout, [&pressed] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* p = qobject_cast<dialog_progress*>(w);
            // The label reads "(2 of 3)" once the first county is done, so the cancel has finished
            // work to throw away. The flag keeps it to one click.
            if (!pressed && p && p->isVisible() && p->cancel_button()->isVisible() &&
                p->status_label()->text().contains("(2 of 3)")) {
                QTest::mouseClick(p->cancel_button(), Qt::LeftButton);
                pressed = true;
            }
        }
    });
    press.start(0);
    // One file is chosen, and the "of 3" in the progress text shows that its two neighbours were
    // found as well.
    answer_file_dialog(in.file("TGR11001.RT1"));
    keep_report();
    ASSERT_TRUE(frame().run(cmd_import_tiger_directory));
    press.stop();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(report_title, "Tiger import cancelled");
    EXPECT_NE(report_text.find("Import cancelled; the map is unchanged."), std::string::npos) << report_text;
    EXPECT_EQ(layer_files(), before);
    EXPECT_TRUE(frame().isEnabled());
}

TEST_F(prep_test, build_indices_cancelled_in_one_layer_goes_on_and_leaves_the_program_usable)
{
    // County 19001 in layers 1 and 2, county 19002 in layer 1 only.
    std::vector<tiger_street> layer1 = county_streets(19, 1, 100, 3, -93600000, 42000000);
    // County 19002 goes behind 19001, so the first county of layer 1 starts at offset 0.
    for (const tiger_street& s : county_streets(19, 2, 200, 2, -93500000, 42000000))
        layer1.push_back(s);
    write_streets(dir.file(layer_file_name(1)), layer1);
    write_streets(dir.file(layer_file_name(2)), county_streets(19, 1, 300, 2, -93600000, 42100000));
    for (int k = 3; k <= last_layer; ++k)
        write_file_bytes(dir.file(layer_file_name(k)), "");
    write_file_bytes(dir.file("Points.binary"), "");
    start_maintenance();

    auto run_build = [this](bool cancel) {
        if (cancel) {
            // Cancel in the first progress window, at its first poll.
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* p = qobject_cast<dialog_progress*>(w); p && p->isVisible())
                        QTest::mouseClick(p->cancel_button(), Qt::LeftButton);
            });
        }
        // The fixture keeps texts across both runs, so the first run's would otherwise be compared
        // again.
        messages.clear();
        accept_messages(2);
        keep_report();
        ASSERT_TRUE(frame().run(cmd_build_indices));
    };

    // The single shot cancels one window, that of layer 1. County 19002 is in no other layer and
    // drops out, while 19001 is still found in layer 2, which leaves one entry.
    run_build(true);
    EXPECT_EQ(messages, (std::vector<std::string>{"Binary read.  Index has 1 entries\n", "Indices written 1"}));
    EXPECT_EQ(report_title, "Index Sets");
    // 36 is the length of the expected line with its line break.
    EXPECT_EQ(report_text.substr(0, 36), "Tiger layer 1.  Index has 0 entries\n") << report_text;
    // Layer 2 was still read, and the index still written.
    ASSERT_EQ(doc().counties.count(), 1u);
    const county_index_entry& first = *doc().counties.begin();
    EXPECT_EQ(first.county, 1);
    // -1 marks a layer without streets indexed for the county, and 0 is a real offset, the start
    // of the layer 2 file.
    EXPECT_EQ(first.offsets[1], -1);
    EXPECT_EQ(first.offsets[2], 0);
    county_list written;
    std::string errors;
    load_county_index(written, dir.file("County.index"), errors);
    EXPECT_EQ(written.count(), 1u) << errors;
    EXPECT_TRUE(frame().isEnabled());

    // The same program builds again without a cancel: both counties appear and 19001 gains its
    // layer 1 offset, so nothing of the cancel lingers.
    run_build(false);
    EXPECT_EQ(doc().counties.count(), 2u);
    EXPECT_EQ(doc().counties.begin()->offsets[1], 0);
    EXPECT_TRUE(frame().isEnabled());
}

}  // namespace
}  // namespace quill::test
