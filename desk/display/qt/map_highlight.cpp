#include "desk/display/qt/map_highlight.h"

#include <algorithm>

#include "desk/display/qt/map_renderer.h"

namespace quill {

namespace {

// Map bounds of streets, as min x, min y, max x, max y.
struct street_bounds {
    int64_t min_x = INT64_MAX, min_y = INT64_MAX, max_x = INT64_MIN, max_y = INT64_MIN;
    void add(const tiger_street& s)
    {
        min_x = std::min<int64_t>(min_x, s.min_x);
        min_y = std::min<int64_t>(min_y, s.min_y);
        max_x = std::max<int64_t>(max_x, s.max_x);
        max_y = std::max<int64_t>(max_y, s.max_y);
    }
    bool empty() const { return min_x > max_x; }
};

// The white band is wider than the line through the nodes: a street that
// passes just beside the erased one, without meeting its bounds, was painted
// over too. The bounds grow by the band's half width and a layer pen's.
street_bounds painted_over(street_bounds b, int dpi, const detail_geometry& geometry)
{
    const int64_t reach = int64_t(highlight_width / 2 + dpi / 40 + 1) * std::max(geometry.m_scale, 1);
    b.min_x -= reach;
    b.min_y -= reach;
    b.max_x += reach;
    b.max_y += reach;
    return b;
}

bool meets(const tiger_street& s, const street_bounds& b)
{
    return s.max_x >= b.min_x && s.min_x <= b.max_x && s.max_y >= b.min_y && s.min_y <= b.max_y;
}

QPen white_band()
{
    return QPen(QBrush(Qt::white), highlight_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The shown layers' streets meeting the bounds, layer 7 first as the full
// drawing lays them.
void redraw_streets_in(QPainter& dc, int dpi, const doc_quilldesk& doc, const detail_geometry& geometry,
                       const street_bounds& b)
{
    for (int k = last_layer; k >= first_layer; --k) {
        if (!doc.settings().layer_switch(k))
            continue;
        dc.setPen(street_pen(k, dpi));
        for (const tiger_street& s : doc.layers[size_t(k - 1)])
            if (meets(s, b))
                draw_street(dc, s, doc.view_box, geometry);
    }
}

void redraw_labels_over(QPainter& dc, int dpi, const doc_quilldesk& doc, const detail_geometry& geometry,
                        const label_list& labels, const street_bounds& b)
{
    const geo_box& box = doc.view_box;
    auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const int left = geometry.to_device_x(box, clamp32(b.min_x));
    const int right = geometry.to_device_x(box, clamp32(b.max_x));
    const int top = geometry.to_device_y(box, clamp32(b.max_y));
    const int bottom = geometry.to_device_y(box, clamp32(b.min_y));
    redraw_labels_in(dc, dpi, labels, QRect(QPoint(left, top), QPoint(right, bottom)));
}

}  // namespace

void erase_street_highlight(QPainter& dc, int dpi, const doc_quilldesk& doc, const detail_geometry& geometry,
                            const label_list& labels, const tiger_street& street)
{
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setPen(white_band());
    draw_street(dc, street, doc.view_box, geometry);
    street_bounds b;
    b.add(street);
    b = painted_over(b, dpi, geometry);
    redraw_streets_in(dc, dpi, doc, geometry, b);
    dc.restore();
    redraw_labels_over(dc, dpi, doc, geometry, labels, b);
}

void erase_highlight(QPainter& dc, int dpi, const doc_quilldesk& doc, const detail_geometry& geometry,
                     const label_list& labels)
{
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setPen(white_band());
    street_bounds b;
    for (const street_list& list : doc.selection)
        for (const tiger_street& s : list) {
            draw_street(dc, s, doc.view_box, geometry);
            b.add(s);
        }
    if (b.empty()) {
        dc.restore();
        return;
    }
    // A selected street that is no longer loaded stays as a thin line.
    for (int k = first_layer; k <= last_layer; ++k) {
        if (!doc.settings().layer_switch(k))
            continue;
        dc.setPen(QPen(QBrush(colorref_to_qcolor(layer_color(k))), 0));
        for (const tiger_street& s : doc.selection[size_t(k - 1)])
            draw_street(dc, s, doc.view_box, geometry);
    }
    b = painted_over(b, dpi, geometry);
    redraw_streets_in(dc, dpi, doc, geometry, b);
    dc.restore();
    if (doc.waypoints.first())
        draw_waypoint_marks(dc, dpi, doc, geometry);
    redraw_labels_over(dc, dpi, doc, geometry, labels, b);
}

}  // namespace quill
