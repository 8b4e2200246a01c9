#pragma once
// The detail map away from the screen: a printed page, the picture placed on
// the clipboard, and map files (PDF, SVG, PNG). Each lays the map out for its
// own device and draws it with the same render as the window; the document's
// view box is trimmed to the device only while drawing and is put back
// exactly afterwards.
#include <QByteArray>
#include <QImage>
#include <string>

#include "desk/display/map_geometry.h"
#include "desk/document/doc_quilldesk.h"

class QPaintDevice;
class QPrinter;

namespace quill {

// One printed page: the area the window shows (screen: the window's
// geometry), cut down to the printable page less a quarter inch on every
// side about its centre, at the scale that fills it; every size follows the
// printer's vertical resolution and the highlight is left out.
void print_map_page(QPrinter& printer, doc_quilldesk& doc, const detail_geometry& screen);

// The map of the view box as a width x height picture on device, trimmed
// to the picture's shape about its centre. The highlight is drawn unless
// paper_like (PDF files are read as printed pages).
void draw_map_picture(QPaintDevice& device, int width, int height, int dpi_x, int dpi_y, doc_quilldesk& doc,
                      bool paper_like);

// The clipboard's vector picture of a window of width x height pixels: SVG
// titled "QDB", described "Map", its frame in millimetres from
// clipboard_frame, highlight included.
QByteArray map_svg_picture(int width, int height, int dpi_x, int dpi_y, doc_quilldesk& doc);
// The same map as a bitmap of the window's size, for programs that paste
// only images.
QImage map_bitmap(int width, int height, int dpi_x, int dpi_y, doc_quilldesk& doc);

// The kinds of map file, by the name's extension (any letter case).
enum class map_file_kind { unknown, pdf, svg, png };
map_file_kind map_file_kind_of(const std::string& path);

// Writes the map as a file of the kind its name gives, at width x height
// pixels of dpi: to a temporary file beside it, renamed over path only when
// whole. False with a line in error_text when the kind is unknown, the
// folder cannot be written or the picture cannot be made.
bool write_map_file(const std::string& path, int width, int height, int dpi, doc_quilldesk& doc,
                    std::string& error_text);

}  // namespace quill
