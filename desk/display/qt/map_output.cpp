#include "desk/display/qt/map_output.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

#include "desk/display/clipboard_frame.h"
#include "desk/display/qt/map_renderer.h"
#include "platform/qt/replacing_qfile.h"

namespace quill {

namespace {

// Largest picture side drawn, in device units: beyond it an image would
// need gigabytes and a page's coordinates would leave 32 bits under the
// scale arithmetic.
constexpr int max_picture_side = 32768;

// How many device units of a fine device make one drawing unit. The map's
// scale is a whole number of micro-degrees a unit, at least 4: a
// street-level window printed at 1200 dpi would be drawn at that floor,
// wider than the area loaded and with its streets cut off, or at a scale
// of a few units whose rounding moves the page's edges. Drawing k units as
// one keeps the scale at 16 or more where the density allows (every size
// follows the density, so widths and heights on paper stay the same), and
// never coarser than 150 dots an inch, where the thinnest street pen would
// vanish.
int32_t coarsening(const device_rect& draw, const geo_box& box, int dpi)
{
    const double box_width = std::max(1.0, double(box.right) - box.left);
    const double box_height = std::max(1.0, double(box.top) - box.bottom);
    const double units_per_micro_degree = std::max(draw.width() / box_width, draw.height() / box_height);
    const int32_t at_floor = int32_t(std::ceil(min_map_scale * units_per_micro_degree));
    const int32_t fine = int32_t(std::ceil(4 * min_map_scale * units_per_micro_degree));
    const int32_t keeps_pens = std::max(1, dpi / 150);
    return std::max({1, at_floor, std::min(fine, keeps_pens)});
}

// Draws with geometry fitted to its draw rectangle; the document's view box
// is the trimmed one only while the map is drawn.
void draw_fitted(QPainter& painter, int dpi_x, int dpi_y, doc_quilldesk& doc, detail_geometry geometry,
                 bool printing)
{
    if (geometry.m_drawRect.width() <= 0 || geometry.m_drawRect.height() <= 0)
        return;  // a page smaller than its margins: nothing to draw on
    const int32_t k = coarsening(geometry.m_drawRect, doc.view_box, dpi_y);
    if (k > 1) {
        // Every size follows the density, so drawing k times coarser and
        // scaling up by k keeps the same widths and heights on the page.
        device_rect& r = geometry.m_drawRect;
        r = {r.left / k, r.top / k, r.right / k, r.bottom / k};
        dpi_x = std::max(1, dpi_x / k);
        dpi_y = std::max(1, dpi_y / k);
        painter.save();
        painter.scale(k, k);
    }
    const geo_box saved = doc.view_box;
    geometry.fit(doc.view_box);
    label_list labels;
    render_map(painter, dpi_x, dpi_y, doc, geometry, labels, printing);
    doc.view_box = saved;
    if (k > 1)
        painter.restore();
}

detail_geometry picture_geometry(int width, int height)
{
    detail_geometry geometry;
    geometry.layout_screen(device_rect{0, 0, width, height});
    return geometry;
}

// "%d.%02dmm" of a length in hundredths of a millimetre.
QString millimetres(int64_t hundredths)
{
    return QString("%1.%2mm").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar('0'));
}

bool valid_size(int width, int height)
{
    return width > 0 && height > 0 && width <= max_picture_side && height <= max_picture_side;
}

QString qt_path(const std::string& path)
{
    return QString::fromStdString(path);
}

}  // namespace

void print_map_page(QPrinter& printer, doc_quilldesk& doc, const detail_geometry& screen)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const int dpi_x = printer.logicalDpiX();
    const int dpi_y = printer.logicalDpiY();
    detail_geometry page = screen;
    page.layout_printer(device_rect{0, 0, screen.m_clientWidth, screen.m_clientHeight}, dpi_x, dpi_y,
                        printer.width(), printer.height());
    // Streets that reach beyond the area on view stop at the margin, as the
    // window's edge stops them on the screen.
    const device_rect& r = page.m_drawRect;
    painter.setClipRect(QRect(r.left, r.top, r.width(), r.height()));
    draw_fitted(painter, dpi_y, dpi_y, doc, page, true);
    painter.end();
}

