// The detail map away from the screen: printed pages, the clipboard's
// pictures and map files, checked as a person would look at them.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPageSize>
#include <QPrinter>
#include <QSvgRenderer>

#include <filesystem>

#include "desk/display/qt/map_output.h"
#include "display/map_output_checks.h"
#include "mapdata/street_fixture.h"
#include "platform/settings_store.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::highlight_yellow;
using test::layer_qcolor;
using test::pixels_like;

// A small map: an avenue of layer 1 across, a street of layer 3 down (the
// one selected) and a town, in a box of about 0.02 degree.
struct map_scene {
    // The document is built from settings, store and ui, and members are initialised in the order
    // they are declared, so these three have to stay above doc. Destruction runs the other way
    // round, which lets doc go first.
    quill_settings settings;
    memory_settings_store store;
    test::scripted_interaction ui;
    doc_quilldesk doc{settings, store, ui};
    detail_geometry screen;

    // Coordinates are whole micro-degrees, x growing to the east and y to the north. A box
    // therefore has its larger y as top: here 38910000 at the top and 38890000 at the bottom.
    static constexpr int32_t x0 = -77040000, y0 = 38890000, side = 20000;

    // The size given here shapes only the screen geometry. Files and clipboard pictures take their
    // own width and height from the call that makes them.
    map_scene(int width = 800, int height = 600)
    {
        doc.view_box = {x0, y0 + side, x0 + side, y0};
        append_copy(doc.layers[0], test::make_street(11, 1, 1, "Constitution", {{x0, y0 + side / 2}, {x0 + side, y0 + side / 2}}));
        const tiger_street elm = test::make_street(11, 1, 2, "Elmwood", {{x0 + side / 3, y0}, {x0 + side / 3, y0 + side}});
        append_copy(doc.layers[2], elm);
        // Layer n is kept at index n - 1, in the layers and in the selection alike. Elmwood goes
        // into both, so a drawing that includes the selection shows yellow and one that leaves it
        // out shows the layer's own colour.
        append_copy(doc.selection[2], elm);
        auto town = std::make_unique<place_point>();
        town->set_name("Springfield");
        town->population = 50000;
        town->x = x0 + 2 * side / 3;
        town->y = y0 + side / 4;
        doc.places.insert_after(std::move(town), doc.places.last());
        doc.layers_shown = 7;
        screen.layout_screen(device_rect{0, 0, width, height});
        screen.fit(doc.view_box);
    }
};

// Compares all four edges with no tolerance, so a view box that comes back even one micro-degree
// off after drawing counts as changed.
bool same_box(const geo_box& a, const geo_box& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(map_output, printed_page_shows_the_streets_and_names_without_the_highlight)
{
    if (!test::have_pdf_tools())
        GTEST_SKIP() << "pdftoppm and pdftotext (poppler-utils) are not installed";
    map_scene s;
    test::temp_dir dir;
    const geo_box before = s.doc.view_box;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.file("page.pdf")));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // The PDF is read back below while the printer is still in scope, so this call has to finish
    // its painting before it returns; until then the file on disk is incomplete.
    print_map_page(printer, s.doc, s.screen);

    EXPECT_TRUE(same_box(s.doc.view_box, before));
    EXPECT_EQ(test::pdf_page_count(dir.file("page.pdf")), 1);
    const QImage page = test::pdf_page_image(dir.file("page.pdf"), dir.file("page"));
    // Has to stop the test: an image that failed to load has no pixels, and the check for zero
    // yellow ones would then pass for the wrong reason.
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(pixels_like(page, layer_qcolor(1)), 50);
    EXPECT_GT(pixels_like(page, layer_qcolor(3)), 50);
    EXPECT_EQ(pixels_like(page, highlight_yellow), 0);
    // The names are searched as text, so they must reach the PDF as characters and not as a
    // picture of letters. One comes from a street label, the other from a place.
    const std::string text = test::pdf_text(dir.file("page.pdf"));
    EXPECT_NE(text.find("Constitution"), std::string::npos) << text;
    EXPECT_NE(text.find("Springfield"), std::string::npos) << text;
}

