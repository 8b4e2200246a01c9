/*
 * Drives three dialogs as real Qt widgets and checks their captions, their answers and what they
 * do to their owner or target. Since exec() blocks until the dialog closes, a modal test queues
 * its answer with when_modal first; that answer runs inside exec()'s event loop and has to close
 * the dialog, or the test never returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "desk/widgets/dialog_errors.h"
#include "desk/widgets/dialog_progress.h"
#include "desk/widgets/dialog_value.h"
#include "support/modal_answers.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::when_modal;

TEST(dialog_errors, captions_and_answers)
{
    // An empty caption selects the default button text, and the CRLF line ends come back from the
    // box as single newlines.
    dialog_errors plain(nullptr, "Index Sets", "", "one\r\ntwo\r\n");
    EXPECT_EQ(plain.windowTitle(), "Index Sets");
    EXPECT_EQ(plain.accept_button()->text(), "So What?");
    EXPECT_EQ(plain.text_box()->toPlainText(), "one\ntwo\n");
    EXPECT_TRUE(plain.text_box()->isReadOnly());

    dialog_errors keep(nullptr, "First-Time Run", "Keep trying at startup", "x");
    EXPECT_EQ(keep.accept_button()->text(), "Keep trying at startup");

    when_modal<dialog_errors>([](dialog_errors* d) { d->accept_button()->click(); });
    EXPECT_EQ(keep.exec(), QDialog::Accepted);
    // The same object is run a second time: Escape has to give Rejected even after an earlier
    // Accepted.
    when_modal<dialog_errors>([](dialog_errors* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(keep.exec(), QDialog::Rejected);
}

TEST(dialog_errors, long_report_opens_at_its_end)
{
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QString("%1 streets in layer 4, total=%1.\r\n").arg(i);
    dialog_errors d(nullptr, "Errors", "", text);
    d.show();
    QApplication::processEvents();
    QScrollBar* bar = d.text_box()->verticalScrollBar();
    // A maximum of 0 would mean that all the text fits, and the comparison below would then hold
    // without any scrolling.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(d.text_box()->textCursor().atEnd());
}

TEST(dialog_progress, disables_the_owner_until_destroyed)
{
    QMainWindow main;
    main.show();
    dialog_progress::set_main_window(&main);
    {
        dialog_progress progress;
        EXPECT_EQ(progress.windowTitle(), "Progress");
        // No owner is passed, so the window registered above is the one that gets disabled.
        ASSERT_TRUE(progress.create(nullptr, true));
        progress.hide_bar();
        EXPECT_FALSE(main.isEnabled());
        EXPECT_TRUE(progress.isEnabled());
        EXPECT_TRUE(progress.cancel_button()->isEnabled());
        EXPECT_FALSE(progress.bar()->isVisible());
        progress.set_status(std::string("Matching Indices"));
        EXPECT_EQ(progress.status_label()->text(), "Matching Indices");

        EXPECT_FALSE(progress.poll());
        QTest::mouseClick(progress.cancel_button(), Qt::LeftButton);
        EXPECT_TRUE(progress.poll());
        EXPECT_TRUE(progress.poll());  // the flag never resets
        EXPECT_TRUE(progress.isVisible());
        // The owner is enabled again by destroy_window() itself, while the progress object is
        // still alive.
        progress.destroy_window();
        EXPECT_TRUE(main.isEnabled());
        EXPECT_FALSE(progress.isVisible());
    }
    {
        // Without Cancel; the destructor re-enables the owner.
        dialog_progress progress;
        progress.create(&main, false);
        EXPECT_FALSE(progress.cancel_button()->isVisible());
        EXPECT_FALSE(progress.cancel_button()->isEnabled());
        EXPECT_FALSE(main.isEnabled());
    }
    EXPECT_TRUE(main.isEnabled());
    {
        // An owner that was already disabled stays disabled.
        main.setEnabled(false);
        dialog_progress progress;
        progress.create(&main, true);
    }
    EXPECT_FALSE(main.isEnabled());
    main.setEnabled(true);
    dialog_progress never_created;  // destroying it does nothing
    // The registration is shared by all dialog_progress objects and would outlast this test, while
    // main is a local; clear it before main dies.
    dialog_progress::set_main_window(nullptr);
}

TEST(dialog_value, edits_the_target)
{
    QString target = "Main";
    {
        dialog_value d(nullptr, "Street name:", target);
        EXPECT_EQ(d.edit()->text(), "Main");
        EXPECT_EQ(d.prompt_label()->text(), "Street name:");
        // The text is changed before the reject, so an unchanged target shows that typing alone
        // does not write to it.
        when_modal<dialog_value>([](dialog_value* v) {
            v->edit()->setText("Elm");
            v->reject();
        });
        EXPECT_EQ(d.exec(), QDialog::Rejected);
        EXPECT_EQ(target, "Main");
    }
    {
        const QString initial = "Ames";
        // target still holds "Main" here, so finding "Ames" in the box shows that the initial text
        // takes precedence.
        dialog_value d(nullptr, "City:", target, &initial);
        when_modal<dialog_value>([](dialog_value* v) {
            // EXPECT rather than ASSERT: a failed ASSERT would leave the lambda before accept(),
            // and exec() would keep waiting.
            EXPECT_EQ(v->edit()->text(), "Ames");
            EXPECT_EQ(v->edit()->cursorPosition(), 1);
            v->accept();
        });
        EXPECT_EQ(d.exec(), QDialog::Accepted);
        EXPECT_EQ(target, "Ames");
    }
}

}  // namespace
}  // namespace quill
