/*
 * Reads a picture size from text and draws a map document into a file without a display.
 * render_map_file creates its own QGuiApplication, leaves the drawing to write_map_file and turns
 * the outcome into an exit status.
 */
#include "render_command.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "desk/display/qt/map_output.h"
#include "desk/document/doc_quilldesk.h"

namespace quill {

bool parse_picture_size(const std::string& text, int& width, int& height)
{
    const char* p = text.c_str();
    char* end = nullptr;
    const long w = std::strtol(p, &end, 10);
    if (end == p || (*end != 'x' && *end != 'X'))
        return false;
    p = end + 1;
    const long h = std::strtol(p, &end, 10);
    // "800x600" passes; "800x", "800x600px" and "0x600" do not, and width and height then stay
    // untouched.
    if (end == p || *end != '\0' || w <= 0 || h <= 0 || w > 32768 || h > 32768)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

int render_map_file(doc_quilldesk& document, const render_request& request)
{
    // Fonts and pictures need a GUI application; drawing needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and the argv pointer, so both must outlive it.
    static int argc = 1;
    static char name[] = "quillprep";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);

    std::string error_text;
    if (!write_map_file(request.path, request.width, request.height, request.dpi, document, error_text)) {
        std::fputs(error_text.c_str(), stderr);
        return 1;
    }
    std::printf("%s: %d x %d pixels at %d dpi\n", request.path.c_str(), request.width, request.height,
                request.dpi);
    return 0;
}

}  // namespace quill