// The page is drawn at a coarser unit when the printer is fine enough to
// put a street-level view under the smallest map scale: the page must
// still show the whole avenue, end to end.
TEST(map_output, fine_printer_draws_a_street_level_view_across_the_whole_page)
{
    if (!test::have_pdf_tools())
        GTEST_SKIP() << "pdftoppm is not installed";
    map_scene s;
    // A box of 4000 micro-degrees a side, a fifth of the scene's. The avenue at y0 + 10000 runs
    // midway between its edges, while Elmwood at x0 + 6666 falls outside, to the left.
    s.doc.view_box = {map_scene::x0 + 8000, map_scene::y0 + 12000, map_scene::x0 + 12000, map_scene::y0 + 8000};
    s.screen.fit(s.doc.view_box);
    test::temp_dir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.file("close.pdf")));
    print_map_page(printer, s.doc, s.screen);
    const QImage page = test::pdf_page_image(dir.file("close.pdf"), dir.file("close"));
    ASSERT_FALSE(page.isNull());
    // The avenue runs through the middle of the box: its colour must reach
    // both edges of the drawn area, a quarter inch inside the printable area
    // (the page image has one pixel a point).
    const QRectF printable = printer.pageRect(QPrinter::Point);
    // Start values beyond both ends: if no pixel has the avenue's colour they stay as they are,
    // and both distance checks below fail.
    int left_most = page.width(), right_most = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (pixels_like(page.copy(x, y, 1, 1), layer_qcolor(1)) == 1) {
                left_most = std::min(left_most, x);
                right_most = std::max(right_most, x);
            }
    // A quarter inch is 72 / 4 = 18 points, hence 18 pixels here. The 3 pixels of slack allow for
    // rounding and for the way the line's ends are rasterised.
    EXPECT_NEAR(left_most, printable.left() + 18, 3);
    EXPECT_NEAR(right_most, printable.right() - 18, 3);
}

struct file_case {
    const char* name;
    bool highlight_shown;  // paper-like files leave it out
};

class map_files : public ::testing::TestWithParam<file_case> {};

