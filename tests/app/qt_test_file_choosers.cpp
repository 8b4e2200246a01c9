/*
 * Checks how filter strings made of label and pattern lines become Qt name filters, and what the
 * open and save choosers return and do to the path when their dialog is rejected or accepted.
 */
#include <gtest/gtest.h>

#include <QFileDialog>

#include "desk/app/file_choosers.h"
#include "support/modal_answers.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::when_modal;

// Each pair becomes one filter, and pairs are joined by two semicolons. Patterns separated by a
// semicolon are separated by a space afterwards. A label already showing "*.csv" gets no second
// pattern, while "*.*" gains "(*)".
TEST(file_choosers, name_filters)
{
    struct row {
        const char* windows;
        const char* qt;
    } rows[] = {
        {"Comma Delimited (*.csv)\n*.csv\n", "Comma Delimited (*.csv)"},
        {"Subset (*.dat)\n*.dat\nAll Files (*.*)\n*.*\n", "Subset (*.dat);;All Files (*.*) (*)"},
        {"Boundaries\n*.are;*.geo\n", "Boundaries (*.are *.geo)"},
    };
    for (const row& r : rows)
        EXPECT_EQ(qt_name_filters(r.windows), r.qt) << r.windows;
}

TEST(file_choosers, confirm_and_cancel)
{
    test::temp_dir dir;
    test::write_file_bytes(dir.file("Place.dat"), "x");
    QString path = QString::fromStdString(dir.file("Place.dat"));

    when_modal<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(d->selectedFiles().value(0).section('/', -1), "Place.dat");
        d->reject();
    });
    const QString before = path;
    EXPECT_FALSE(choose_open_file(path, "Subset (*.dat)\n*.dat\n", nullptr));
    EXPECT_EQ(path, before);

    // QFileDialog declares accept as protected, so it is called through QDialog, where it is
    // public; being virtual, the file dialog's own version still runs.
    when_modal<QFileDialog>([&](QFileDialog* d) { static_cast<QDialog*>(d)->accept(); });
    EXPECT_TRUE(choose_open_file(path, "Subset (*.dat)\n*.dat\n", nullptr));
    EXPECT_EQ(path, QString::fromStdString(dir.file("Place.dat")));

    // Save adds the default extension (its dot skipped).
    QString save = QString::fromStdString(dir.file("export"));
    when_modal<QFileDialog>([&](QFileDialog* d) { static_cast<QDialog*>(d)->accept(); });
    EXPECT_TRUE(choose_save_file(save, "Subset (*.dat)\n*.dat\n", ".dat", nullptr));
    EXPECT_EQ(save, QString::fromStdString(dir.file("export.dat")));
}

}  // namespace
}  // namespace quill
