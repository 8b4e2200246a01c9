/*
 * Draws the detail map and the overview pane with QPainter, turning map coordinates into device
 * units and deriving pens, symbols and fonts largely from the device's dpi. render_map paints
 * lines and marks at once but only queues labels: text_meter measures each text, the batch goes
 * into the label list, and draw_labels places and paints them last, on top. label_painter paints a
 * placed label as a cached image or as glyph runs. redraw_labels_in uses it again on a list that
 * an earlier drawing filled. render_overview lays out its geometry first, and its later steps read
 * the rectangles found there. Measured sizes and label images are cached per thread between
 * drawings.
 */
#include "desk/display/qt/map_renderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QStringDecoder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "common/road_layer.h"
#include "common/text_format.h"
#include "desk/display/label_placement.h"
#include "desk/display/qt/map_text.h"

namespace quill {

namespace {

constexpr const char* map_font_family = "Times New Roman";

// Pen width of each road layer: dpi divided by this.
constexpr int street_width_divisor[layer_count] = {40, 60, 70, 80, 100, 100, 150};
// Smallest population shown, by the number of layers the load reached.
constexpr int32_t place_population_floor[8] = {25000, 10000, 1000, 500, 250, 100, 0, 0};

constexpr uint32_t waypoint_label_colour = 0x009600;  // RGB(0, 150, 0)

// Ascent plus descent of the family per pixel of em size: turns a cell
// height (which includes the leading) into Qt's pixel size.
double cell_height_ratio()
{
    // Measured once, on first use, at 1000 pixels so that rounding hardly matters. A result of 0.5
    // or less is taken as a failed measurement and replaced by 1.0, which makes map_font use the
    // cell height unchanged.
    static const double ratio = [] {
        QFont f(map_font_family);
        f.setPixelSize(1000);
        const double h = QFontMetricsF(f).height() / 1000.0;
        return h > 0.5 ? h : 1.0;
    }();
    return ratio;
}

// Character height in device units of a font of `points` on a device of dpi.
int points_to_height(int points, int dpi)
{
    // Adding 36, half of 72, rounds to the nearest unit: 11 points at 96 dpi give (1056 + 36) / 72
    // = 15. The product is formed in 64 bits so that a dense printer cannot overflow it.
    return int((int64_t(points) * dpi + 36) / 72);
}

QPen solid_pen(uint32_t colour, int width)
{
    return QPen(QBrush(colorref_to_qcolor(colour)), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPen solid_pen(const QColor& colour, int width)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPen waypoint_line_pen(int dpi)
{
    // Integer division: 4 units at 96 dpi. Below 20 dpi the width becomes 0, which Qt draws as a
    // line one pixel wide.
    return solid_pen(QColor(0, 220, 0), dpi / 20);
}

QPen waypoint_circle_pen(int dpi)
{
    return solid_pen(QColor(0, 150, 0), dpi / 40);
}

// Map to device units; the same arithmetic as detail_geometry, inline
// because it runs for every node.
struct device_transform {
    // Held in 64 bits because the difference of two 32-bit coordinates can exceed 32 bits. A scale
    // of 0 or less is replaced by 1 in the constructor, so the divisions below cannot divide by
    // zero.
    int64_t left, top, scale, dx, dy;
    device_transform(const geo_box& box, const detail_geometry& g)
        : left(box.left), top(box.top), scale(g.m_scale > 0 ? g.m_scale : 1), dx(g.m_drawRect.left),
          dy(g.m_drawRect.top)
    {
    }
    // The division truncates towards zero, so points just left of the box edge share the edge's
    // column: with left 1000 and scale 100, both 1050 and 950 give dx + 0, and 1250 gives dx + 2.
    int x(int32_t v) const { return int((v - left) / scale + dx); }
    // The subtraction is turned round because latitude grows upward and device rows grow downward.
    int y(int32_t v) const { return int((top - v) / scale + dy); }
};

// Converts the points into the reused buffer and strokes them as one line.
template <class Points>
void stroke(QPainter& dc, const Points& points, size_t count, const device_transform& t, std::vector<QPoint>& buffer)
{
    if (count < 2)
        return;
    // resize keeps the capacity already reached, so one buffer passed along for a whole layer soon
    // stops allocating.
    buffer.resize(count);
    for (size_t i = 0; i < count; ++i)
        buffer[i] = QPoint(t.x(points[i].x), t.y(points[i].y));
    dc.drawPolyline(buffer.data(), int(count));
}

// Uses the pen already set on the painter, so the caller chooses colour and width once for the
// whole list.
void stroke_streets(QPainter& dc, const street_list& streets, const device_transform& t, std::vector<QPoint>& buffer)
{
    for (const tiger_street& street : streets)
        stroke(dc, street.nodes, street.nodes.size(), t, buffer);
}

// Measures label texts: one set of metrics per font for this drawing, and
// each text once per font and device density. The sizes outlive the drawing
// (street names repeat along a street's chains and from one drawing to the
// next); they are kept for the thread and emptied when they pass a bound.
class text_meter {
public:
    // Packs both densities into one number that becomes part of the cache key, so sizes measured
    // for a screen are not reused for a printer of another dpi. Without a device the density is 0.
    explicit text_meter(QPaintDevice* device)
        : device_(device), density_((int64_t(device ? device->logicalDpiX() : 0) << 16) |
                                    (device ? device->logicalDpiY() : 0))
    {
    }

    // Looks in the thread's table first and builds a font only for a text not seen before. The
    // size is returned by value, so a later clearing of the table cannot affect a caller.
    QSize measure(const std::string& text, int height, bool by_cell, int weight)
    {
        // The height sits above two flag bits, cell height and bold: height 15 by cell gives 62 in
        // normal weight and 63 in bold. Weights collapse to these two cases at 700, the same limit
        // map_font uses, so equal keys mean equal fonts.
        const int font_key = (height << 2) | (by_cell ? 2 : 0) | (weight >= 700 ? 1 : 0);
        std::unordered_map<std::string, QSize>& sizes = known_sizes()[{density_, font_key}];
        auto cached = sizes.find(text);
        if (cached != sizes.end())
            return cached->second;
        auto found = metrics_.find(font_key);
        if (found == metrics_.end())
            found = metrics_.emplace(font_key, QFontMetrics(map_font(height, by_cell, weight), device_)).first;
        // Only this font's table is emptied, and before the new entry goes in, so the text just
        // measured stays cached.
        if (sizes.size() >= max_sizes_per_font)
            sizes.clear();
        // The width depends on the text, but the height is the font's line height and so is the
        // same for every text of one font.
        const QSize size(found->second.horizontalAdvance(map_text(text)), found->second.height());
        sizes.emplace(text, size);
        return size;
    }

private:
    static constexpr size_t max_sizes_per_font = 8192;
    using size_table = std::map<std::pair<int64_t, int>, std::unordered_map<std::string, QSize>>;
    static size_table& known_sizes()
    {
        // One table per thread, so no lock is needed when maps are drawn on several threads.
        thread_local size_table sizes;
        return sizes;
    }
    QPaintDevice* device_;
    int64_t density_;
    std::map<int, QFontMetrics> metrics_;
};

// Labels queued during one drawing, inserted into the list together.
using label_batch = std::vector<std::unique_ptr<map_label>>;

std::unique_ptr<map_label> measured_street_label(text_meter& meter, const std::string& text, int x, int y, int angle,
                                                 int layer, int height)
{
    const QSize size = meter.measure(text, height, false, 400);
    return make_street_label(text, x, y, angle, layer, height, size.width(), size.height());
}

// The font's height and weight follow from the priority through point_label_font, and the text is
// measured by cell height. The caller therefore settles the label's size by the priority it
// passes.
std::unique_ptr<map_label> measured_point_label(text_meter& meter, int dpi, const std::string& text, int priority,
                                                int x, int y, uint32_t colour, int kind)
{
    const label_font font = point_label_font(priority, dpi);
    const QSize size = meter.measure(text, font.height, true, font.weight);
    return make_point_label(text, priority, x, y, colour, kind, font.height, size.width(), size.height());
}

// Draws placed labels; fonts are made once per height and angle.
class label_painter {
public:
    label_painter(QPainter& dc, int dpi) : dc_(dc), dpi_(dpi)
    {
        // On a raster device drawn pixel for pixel, each distinct label is
        // drawn once into a small image and copied wherever it recurs; a
        // printer, PDF or SVG gets the text itself.
        const QPaintEngine* engine = dc.paintEngine();
        // A scaled or rotated painter is excluded too, since copying a ready image through such a
        // transform would resample its pixels.
        sprites_ = engine && engine->type() == QPaintEngine::Raster &&
                   dc.deviceTransform().type() <= QTransform::TxTranslate;
    }

    // Reads the label's rectangle, so the label must have been placed before. The sprite reference
    // is used at once because the next call of sprite_for may empty the cache it points into.
    void draw(const map_label& label)
    {
        if (sprites_) {
            const sprite& s = sprite_for(label);
            if (!s.image.isNull())
                dc_.drawImage(QPoint(label.rect.left, label.rect.top) + s.offset, s.image);
        } else {
            set_text_colour(label.colour);
            draw_text(dc_, label, QPointF(label.rect.left, label.rect.top),
                      QPointF(label.rect.left, label.rect.bottom));
        }
        if (label.kind == label_kind_place) {
            // The symbol's pen below replaces the text pen. Forgetting the remembered colour makes
            // the next set_text_colour set its pen again; otherwise a following label of the same
            // colour would be drawn with the symbol's pen.
            text_colour_ = 0xFFFFFFFF;
            dc_.setPen(solid_pen(label.colour, dpi_ / 50));
            const int x = label.anchor_x, y = label.anchor_y;
            // render_map passes a place's population as its priority, so 999 inhabitants give a
            // cross and 1000 a circle. The cross has fixed arms, while the circle's radius follows
            // the dpi, 4 units at 96. Both drawing functions set no brush beforehand, so the
            // circle stays hollow.
            if (label.priority < 1000) {
                dc_.drawLine(x - 3, y, x + 2, y);
                dc_.drawLine(x, y - 3, x, y + 2);
            } else {
                const int r = dpi_ / 20;
                dc_.drawEllipse(QPoint(x, y), r, r);
            }
        }
    }

private:
    struct font_entry {
        QFont font;
        int ascent;
    };
    struct sprite {
        QImage image;   // null when the text leaves no ink
        QPoint offset;  // of the image from the rectangle's top left
    };

    void set_text_colour(uint32_t colour)
    {
        // Skips the pen change when the colour is already current, which holds only as long as
        // every other pen change in this class resets text_colour_.
        if (colour != text_colour_) {
            dc_.setPen(colorref_to_qcolor(colour));
            text_colour_ = colour;
        }
    }

    // top_left: where a level text starts; bottom_left: where an upright one
    // starts.
    void draw_text(QPainter& dc, const map_label& label, QPointF top_left, QPointF bottom_left)
    {
        const QList<QGlyphRun>& runs = glyphs_for(font_for(label.height), label.height, label.text);
        if (label.angle == 0) {
            for (const QGlyphRun& run : runs)
                dc.drawGlyphRun(top_left, run);
        } else {
            // Running upward: the top of the text faces left.
            dc.save();
            // The origin moves to the bottom left corner first, so that the rotation turns about
            // that corner. Qt counts angles clockwise, hence the minus sign: at 90 the text runs
            // upward. save and restore keep the transform from reaching the next label.
            dc.translate(bottom_left);
            dc.rotate(-label.angle);
            for (const QGlyphRun& run : runs)
                dc.drawGlyphRun(QPointF(0, 0), run);
            dc.restore();
        }
    }

    // Returns the label's image from the cache or draws it once, trimmed to its ink. The reference
    // lasts until a later call clears the cache.
    const sprite& sprite_for(const map_label& label)
    {
        const int w = label.rect.right - label.rect.left, h = label.rect.bottom - label.rect.top;
        // Everything taken from the label that changes the image belongs in this key; a new
        // attribute left out of it would make labels share a wrong picture.
        const sprite_key key{label.text, label.height, label.colour, label.angle, w, h};
        // Kept from drawing to drawing, as repaints show the same names.
        thread_local std::map<sprite_key, sprite> sprites_cache_;
        // Cleared before the lookup, never after it, so that the reference returned by this call
        // stays valid.
        if (sprites_cache_.size() > max_sprites)
            sprites_cache_.clear();
        auto found = sprites_cache_.find(key);
        if (found != sprites_cache_.end())
            return found->second;
        // Room for glyphs that reach past the measured box.
        const int margin = std::max(2, label.height / 2);
        // The margin is added on all four sides: a height of 20 gives a margin of 10, so a
        // rectangle of 60 x 23 is drawn on an image of 80 x 43.
        QImage image(w + 2 * margin, h + 2 * margin, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends this painter before the image's pixels are read. The starting
            // points passed to draw_text are the rectangle's corners shifted by the margin, which
            // matches the direct drawing in draw.
            QPainter p(&image);
            p.setPen(colorref_to_qcolor(label.colour));
            draw_text(p, label, QPointF(margin, margin), QPointF(margin, margin + h));
        }
        // Keep only the inked part: copying transparent pixels costs as much
        // as copying ink.
        const int iw = image.width(), ih = image.height();
        // The bounds start inside out, so right stays at -1 when no pixel has ink, and the test
        // after the scan can tell an empty image by it.
        int left = iw, top = ih, right = -1, bottom = -1;
        for (int y = 0; y < ih; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < iw; ++x)
                if (qAlpha(row[x]) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        }
        sprite made{QImage(), QPoint()};
        if (right >= 0) {
            // left, right, top and bottom are all inked pixels themselves, hence the + 1 in width
            // and height.
            made.image = image.copy(left, top, right - left + 1, bottom - top + 1);
            // Taking off the margin makes the offset relative to the label's rectangle. It may be
            // negative: ink from column 8 with a margin of 10 starts 2 pixels left of the
            // rectangle.
            made.offset = QPoint(left - margin, top - margin);
        }
        // An image without ink is stored as well, as a null image, so that a blank text is not
        // drawn and scanned again at each repaint.
        return sprites_cache_.emplace(key, made).first->second;
    }

    static constexpr size_t max_sprites = 8192;

    struct sprite_key {
        std::string text;
        int height;
        uint32_t colour;
        int angle, width, rect_height;
        bool operator<(const sprite_key& o) const
        {
            // The numbers are compared first, so the texts are compared only when all numbers are
            // equal.
            return std::tie(height, colour, angle, width, rect_height, text) <
                   std::tie(o.height, o.colour, o.angle, o.width, o.rect_height, o.text);
        }
    };
    const font_entry& font_for(int height)
    {
        auto found = fonts_.find(height);
        if (found == fonts_.end()) {
            QFont f = map_font(height, true, 400);
            const int ascent = QFontMetrics(f, dc_.device()).ascent();
            found = fonts_.emplace(height, font_entry{f, ascent}).first;
        }
        return found->second;
    }

    // The text laid out once per font: names repeat along a street's chains.
    // Glyph positions are relative to the top left of the text.
    const QList<QGlyphRun>& glyphs_for(const font_entry& font, int height, const std::string& text)
    {
        // Indexing creates an empty optional for a new text. That tells a text not yet laid out
        // from one whose layout gave no glyphs, which is not tried again.
        auto& runs = glyphs_[{height, text}];
        if (!runs.has_value()) {
            QTextLayout layout(map_text(text), font.font, dc_.device());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            runs = layout.glyphRuns();
        }
        return *runs;
    }

    QPainter& dc_;
    int dpi_;
    bool sprites_ = false;
    // A colour here has a zero top byte, so this value equals none of them and the first label
    // sets its pen.
    uint32_t text_colour_ = 0xFFFFFFFF;  // none set yet
    std::map<int, font_entry> fonts_;
    std::map<std::pair<int, std::string>, std::optional<QList<QGlyphRun>>> glyphs_;
};

// Draws crumb by crumb: the segment from the previous crumb, then the circle if this one is
// labelled. The white fill covers the end of the arriving segment, while the segment that leaves
// is drawn later and runs over the circle.
void draw_trail(QPainter& dc, int dpi, const doc_quilldesk& doc, const device_transform& t)
{
    const int r = dpi / 20;
    const QPen pen = solid_pen(doc.trail_color, dpi / 40);
    const QFont font = map_font(points_to_height(9, dpi), false, 400);
    dc.setFont(font);
    dc.setBrush(Qt::white);
    int count = 0;
    // Counted beforehand because the loop below must know the last crumb when it reaches it, as
    // both ends are labelled.
    for (const breadcrumb& crumb : doc.trail) {
        (void)crumb;
        ++count;
    }
    const int every = doc.settings().crumb_label_every;
    const bool ends_only = doc.settings().crumb_ends_only;
    int index = 0;
    int intermediate = 0;
    QPoint previous;
    for (const breadcrumb& crumb : doc.trail) {
        const QPoint p(t.x(crumb.lon), t.y(crumb.lat));
        dc.setPen(pen);
        if (index > 0)
            dc.drawLine(previous, p);
        bool labelled = index == 0 || index == count - 1;
        if (!labelled) {
            // The interval counts only crumbs between the ends. With 8 crumbs and an interval of
            // 3, indexes 0, 3, 6 and 7 are labelled.
            ++intermediate;
            // An interval of 0 or less labels only the ends.
            labelled = !ends_only && every > 0 && intermediate % every == 0;
        }
        if (labelled) {
            dc.drawEllipse(p, r, r);
            std::tm fields{};
            // When the time cannot be converted, the crumb keeps its circle and goes without text.
            if (local_time_fields(crumb.time, fields)) {
                char text[64];
                const size_t n = std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &fields);
                dc.drawText(QPoint(p.x() + r, p.y() - r), QString::fromLatin1(text, qsizetype(n)));
            }
        }
        previous = p;
        ++index;
    }
}

// The last position from gpsd: a filled dot in the trail's colour, larger
// than the trail's circles so that it stands out among them.
void draw_gps_marker(QPainter& dc, int dpi, const doc_quilldesk& doc, const device_transform& t)
{
    // At 96 dpi the radius is 8, against 4 for the trail's circles. The caller must have checked
    // that gps_position is set, as it is dereferenced below.
    const int r = std::max(2, dpi / 12);
    dc.setPen(solid_pen(doc.trail_color, std::max(1, dpi / 48)));
    dc.setBrush(colorref_to_qcolor(doc.trail_color));
    dc.drawEllipse(QPoint(t.x(doc.gps_position->x), t.y(doc.gps_position->y)), r, r);
    dc.setBrush(Qt::white);
}

// The address Find Address showed: a red ring with a dot, the pin's head,
// apart from the green waypoint circles and the trail's dots.
void draw_found_marker(QPainter& dc, int dpi, const geo_point& point, const device_transform& t)
{
    const QPoint p(t.x(point.x), t.y(point.y));
    const int r = std::max(3, dpi / 10);
    const QColor red(220, 0, 0);
    dc.setPen(solid_pen(red, std::max(2, dpi / 32)));
    // No brush for the ring, so the map stays visible inside it; the dot that follows is a third
    // of its radius, 3 units in a ring of 9 at 96 dpi.
    dc.setBrush(Qt::NoBrush);
    dc.drawEllipse(p, r, r);
    dc.setBrush(red);
    dc.drawEllipse(p, r / 3, r / 3);
    dc.setBrush(Qt::white);
}

// Circles and connecting lines; the comments' labels are queued into labels
// when it is given.
void draw_waypoints(QPainter& dc, int dpi, const doc_quilldesk& doc, const device_transform& t, text_meter* meter,
                    label_batch* labels)
{
    const int r = dpi / 20;
    const QPen line_pen = waypoint_line_pen(dpi);
    const QPen circle_pen = waypoint_circle_pen(dpi);
    dc.setBrush(Qt::white);
    const bool connected = doc.settings().connected_waypoints;
    bool first = true;
    QPoint previous;
    for (const waypoint& w : doc.waypoints) {
        const QPoint p(t.x(w.lon), t.y(w.lat));
        if (connected && !first) {
            dc.setPen(line_pen);
            dc.drawLine(previous, p);
        }
        dc.setPen(circle_pen);
        dc.drawEllipse(p, r, r);
        // Without a meter or a batch only the marks are drawn, which is how draw_waypoint_marks
        // calls this. A waypoint with an empty comment queues no label.
        if (labels && meter && !w.comment.empty())
            labels->push_back(measured_point_label(*meter, dpi, w.comment, waypoint_label_priority, p.x(), p.y(),
                                                   waypoint_label_colour, label_kind_waypoint));
        previous = p;
        first = false;
    }
}

}  // namespace

QFont map_font(int height, bool by_cell, int weight)
{
    QFont f(map_font_family);
    // Dividing by the ratio turns a cell height into an em size: were the ratio 1.15, a cell of 23
    // would give 20 pixels. The next line keeps at least 1, since Qt does not accept a pixel size
    // of 0.
    const int px = by_cell ? int(std::lround(height / cell_height_ratio())) : height;
    f.setPixelSize(std::max(1, px));
    f.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    return f;
}

QPen street_pen(int layer, int dpi)
{
    // layer must be 1 to 7, as it indexes the table unchecked. At 600 dpi layer 1 gets 15 units
    // and layer 7 gets 4; at 96 dpi layers 5 to 7 come out as 0, Qt's one-pixel line.
    return solid_pen(layer_color(layer), dpi / street_width_divisor[layer - 1]);
}

// box and geometry must be those the map was drawn with, or the street will not fall on its
// earlier line.
void draw_street(QPainter& dc, const tiger_street& street, const geo_box& box, const detail_geometry& geometry)
{
    std::vector<QPoint> buffer;
    stroke(dc, street.nodes, street.nodes.size(), device_transform(box, geometry), buffer);
}

void draw_highlight(QPainter& dc, const doc_quilldesk& doc, const detail_geometry& geometry)
{
    std::vector<QPoint> buffer;
    const device_transform t(doc.view_box, geometry);
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setPen(solid_pen(QColor(255, 255, 63), highlight_width));
    for (const street_list& list : doc.selection)
        stroke_streets(dc, list, t, buffer);
    dc.restore();
}

void draw_waypoint_marks(QPainter& dc, int dpi, const doc_quilldesk& doc, const detail_geometry& geometry)
{
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    // The two null pointers suppress the labels; the marks come from the same code as in the full
    // drawing.
    draw_waypoints(dc, dpi, doc, device_transform(doc.view_box, geometry), nullptr, nullptr);
    dc.restore();
}

void draw_new_waypoint(QPainter& dc, int dpi, const doc_quilldesk& doc, const detail_geometry& geometry,
                       int32_t lat, int32_t lon)
{
    const device_transform t(doc.view_box, geometry);
    const QPoint p(t.x(lon), t.y(lat));
    const int r = dpi / 20;
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setBrush(Qt::white);
    // Must run before the waypoint is appended, because the list's last entry is taken as the
    // start of the connecting line. Line first and circle after it is the order draw_waypoints
    // uses.
    if (doc.settings().connected_waypoints && doc.waypoints.last()) {
        const waypoint& last = *doc.waypoints.last();
        dc.setPen(waypoint_line_pen(dpi));
        dc.drawLine(QPoint(t.x(last.lon), t.y(last.lat)), p);
    }
    dc.setPen(waypoint_circle_pen(dpi));
    dc.drawEllipse(p, r, r);
    dc.restore();
}

void draw_labels(QPainter& dc, int dpi, label_list& labels)
{
    dc.save();
    dc.setBrush(Qt::NoBrush);
    dc.setBackgroundMode(Qt::TransparentMode);
    label_painter painter(dc, dpi);
    // Placing and drawing are one pass: place_labels settles the positions and hands labels to the
    // callback, which paints them. The painter above is made after save so that its pen changes
    // are undone by restore.
    place_labels(labels, [&](map_label& label) { painter.draw(label); });
    dc.restore();
}

void redraw_labels_in(QPainter& dc, int dpi, const label_list& labels, const QRect& rect)
{
    const label_rect area{rect.left(), rect.top(), rect.right(), rect.bottom()};
    dc.save();
    dc.setBrush(Qt::NoBrush);
    dc.setBackgroundMode(Qt::TransparentMode);
    label_painter painter(dc, dpi);
    // Works from the rectangles left by the last placement, so the list must belong to the map now
    // shown. A label that meets the area is drawn whole, past the area's edge too unless the
    // painter is clipped.
    for (const map_label& label : labels)
        if (label.placed && label.rect.overlaps(area))
            painter.draw(label);
    dc.restore();
}

// Paints from the bottom up and leaves the painter's state as it found it. The horizontal density
// is not used; the vertical one sets all sizes.
void render_map(QPainter& dc, int /*dpi_x*/, int dpi_y, doc_quilldesk& doc, const detail_geometry& geometry,
                label_list& labels, bool printing)
{
    const int dpi = dpi_y;
    const quill_settings& settings = doc.settings();
    const geo_box& box = doc.view_box;
    const device_transform t(box, geometry);
    std::vector<QPoint> buffer;
    // Bound to the painter's own device, so that the measured sizes fit the density the labels
    // will be drawn at.
    text_meter meter(dc.device());
    label_batch batch;

    labels.clear();
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setBrush(Qt::white);

    dc.setPen(solid_pen(QColor(192, 192, 192), dpi / 20));
    // Outlines whose bounding box misses the view box are skipped before any of their points is
    // converted.
    for (const state_outline& outline : doc.state_outlines)
        if (boxes_overlap(box, outline.min_x, outline.min_y, outline.max_x, outline.max_y))
            stroke(dc, outline.points, outline.points.size(), t, buffer);

    // Layer 7 first, so the important roads lie on top.
    for (int k = last_layer; k >= first_layer; --k) {
        if (!settings.layer_switch(k))
            continue;
        dc.setPen(street_pen(k, dpi));
        stroke_streets(dc, doc.layers[k - 1], t, buffer);
    }

    if (settings.show_points) {
        // The clamp keeps the index within the table's eight entries. With 2 layers places from
        // 1000 inhabitants are shown, with none only those from 25000, and with 6 or 7 the floor
        // is 0.
        const int shown = std::clamp(doc.layers_shown, 0, 7);
        const int32_t floor = place_population_floor[shown];
        for (const place_point& place : doc.places) {
            if (place.x < box.left || place.x > box.right || place.y < box.bottom || place.y > box.top)
                continue;
            if (place.population < floor)
                continue;
            batch.push_back(measured_point_label(meter, dpi, place.name, place.population, t.x(place.x),
                                                 t.y(place.y), 0, label_kind_place));
        }
    }

    if (settings.road_labels) {
        const double per_point = dpi * (1.0 / 72.0);
        for (int k = first_layer; k <= last_layer; ++k) {
            // Truncates where points_to_height rounds: a font size of 8 at 96 dpi gives 10.67 and
            // so 10, not 11.
            const int height = int(per_point * settings.font_size[k - 1]);
            for (const tiger_street& street : doc.layers[k - 1]) {
                // A street without nodes has no anchor.
                if (street.name[0] == 0 || street.nodes.empty())
                    continue;
                // The anchor is the mean of the nodes, so closely spaced nodes pull it towards
                // them and it need not lie on the street. The sums need 64 bits, as a few 32-bit
                // coordinates could overflow a smaller type.
                int64_t sum_x = 0, sum_y = 0;
                for (const geo_point& p : street.nodes) {
                    sum_x += p.x;
                    sum_y += p.y;
                }
                const int64_t n = int64_t(street.nodes.size());
                const int32_t ax = int32_t(sum_x / n), ay = int32_t(sum_y / n);
                // A street whose extent is greater in latitude than in longitude gets upright
                // text; equal extents give level text.
                const int angle =
                    (int64_t(street.max_y) - street.min_y > int64_t(street.max_x) - street.min_x) ? 90 : 0;
                batch.push_back(measured_street_label(meter, street.name, t.x(ax), t.y(ay), angle, k, height));
            }
        }
    }

    if (doc.trail.first())
        draw_trail(dc, dpi, doc, t);
    if (doc.gps_position)
        draw_gps_marker(dc, dpi, doc, t);
    if (doc.waypoints.first())
        draw_waypoints(dc, dpi, doc, t, &meter, &batch);
    if (doc.found_address)
        draw_found_marker(dc, dpi, *doc.found_address, t);

    // The highlight is for the screen; a printed page leaves it out.
    if (!printing && doc.has_selection())
        draw_highlight(dc, doc, geometry);

    dc.restore();
    // Labels of places, streets and waypoints enter the list together, so they compete for room by
    // priority and not by the order in which they were queued.
    labels.insert_all(batch);
    draw_labels(dc, dpi, labels);
}

const QImage& overview_picture()
{
    // Loaded on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QImage picture = [] {
        QImage image(QStringLiteral(":/overview.png"));
        if (image.isNull()) {
            // Without the resource the pane still has its size: plain water.
            image = QImage(250, 250, QImage::Format_RGB32);
            image.fill(QColor(0, 255, 255));
        }
        return image;
    }();
    return picture;
}

void render_overview(QPainter& dc, int dpi_x, int dpi_y, doc_quilldesk& doc, overview_geometry& geometry,
                     const QRect& client)
{
    const QImage& picture = overview_picture();
    const device_rect area{client.left(), client.top(), client.left() + client.width(),
                           client.top() + client.height()};
    // Has to come before everything below: the summary, the frame and the miniature take their
    // rectangles from this layout.
    geometry.layout(area, picture.width(), picture.height(), dpi_x);

    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.drawImage(QPoint(0, 0), picture);

    // Summary of the selection.
    long count = 0, bytes = 0;
    geometry.measure_selection(doc.selection);
    std::vector<std::string> names;
    for (const street_list& list : doc.selection)
        for (const tiger_street& street : list) {
            ++count;
            // Each street counts 34 bytes plus 8 for each node, so one with 10 nodes adds 114.
            bytes += 34 + 8 * long(street.node_count());
            // Keeps the first three named streets, layer 1 first. Unnamed streets are counted but
            // not listed, and a name that recurs is listed again.
            if (street.name[0] != 0 && names.size() < 3)
                names.emplace_back(street.name);
        }
    const device_rect& lower = geometry.m_lowerRect;
    // A QRect made from two points includes both corners, hence the - 1 on the right and at the
    // bottom.
    dc.fillRect(QRect(QPoint(lower.left, lower.top + 1), QPoint(lower.right - 1, lower.top + 150 - 1)), Qt::white);
    const QFont font = map_font(points_to_height(11, dpi_y), false, 400);
    dc.setFont(font);
    dc.setPen(Qt::black);
    const int ascent = QFontMetrics(font, dc.device()).ascent();
    const int x = lower.left + dpi_x / 8;
    const int y0 = lower.top + 25;
    // drawText places the baseline, so the ascent is added to let y mean the top of the line.
    auto write = [&](int y, const std::string& text) { dc.drawText(QPoint(x, y + ascent), map_text(text)); };
    if (count == 0) {
        write(y0, "(no subset)");
    } else {
        const int32_t budget = doc.settings().device_memory;
        // A budget of 0 from a damaged setting must not divide.
        const double percent = budget > 0 ? double(bytes) / budget * 100.0 : 0.0;
        write(y0, format_text("%ld highways, %ld bytes", count, bytes));
        write(y0 + 25, format_text("%.1f%% of %ld palmtop bytes", percent, long(budget)));
        // The rows are 25 units apart, so the third name starts 125 below the top of the lower
        // area, still within the white field of 150.
        for (size_t i = 0; i < names.size(); ++i)
            write(y0 + 50 + 25 * int(i), names[i]);
    }

    // Miniature frame with its grey bars.
    const device_rect& mini = geometry.m_miniRect;
    if (mini.width() > 0 && mini.height() > 0) {
        dc.setPen(QPen(Qt::black, 0));
        dc.setBrush(QColor(230, 230, 230));
        // The outline of a QRect is drawn one unit past its width and height, so both are reduced
        // by 1 to keep the frame inside the miniature.
        dc.drawRect(QRect(mini.left, mini.top, mini.width() - 1, mini.height() - 1));
    }
    const int bar = dpi_x / 16;
    const QColor grey(127, 127, 127);
    auto fill = [&](int l, int t, int r, int b) {
        // Right and bottom are exclusive here. An empty bar is skipped, as happens when the dpi is
        // below 16 and the bar width becomes 0.
        if (r > l && b > t)
            dc.fillRect(QRect(l, t, r - l, b - t), grey);
    };
    fill(mini.left - bar, mini.top, mini.left, mini.bottom);
    fill(mini.right, mini.top, mini.right + bar, mini.bottom);
    // The upper and lower bars reach past both sides by the bar width and so fill the corners that
    // the side bars leave open.
    fill(mini.left - bar, mini.top - bar, mini.right + bar, mini.top);
    fill(mini.left - bar, mini.bottom, mini.right + bar, mini.bottom + bar);

    // Miniature of the selected streets.
    if (geometry.fit_miniature(count > 0)) {
        // Reached only after fit_miniature has accepted the selection, and miniature_point relies
        // on that fit. Here layer 1 is drawn first, so higher layer numbers lie on top, the
        // reverse of the detail map.
        std::vector<QPoint> buffer;
        for (int k = first_layer; k <= last_layer; ++k) {
            dc.setPen(QPen(colorref_to_qcolor(layer_color(k)), 0));
            for (const tiger_street& street : doc.selection[k - 1]) {
                if (street.nodes.size() < 2)
                    continue;
                buffer.resize(street.nodes.size());
                for (size_t i = 0; i < street.nodes.size(); ++i) {
                    const device_point p = geometry.miniature_point(street.nodes[i].x, street.nodes[i].y);
                    buffer[i] = QPoint(p.x, p.y);
                }
                dc.drawPolyline(buffer.data(), int(buffer.size()));
            }
        }
    }

    // Where the detail map is.
    const device_rect view = geometry.view_rectangle(doc.view_box);
    // Drawn last so that nothing covers it; a view rectangle without width or height is left out.
    if (view.width() > 0 && view.height() > 0)
        dc.fillRect(QRect(view.left, view.top, view.width(), view.height()), QColor(255, 0, 0));
    dc.restore();
}

}  // namespace quill
