// Print, Print Preview, Copy and Export Map as a user meets them in a map
// window, from either pane.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSvgRenderer>

#include <filesystem>

#include "app/app_fixture.h"
#include "desk/widgets/dialog_value.h"
#include "desk/app/map_document.h"
#include "desk/app/window_split.h"
#include "desk/display/qt/view_overall.h"
#include "desk/display/qt/view_quilldesk.h"
#include "common/command_ids.h"
#include "display/map_output_checks.h"
#include "mapdata/street_fixture.h"

namespace quill::test {
namespace {

// Adds a map window of known size to app_test, showing one street that is also selected. The tests
// can then tell ordinary map drawing, in layer_qcolor(1), from selection highlighting, in yellow.
class map_output_commands : public app_test {
protected:
    // Returns nothing because ASSERT_NE needs a void function; the window is handed to the tests
    // through split.
    void open_map_window()
    {
        start();
        split = qobject_cast<window_split*>(frame().active_child());
        ASSERT_NE(split, nullptr);
        split->showNormal();
        split->resize(900, 600);
        QApplication::processEvents();
        doc_quilldesk& doc = split->document().doc();
        // The box is 20000 on each side with the street across its middle, at y0 + 10000 =
        // 38900000, so it crosses the picture from edge to edge.
        const int32_t x0 = -77040000, y0 = 38890000, side = 20000;
        const tiger_street avenue = make_street(11, 1, 1, "Constitution", {{x0, y0 + side / 2}, {x0 + side, y0 + side / 2}});
        append_copy(doc.layers[0], avenue);
        // The copy in the selection is what brings out the yellow that the copy test looks for and
        // the print test rules out.
        append_copy(doc.selection[0], avenue);
        // Order is left, top, right, bottom. The box is set directly, so update_all_views() has to
        // follow for the panes to take it up.
        doc.view_box = {x0, y0 + side, x0 + side, y0};
        split->document().update_all_views();
        QApplication::processEvents();
    }
    void focus(QWidget* pane)
    {
        // Sets which pane a command starts from; events are processed so that the focus change has
        // arrived before the command runs.
        pane->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // Redirects the application's own printer to a PDF file. The setting lasts, so each print
    // calls this first with its own path.
    QPrinter& pdf_printer(const std::string& path)
    {
        QPrinter& printer = app->printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        return printer;
    }

    // Null until open_map_window() has run, so a test calls that first.
    window_split* split = nullptr;
};

TEST_F(map_output_commands, are_offered_in_a_map_window_from_both_panes)
{
    open_map_window();
    for (QWidget* pane : {static_cast<QWidget*>(split->map_pane()), static_cast<QWidget*>(split->overview_pane())}) {
        focus(pane);
        for (int id : {cmd_file_print, cmd_file_print_preview, cmd_edit_copy, cmd_export_map})
            EXPECT_TRUE(frame().router().state_of(id).enabled) << id;
    }
}

TEST_F(map_output_commands, print_from_the_overview_prints_the_detail_map_and_cancel_prints_nothing)
{
    if (!have_pdf_tools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    open_map_window();
    focus(split->overview_pane());
    const geo_box before = split->document().doc().view_box;

    // A file name is set even for the cancelled print, so that anything printed by mistake would
    // be found at that path.
    pdf_printer(dir.file("cancelled.pdf"));
    when_modal<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(frame().run(cmd_file_print));
    EXPECT_FALSE(std::filesystem::exists(dir.file("cancelled.pdf")));

    pdf_printer(dir.file("printed.pdf"));
    int highest_page = 0;
    when_modal<QPrintDialog>([&](QPrintDialog* dialog) {
        highest_page = dialog->maxPage();
        dialog->accept();
    });
    EXPECT_TRUE(frame().run(cmd_file_print));
    EXPECT_EQ(highest_page, 1);
    EXPECT_EQ(pdf_page_count(dir.file("printed.pdf")), 1);
    EXPECT_NE(pdf_text(dir.file("printed.pdf")).find("Constitution"), std::string::npos);
    const QImage page = pdf_page_image(dir.file("printed.pdf"), dir.file("printed"));
    EXPECT_GT(pixels_like(page, layer_qcolor(1)), 50);
    // The street is selected, yet no yellow may reach the paper: a print shows the map without its
    // highlighting.
    EXPECT_EQ(pixels_like(page, highlight_yellow), 0);
    const geo_box& after = split->document().doc().view_box;
    EXPECT_EQ(std::tie(after.left, after.top, after.right, after.bottom),
              std::tie(before.left, before.top, before.right, before.bottom));
}

TEST_F(map_output_commands, print_preview_shows_one_page)
{
    open_map_window();
    focus(split->overview_pane());
    // Starts at -1 so that a preview that never appeared is not mistaken for one with no pages.
    int pages = -1;
    when_modal<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        if (preview) {
            // Has the pages laid out now, so that pageCount() does not read a preview still
            // waiting to be drawn.
            preview->updatePreview();
            pages = preview->pageCount();
        }
        dialog->reject();
    });
    EXPECT_TRUE(frame().run(cmd_file_print_preview));
    EXPECT_EQ(pages, 1);
}

TEST_F(map_output_commands, copy_places_the_picture_and_a_bitmap_of_the_window)
{
    open_map_window();
    focus(split->overview_pane());
    // Emptied first, so that whatever is found afterwards was put there by the command.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(frame().run(cmd_edit_copy));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat("image/svg+xml"));
    const QByteArray svg = data->data("image/svg+xml");
    EXPECT_TRUE(svg.contains("<title>QDB</title>"));
    EXPECT_TRUE(svg.contains("<desc>Map</desc>"));
    const QImage bitmap = qvariant_cast<QImage>(data->imageData());
    // The focus is in the overview, but the bitmap has the size of the map pane. Unlike a print,
    // it keeps the yellow highlighting.
    EXPECT_EQ(bitmap.size(), split->map_pane()->size());
    EXPECT_GT(pixels_like(bitmap, highlight_yellow), 50);
}

TEST_F(map_output_commands, export_map_writes_the_file_chosen)
{
    open_map_window();
    const std::string path = dir.file("exported.svg");
    when_modal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->selectFile(QString::fromStdString(path));
        // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
        // through the base class still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_TRUE(frame().run(cmd_export_map));
    const std::string svg = read_file_bytes(path);
    EXPECT_NE(svg.find("<title>QDB</title>"), std::string::npos);
    QSvgRenderer picture(QByteArray::fromStdString(svg));
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(picture.viewBox().size(), split->map_pane()->size());
}

TEST_F(map_output_commands, a_png_is_exported_at_the_size_asked_for)
{
    open_map_window();
    const std::string path = dir.file("exported.png");
    when_modal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();
        // The value dialog follows the file dialog, so its answer is arranged from inside the
        // first callback.
        when_modal<dialog_value>([](dialog_value* value) {
            value->edit()->setText("2");
            value->accept();
        });
    });
    EXPECT_TRUE(frame().run(cmd_export_map));
    const QImage image(QString::fromStdString(path));
    // The "2" typed above is a factor: a pane of 640 by 550 would give an image of 1280 by 1100.
    EXPECT_EQ(image.size(), split->map_pane()->size() * 2);
    EXPECT_GT(pixels_like(image, layer_qcolor(1)), 50);
}

}  // namespace
}  // namespace quill::test