TEST_P(map_files, show_the_map_as_the_window_does)
{
    const file_case& c = GetParam();
    // Only the PDF case depends on the outside tools, so the SVG and PNG cases still run on a
    // machine without them.
    if (std::string(c.name) == "map.pdf" && !test::have_pdf_tools())
        GTEST_SKIP() << "pdftoppm and pdftotext (poppler-utils) are not installed";
    map_scene s;
    test::temp_dir dir;
    const geo_box before = s.doc.view_box;
    std::string errors;
    ASSERT_TRUE(write_map_file(dir.file(c.name), 800, 600, 96, s.doc, errors)) << errors;
    EXPECT_TRUE(same_box(s.doc.view_box, before));

    QImage image;
    // The extension keeps its case: "MAP.PNG" gives ".PNG", which matches neither test below and
    // falls through to the bitmap branch, as ".png" does. That case checks that the writer accepts
    // capitals.
    const std::string kind = std::filesystem::path(c.name).extension().string();
    if (kind == ".pdf") {
        image = test::pdf_page_image(dir.file(c.name), dir.file("page"), 96);
        const std::string text = test::pdf_text(dir.file(c.name));
        EXPECT_NE(text.find("Constitution"), std::string::npos) << text;
        EXPECT_NE(text.find("Springfield"), std::string::npos) << text;
    } else if (kind == ".svg") {
        QSvgRenderer svg(QString::fromStdString(dir.file(c.name)));
        ASSERT_TRUE(svg.isValid());
        image = QImage(800, 600, QImage::Format_RGB32);
        // A new QImage has undefined contents and the renderer paints only what the SVG holds, so
        // the background must be filled first or the colour counts would include garbage.
        image.fill(Qt::white);
        QPainter painter(&image);
        svg.render(&painter);
    } else {
        image = QImage(QString::fromStdString(dir.file(c.name)));
        EXPECT_EQ(image.size(), QSize(800, 600));
    }
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(pixels_like(image, layer_qcolor(1)), 50);
    // Two truth values are compared, so this checks both ways: a PDF may not have more than 50
    // yellow pixels, and the other kinds must have more.
    EXPECT_EQ(pixels_like(image, highlight_yellow) > 50, c.highlight_shown);
    // Written whole under its name, nothing else left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
              kind == ".pdf" ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(kinds, map_files,
                         ::testing::Values(file_case{"map.pdf", false}, file_case{"map.svg", true},
                                           file_case{"map.png", true}, file_case{"MAP.PNG", true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dot is replaced: "map.pdf" becomes "map_pdf". This relies on a
                             // three-letter stem; a case with a longer or shorter name needs the
                             // dot found.
                             std::string name = info.param.name;
                             name[3] = '_';
                             return name;
                         });

TEST(map_output, clipboard_picture_carries_its_names_and_frame_and_the_highlight)
{
    map_scene s;
    const QByteArray svg = map_svg_picture(800, 600, 96, 96, s.doc);
    EXPECT_TRUE(svg.contains("<title>QDB</title>"));
    EXPECT_TRUE(svg.contains("<desc>Map</desc>"));
    EXPECT_TRUE(svg.contains(R"(width="423.32mm" height="317.50mm")")) << svg.left(300).toStdString();

    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    // Closed by hand because this painter would otherwise live to the end of the test, past the
    // point where the image is read.
    painter.end();
    EXPECT_GT(pixels_like(image, highlight_yellow), 50);

    const QImage bitmap = map_bitmap(800, 600, 96, 96, s.doc);
    EXPECT_EQ(bitmap.size(), QSize(800, 600));
    EXPECT_GT(pixels_like(bitmap, highlight_yellow), 50);
}

TEST(map_output, files_that_cannot_be_written_leave_nothing_and_say_why)
{
    map_scene s;
    test::temp_dir dir;
    struct row {
        std::string path;
        int width, height;
        const char* says;
    };
    const row rows[] = {
        {dir.file("no such folder/map.pdf"), 800, 600, "Unable to create"},
        {dir.file("map.bmp"), 800, 600, "must end in .pdf, .svg or .png"},
        {dir.file("huge.png"), 100000, 100000, "cannot be made"},
        {dir.file("none.svg"), 0, 600, "cannot be made"},
    };
    for (const row& r : rows) {
        // A fresh string for each row, so that a message left by an earlier failure cannot satisfy
        // the search for this one.
        std::string errors;
        EXPECT_FALSE(write_map_file(r.path, r.width, r.height, 96, s.doc, errors)) << r.path;
        EXPECT_NE(errors.find(r.says), std::string::npos) << errors;
    }
    // Checked after all the rows: neither a partial file nor the missing folder of the first row
    // may have been created.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(map_output, degenerate_windows_pages_and_boxes_draw_without_failing)
{
    test::temp_dir dir;
    {
        map_scene s(1, 1);
        std::string errors;
        EXPECT_TRUE(write_map_file(dir.file("dot.png"), 1, 1, 96, s.doc, errors)) << errors;
        EXPECT_FALSE(map_svg_picture(1, 1, 96, 96, s.doc).isEmpty());
    }
    {
        map_scene s;
        // With right equal to left, a scale worked out from the width alone would be zero. The
        // file must still be written, and the print below passes simply by returning.
        s.doc.view_box.right = s.doc.view_box.left;  // no width
        std::string errors;
        EXPECT_TRUE(write_map_file(dir.file("line.svg"), 800, 600, 96, s.doc, errors)) << errors;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dir.file("line.pdf")));
        print_map_page(printer, s.doc, s.screen);
    }
    {
        map_scene s;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dir.file("wall.pdf")));
        // Two metres are about 78.7 inches, which at 1200 dpi makes some 94000 device units a
        // side, more than 16-bit coordinates can hold.
        printer.setPageSize(QPageSize(QSizeF(2000, 2000), QPageSize::Millimeter));
        const geo_box before = s.doc.view_box;
        print_map_page(printer, s.doc, s.screen);
        EXPECT_TRUE(same_box(s.doc.view_box, before));
        EXPECT_GT(std::filesystem::file_size(dir.file("wall.pdf")), 0u);
    }
}

}  // namespace
}  // namespace quill