void draw_map_picture(QPaintDevice& device, int width, int height, int dpi_x, int dpi_y, doc_quilldesk& doc,
                      bool paper_like)
{
    QPainter painter;
    if (!valid_size(width, height) || !painter.begin(&device))
        return;
    draw_fitted(painter, dpi_x, dpi_y, doc, picture_geometry(width, height), paper_like);
    painter.end();
}

QByteArray map_svg_picture(int width, int height, int dpi_x, int dpi_y, doc_quilldesk& doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setTitle("QDB");
        svg.setDescription("Map");
        svg.setSize(QSize(std::max(width, 1), std::max(height, 1)));
        svg.setViewBox(QRect(0, 0, std::max(width, 1), std::max(height, 1)));
        svg.setResolution(std::max(dpi_x, 1));
        draw_map_picture(svg, width, height, dpi_x, dpi_y, doc, false);
    }
    // The generator sizes the picture from its resolution; the clipboard's
    // frame is twice the window's size on paper, so write that instead.
    const picture_frame frame = clipboard_frame(width, height, dpi_x);
    QString text = QString::fromUtf8(buffer.data());
    static const QRegularExpression size_attributes(R"(width="[^"]*" height="[^"]*")");
    text.replace(text.indexOf(size_attributes), size_attributes.match(text).capturedLength(),
                 QString(R"(width="%1" height="%2")").arg(millimetres(frame.width), millimetres(frame.height)));
    return text.toUtf8();
}

QImage map_bitmap(int width, int height, int dpi_x, int dpi_y, doc_quilldesk& doc)
{
    if (!valid_size(width, height))
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dpi_x / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi_y / 0.0254 + 0.5));
    image.fill(Qt::white);
    draw_map_picture(image, width, height, dpi_x, dpi_y, doc, false);
    return image;
}

map_file_kind map_file_kind_of(const std::string& path)
{
    const QString suffix = QFileInfo(qt_path(path)).suffix().toLower();
    if (suffix == "pdf")
        return map_file_kind::pdf;
    if (suffix == "svg")
        return map_file_kind::svg;
    if (suffix == "png")
        return map_file_kind::png;
    return map_file_kind::unknown;
}

bool write_map_file(const std::string& path, int width, int height, int dpi, doc_quilldesk& doc,
                    std::string& error_text)
{
    const map_file_kind kind = map_file_kind_of(path);
    if (kind == map_file_kind::unknown) {
        error_text += "Unable to export " + path + ": the name must end in .pdf, .svg or .png\r\n";
        return false;
    }
    if (!valid_size(width, height) || dpi <= 0) {
        error_text += "Unable to export " + path + ": a picture of " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels cannot be made\r\n";
        return false;
    }
    replacing_qfile output;
    if (!output.open(path, error_text))
        return false;
    QIODevice& file = output.device();
    bool drawn = true;
    if (kind == map_file_kind::png) {
        drawn = map_bitmap(width, height, dpi, dpi, doc).save(&file, "PNG");
    } else if (kind == map_file_kind::svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setTitle("QDB");
        svg.setDescription("Map");
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setResolution(dpi);
        draw_map_picture(svg, width, height, dpi, dpi, doc, false);
    } else {
        // A page of the picture's size on paper, in units of the picture's
        // pixels, so that the page shows exactly what the window shows.
        const int pdf_resolution = dpi;
        QPdfWriter pdf(&file);
        pdf.setCreator("quilldesk");
        pdf.setTitle("Map");
        pdf.setResolution(pdf_resolution);
        pdf.setPageSize(QPageSize(QSizeF(width * 72.0 / dpi, height * 72.0 / dpi), QPageSize::Point,
                                  QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        const int page_width = pdf.width(), page_height = pdf.height();
        if (valid_size(page_width, page_height))
            draw_map_picture(pdf, page_width, page_height, pdf_resolution, pdf_resolution, doc, true);
        else
            drawn = false;
    }
    return output.commit(drawn, error_text);
}

}  // namespace quill
