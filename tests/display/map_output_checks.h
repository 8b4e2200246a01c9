#pragma once
// What a person would see in a map picture or a map file: colours counted
// in an image, PDF pages turned into images and text with the PDF tools.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cstdlib>
#include <string>

#include "common/road_layer.h"

namespace quill::test {

inline const QColor highlight_yellow(255, 255, 63);

inline QColor layer_qcolor(int layer)
{
    const uint32_t c = layer_color(layer);
    return QColor(color_red(c), color_green(c), color_blue(c));
}

// Pixels within a small distance of colour (antialiased edges count when
// near enough).
inline int pixels_like(const QImage& image, const QColor& colour, int tolerance = 24)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

inline bool have_pdf_tools()
{
    return !QStandardPaths::findExecutable("pdftoppm").isEmpty() &&
           !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

// The first page of a PDF at dpi, through pdftoppm.
inline QImage pdf_page_image(const std::string& pdf, const std::string& prefix, int dpi = 72)
{
    QProcess::execute("pdftoppm", {"-r", QString::number(dpi), "-png", "-f", "1", "-l", "1", "-singlefile",
                                   QString::fromStdString(pdf), QString::fromStdString(prefix)});
    return QImage(QString::fromStdString(prefix + ".png"));
}

inline std::string pdf_text(const std::string& pdf)
{
    QProcess process;
    process.start("pdftotext", {QString::fromStdString(pdf), "-"});
    process.waitForFinished(30000);
    return process.readAllStandardOutput().toStdString();
}

inline int pdf_page_count(const std::string& pdf)
{
    QProcess process;
    process.start("pdfinfo", {QString::fromStdString(pdf)});
    process.waitForFinished(30000);
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

}  // namespace quill::test
