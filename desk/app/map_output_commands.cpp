/*
 * Prints, copies and exports the detail map of a window, with the command id choosing which. Each
 * path takes its measurements from the map pane and its data from the window's document, then
 * passes both to drawing functions for a printer page, the clipboard or a file. Problems met while
 * copying or exporting are shown to the user as messages.
 */
#include "desk/app/map_output_commands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cerrno>
#include <cstdlib>

#include "common/text_format.h"
#include "desk/app/app_quilldesk.h"
#include "desk/app/map_document.h"
#include "desk/app/window_split.h"
#include "desk/display/qt/map_output.h"
#include "desk/display/qt/view_quilldesk.h"

namespace quill {

namespace {

// The printer belongs to the application and is used by reference, so what a dialog sets on it is
// still there for the next print.
void print_map(window_split& window, bool preview)
{
    view_quilldesk& view = *window.map_pane();
    doc_quilldesk& doc = window.document().doc();
    QPrinter& printer = window.document().app().printer();
    // The map is one page.
    printer.setFromTo(0, 0);
    // The preview can ask for its page again, for instance after a change of paper, so drawing
    // sits in the slot. The captured references hold because exec returns only when the dialog
    // closes.
    if (preview) {
        QPrintPreviewDialog dialog(&printer, &window);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&](QPrinter* page) { print_map_page(*page, doc, view.geometry()); });
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer, &window);
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    print_map_page(printer, doc, view.geometry());
}

void copy_map(window_split& window)
{
    view_quilldesk& view = *window.map_pane();
    doc_quilldesk& doc = window.document().doc();
    user_interaction& ui = window.document().ui();
    const int width = view.width(), height = view.height();
    const int dpi_x = view.logicalDpiX(), dpi_y = view.logicalDpiY();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        ui.show_message(format_text("Unable to open clipboard (%d)", errno));
        return;
    }
    // The map is offered both as a vector picture and as a bitmap, and the pasting program takes
    // the form it knows. The clipboard becomes the owner of the data, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData("image/svg+xml", map_svg_picture(width, height, dpi_x, dpi_y, doc));
    data->setImageData(map_bitmap(width, height, dpi_x, dpi_y, doc));
    clipboard->setMimeData(data);
    // setMimeData reports no result, so the contents are read back to see whether the picture
    // arrived.
    const QMimeData* placed = clipboard->mimeData();
    if (!placed || !placed->hasFormat("image/svg+xml"))
        ui.show_message(format_text("Unable to copy to EMF clipboard (%d)", errno));
}

// The factor of a PNG's size over the window's: 1 keeps the window's size.
bool ask_picture_scale(user_interaction& ui, double& scale)
{
    std::string value = "1";
    if (!ui.ask_value("Picture size (times the window's size)", value, nullptr))
        return false;
    char* end = nullptr;
    const double chosen = std::strtod(value.c_str(), &end);
    // Rejects text without a number, text after it such as "2x", and values out of range. The
    // range test is negated so that "nan", which strtod accepts, fails too.
    if (end == value.c_str() || *end != '\0' || !(chosen >= 0.1 && chosen <= 16)) {
        ui.show_message("The picture size must be a number from 0.1 to 16");
        return false;
    }
    scale = chosen;
    return true;
}

void export_map(window_split& window)
{
    view_quilldesk& view = *window.map_pane();
    map_document& document = window.document();
    user_interaction& ui = document.ui();
    std::string path = document.app().settings().trail_dir() + "/" + document.title().toStdString() + ".pdf";
    if (!ui.choose_save_file(path, "PDF Document (*.pdf)\n*.pdf\nSVG Picture (*.svg)\n*.svg\nPNG Image (*.png)\n*.png\n",
                             ".pdf"))
        return;
    double scale = 1;
    if (map_file_kind_of(path) == map_file_kind::png && !ask_picture_scale(ui, scale))
        return;
    std::string error_text;
    // Resolution is scaled along with the pixels, so the physical size stays the same: 800 pixels
    // at 96 dpi with a factor of 1.5 become 1200 at 144. Adding 0.5 rounds to the nearest whole
    // number.
    if (!write_map_file(path, int(view.width() * scale + 0.5), int(view.height() * scale + 0.5),
                        int(view.logicalDpiY() * scale + 0.5), document.doc(), error_text))
        ui.show_message(error_text);
}

}  // namespace

// Must list the same ids as the switch in run_map_output_command; one named only here would be
// accepted and then do nothing.
bool is_map_output_command(int id)
{
    return id == cmd_file_print || id == cmd_file_print_preview || id == cmd_edit_copy || id == cmd_export_map;
}

void run_map_output_command(int id, window_split& window)
{
    switch (id) {
    case cmd_file_print: print_map(window, false); return;
    case cmd_file_print_preview: print_map(window, true); return;
    case cmd_edit_copy: copy_map(window); return;
    case cmd_export_map: export_map(window); return;
    default: return;
    }
}

}  // namespace quill
