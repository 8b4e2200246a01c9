// quillprep render run as a program over the bundled map of Washington, DC:
// the three kinds of file it writes, looked at as a person would.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>

#include <filesystem>

#include "display/map_output_checks.h"
#include "support/temp_dir.h"

#if defined(QUILL_PREP_PROGRAM) && defined(QUILL_BUNDLED_MAP)

namespace quill::test {
namespace {

class quillprep_render : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file name is appended without a separator, so QUILL_BUNDLED_MAP has to end with a
        // slash.
        const std::string streets = std::string(QUILL_BUNDLED_MAP) + "TigerA4.binary";
        std::error_code ec;
        // For a missing file this overload sets ec instead of throwing. The size has to be asked
        // for first: || works from left to right, so ec is already set when it is tested.
        if (std::filesystem::file_size(streets, ec) == 0 || ec)
            GTEST_SKIP() << "the bundled map has no streets (../shared/data/tiger/11001 was not there)";
    }

    // Runs quillprep render on the box of central Washington; answers the exit status.
    int render(const std::string& out, const QStringList& more = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the program's settings folder into the test's own directory, so the configuration
        // of whoever runs the tests has no part in the result.
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.file("config")));
        env.insert("LSAN_OPTIONS", QString("suppressions=") + QUILL_LSAN_SUPPRESSIONS);
        process.setProcessEnvironment(env);
        QStringList arguments{"--tiger-dir", QUILL_BUNDLED_MAP, "--data-dir", QUILL_BUNDLED_MAP, "render",
                              "-77.04",      "38.91",          "-77.02",     "38.89",           QString::fromStdString(out)};
        // Options such as --size go after the output path, at the very end of the command line.
        arguments += more;
        process.start(QUILL_PREP_PROGRAM, arguments);
        // The limit is in milliseconds, so one run gets two minutes.
        process.waitForFinished(120000);
        output = process.readAllStandardOutput().toStdString();
        errors = process.readAllStandardError().toStdString();
        return process.exitCode();
    }

    temp_dir dir;
    // What the last run wrote. Each render() overwrites both, so they must be read before the next
    // call.
    std::string output, errors;
};

// Central Washington's streets are mostly of layer 4.
constexpr int street_layer = 4;

TEST_F(quillprep_render, png_is_the_window_sized_picture_of_the_streets)
{
    const std::string png = dir.file("dc.png");
    ASSERT_EQ(render(png, {"--size", "640x480"}), 0) << errors;
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(640, 480));
    // A lower bound only: 500 of 307,200 pixels show that streets were drawn, without fixing how
    // many or how their edges are smoothed.
    EXPECT_GT(pixels_like(image, layer_qcolor(street_layer)), 500);
}

TEST_F(quillprep_render, svg_draws_back_to_the_same_streets)
{
    const std::string svg = dir.file("dc.svg");
    ASSERT_EQ(render(svg), 0) << errors;
    QSvgRenderer renderer(QString::fromStdString(svg));
    ASSERT_TRUE(renderer.isValid());
    // No size was given this time, so this also fixes the default of 1024 by 768.
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 1024, 768));
    QImage image(1024, 768, QImage::Format_RGB32);
    // A new QImage has undefined contents, which could hold the street colour by chance.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    EXPECT_GT(pixels_like(image, layer_qcolor(street_layer)), 500);
}

TEST_F(quillprep_render, pdf_keeps_the_names_as_text)
{
    if (!have_pdf_tools())
        GTEST_SKIP() << "pdftoppm and pdftotext (poppler-utils) are not installed";
    const std::string pdf = dir.file("dc.pdf");
    ASSERT_EQ(render(pdf, {"--dpi", "120"}), 0) << errors;
    EXPECT_EQ(pdf_page_count(pdf), 1);
    const std::string text = pdf_text(pdf);
    // pdf_text() can only find names stored as characters. Names drawn as outlines would look the
    // same on the page but be missing here.
    for (const char* name : {"Pennsylvania", "Massachusetts", "Washington, D.C."})
        EXPECT_NE(text.find(name), std::string::npos) << name << " in\n" << text;
    EXPECT_GT(pixels_like(pdf_page_image(pdf, dir.file("page")), layer_qcolor(street_layer)), 500);
}

TEST_F(quillprep_render, a_folder_that_is_not_there_fails_and_leaves_nothing)
{
    EXPECT_EQ(render(dir.file("none/dc.png")), 1);
    EXPECT_NE(errors.find("Unable to create"), std::string::npos) << errors;
    // The program must not create the missing folder on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
    // A size with a zero side is refused with status 2, distinct from the 1 for a file that can't
    // be created.
    EXPECT_EQ(render(dir.file("dc.png"), {"--size", "0x480"}), 2);
}

}  // namespace
}  // namespace quill::test

#endif
