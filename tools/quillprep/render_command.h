#pragma once
// quillprep render: the map of a box drawn into a PNG, SVG or PDF file, as a
// map window of the given size would show it, without a display.
#include <string>

namespace quill {

class doc_quilldesk;

struct render_request {
    std::string path;
    int width = 1024;  // pixels
    int height = 768;
    int dpi = 96;
};

// "WxH" with both sides positive.
bool parse_picture_size(const std::string& text, int& width, int& height);

// Draws the document's view box (already loaded) into the file; prints
// what it wrote, or the reason it could not, and answers the exit status.
int render_map_file(doc_quilldesk& document, const render_request& request);

}  // namespace quill
