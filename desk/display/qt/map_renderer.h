#pragma once
// Drawing both panes of a map window with QPainter. Every pen width, font
// height and symbol size follows the device's vertical density, so a screen,
// a printer page and a picture for the clipboard show the same map.
//
// Neither function erases the background: the caller fills the area with the
// window colour first (a printer page is white already).
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <string>

#include "desk/display/map_geometry.h"
#include "desk/display/map_label.h"
#include "desk/document/doc_quilldesk.h"

namespace quill {

// The detail map, in this order: state outlines, streets of layer 7 up to
// layer 1, the trail, the waypoints, the yellow highlight of the selection
// (left out when printing) and last the labels of places, streets and
// waypoints, placed by priority. labels is emptied first and afterwards holds
// the placed labels (for redraw_labels_in).
void render_map(QPainter& dc, int dpi_x, int dpi_y, doc_quilldesk& doc, const detail_geometry& geometry,
                label_list& labels, bool printing);

// The overview pane: the picture, the summary of the selection, the
// miniature of the selected streets and the red view rectangle. Lays out
// geometry for client (kept for the pane's mouse handling).
void render_overview(QPainter& dc, int dpi_x, int dpi_y, doc_quilldesk& doc, overview_geometry& geometry,
                     const QRect& client);

// The font of every text on the map: "Times New Roman" of the given height
// in device pixels, the cell height (ascent + descent) with by_cell, else
// the character (em) height; bold from weight 700.
QFont map_font(int height, bool by_cell, int weight);

// The pen of a road layer's streets (1..7) on a device of dpi.
QPen street_pen(int layer, int dpi);
// Strokes one street with the painter's pen.
void draw_street(QPainter& dc, const tiger_street& street, const geo_box& box, const detail_geometry& geometry);

// Width of the yellow highlight in device units, on every device.
constexpr int highlight_width = 8;
// The yellow highlight of every selected street (the last drawing step
// before the labels).
void draw_highlight(QPainter& dc, const doc_quilldesk& doc, const detail_geometry& geometry);
// The waypoints' circles and connecting lines, without their labels.
void draw_waypoint_marks(QPainter& dc, int dpi, const doc_quilldesk& doc, const detail_geometry& geometry);
// A waypoint about to be appended at (lat, lon), drawn as the full drawing
// draws it after the present last one.
void draw_new_waypoint(QPainter& dc, int dpi, const doc_quilldesk& doc, const detail_geometry& geometry,
                       int32_t lat, int32_t lon);

// Places and draws every queued label; labels without room are dropped.
void draw_labels(QPainter& dc, int dpi, label_list& labels);
// Draws again, without placing anew, every placed label meeting rect.
void redraw_labels_in(QPainter& dc, int dpi, const label_list& labels, const QRect& rect);

// The 250 x 250 picture of the overview, linear in longitude and latitude
// over the map limits.
const QImage& overview_picture();

// A COLORREF (0x00BBGGRR) as a Qt colour.
inline QColor colorref_to_qcolor(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace quill
