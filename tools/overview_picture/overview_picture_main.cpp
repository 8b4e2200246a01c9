// Draws the 250 x 250 overview picture: North America and the Pacific,
// linear in longitude and latitude over the map limits, the United States
// green with its state borders, other land grey, water cyan.
//
// overview_picture <land-50m.json> <countries-50m.json> <states-10m.json> <out.png>
// The three inputs are the TopoJSON files of the world-atlas and us-atlas
// packages (longitude/latitude, quantized arcs).
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The limits span 158.35543 degrees of longitude and 90.013212 of latitude, each stretched over
// the full 250 pixels, so a degree is wider than it is high or the reverse, never assumed equal.
constexpr int picture_size = 250;
// The map limits in degrees: west, south, east, north.
constexpr double min_lon = -219.152447, min_lat = -16.521073;
constexpr double max_lon = -60.797017, max_lat = 73.492139;

const QColor water(128, 255, 255);
const QColor land(192, 192, 192);
const QColor land_border(128, 128, 128);
const QColor states_fill(96, 192, 96);
const QColor state_border(0, 96, 0);

// Neighbouring shapes share arcs, so the objects hold only arc indexes and must be resolved
// against the arcs of the same topology.
struct topology {
    std::vector<std::vector<QPointF>> arcs;  // degrees, decoded
    QJsonObject objects;
};

bool read_topology(const char* path, topology& out)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return false;
    }
    // Text that is not valid JSON gives an empty object here, so the type check below refuses it
    // too.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value("type").toString() != "Topology") {
        std::fprintf(stderr, "%s is not a TopoJSON topology\n", path);
        return false;
    }
    const QJsonObject transform = root.value("transform").toObject();
    const QJsonArray scale = transform.value("scale").toArray();
    const QJsonArray translate = transform.value("translate").toArray();
    // Without a two-number scale and translate the points are taken as plain degrees.
    const bool quantized = scale.size() == 2 && translate.size() == 2;
    for (const QJsonValue& arc : root.value("arcs").toArray()) {
        std::vector<QPointF> points;
        // Quantized points are steps from the point before, and the sum starts again at zero for
        // each arc. With scale 0.01 and translate -180, steps 100 and 5 give -179 and -178.95.
        double x = 0, y = 0;
        for (const QJsonValue& v : arc.toArray()) {
            const QJsonArray p = v.toArray();
            if (quantized) {
                x += p.at(0).toDouble();
                y += p.at(1).toDouble();
                points.emplace_back(x * scale.at(0).toDouble() + translate.at(0).toDouble(),
                                    y * scale.at(1).toDouble() + translate.at(1).toDouble());
            } else {
                points.emplace_back(p.at(0).toDouble(), p.at(1).toDouble());
            }
        }
        // An arc is stored even when it has no points, because rings find arcs by position.
        out.arcs.push_back(std::move(points));
    }
    out.objects = root.value("objects").toObject();
    return true;
}

// Picture rows grow downwards, so latitude is subtracted from the height: max_lat lands on row 0.
// Longitude 170 with shift -360 becomes -190 and lands near column 46; without the shift it would
// fall far off the right edge.
QPointF to_picture(const QPointF& p, double shift)
{
    return {(p.x() + shift - min_lon) / (max_lon - min_lon) * picture_size,
            picture_size - (p.y() - min_lat) / (max_lat - min_lat) * picture_size};
}

// A ring joins its arcs; a negative index ~i is arc i reversed.
std::vector<QPointF> ring_points(const topology& t, const QJsonArray& ring)
{
    std::vector<QPointF> points;
    for (const QJsonValue& v : ring) {
        const int index = v.toInt();
        const bool reversed = index < 0;
        // The complement lets arc 0 be reversed as well: -1 means arc 0 and -3 means arc 2.
        const size_t arc = size_t(reversed ? ~index : index);
        if (arc >= t.arcs.size())
            continue;
        std::vector<QPointF> part = t.arcs[arc];
        if (reversed)
            std::reverse(part.begin(), part.end());
        // Each arc begins on the point where the one before it ended, so that point is dropped for
        // all but the first. This comes after the reversal, which decides which end is the joint.
        points.insert(points.end(), points.empty() ? part.begin() : part.begin() + 1, part.end());
    }
    return points;
}

// Polygons of one object as a path; rings after the first are holes.
QPainterPath object_path(const topology& t, const QString& name, double shift, const QString& only_id = {})
{
    QPainterPath path;
    // With this rule a ring inside another cuts a hole whichever way it winds.
    path.setFillRule(Qt::OddEvenFill);
    auto add_polygon = [&](const QJsonArray& rings) {
        for (const QJsonValue& ring : rings) {
            const std::vector<QPointF> points = ring_points(t, ring.toArray());
            // Fewer than three points enclose no area.
            if (points.size() < 3)
                continue;
            path.moveTo(to_picture(points[0], shift));
            for (size_t i = 1; i < points.size(); ++i)
                path.lineTo(to_picture(points[i], shift));
            path.closeSubpath();
        }
    };
    // A std::function, since the lambda calls itself to walk nested collections.
    std::function<void(const QJsonObject&)> add_geometry = [&](const QJsonObject& g) {
        const QString type = g.value("type").toString();
        if (type == "GeometryCollection") {
            for (const QJsonValue& child : g.value("geometries").toArray())
                add_geometry(child.toObject());
            return;
        }
        // Tested after the collection branch, so that a collection is still searched when its own
        // id does not match.
        if (!only_id.isEmpty() && g.value("id").toString() != only_id)
            return;
        if (type == "Polygon")
            add_polygon(g.value("arcs").toArray());
        else if (type == "MultiPolygon")
            for (const QJsonValue& polygon : g.value("arcs").toArray())
                add_polygon(polygon.toArray());
    };
    // An unknown name yields an object without a type, and so an empty path.
    add_geometry(t.objects.value(name).toObject());
    return path;
}

// Strokes the arcs rather than the rings, so a border shared by two areas is drawn once.
void stroke_arcs(QPainter& dc, const topology& t, double shift)
{
    for (const std::vector<QPointF>& arc : t.arcs) {
        if (arc.size() < 2)
            continue;
        QPolygonF line;
        for (const QPointF& p : arc)
            line << to_picture(p, shift);
        dc.drawPolyline(line);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s land-50m.json countries-50m.json states-10m.json out.png\n", argv[0]);
        return 2;
    }
    topology land_t, countries_t, states_t;
    if (!read_topology(argv[1], land_t) || !read_topology(argv[2], countries_t) || !read_topology(argv[3], states_t))
        return 1;

    QImage image(picture_size, picture_size, QImage::Format_RGB32);
    image.fill(water);
    QPainter dc(&image);
    // Smoothed edges would mix colours that the five-entry palette below does not hold.
    dc.setRenderHint(QPainter::Antialiasing, false);
    // The picture's left edge lies at 140.85 degrees east: everything east
    // of the date line is drawn once more, shifted a full turn west.
    for (double shift : {0.0, -360.0}) {
        dc.setPen(Qt::NoPen);
        dc.setBrush(land);
        dc.drawPath(object_path(land_t, "land", shift));
        // Width 0 is Qt's cosmetic pen, one pixel wide.
        dc.setPen(QPen(land_border, 0));
        dc.setBrush(Qt::NoBrush);
        stroke_arcs(dc, countries_t, shift);
    }
    for (double shift : {0.0, -360.0}) {
        // Painted after both land passes, so the green covers the grey land and the country
        // borders inside the states.
        dc.setPen(Qt::NoPen);
        dc.setBrush(states_fill);
        dc.drawPath(object_path(states_t, "states", shift));
        // The few islands the state outlines leave out.
        dc.drawPath(object_path(countries_t, "countries", shift, "840"));
    }
    for (double shift : {0.0, -360.0}) {
        // A loop of its own, so that no later fill can paint over a border.
        dc.setPen(QPen(state_border, 0));
        dc.setBrush(Qt::NoBrush);
        stroke_arcs(dc, states_t, shift);
    }
    // The painter must let go of the image before it is converted and saved.
    dc.end();

    // These are the colours drawn above, so the conversion finds an exact entry for each and
    // changes no pixel.
    const QList<QRgb> palette = {water.rgb(), land.rgb(), land_border.rgb(), states_fill.rgb(), state_border.rgb()};
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
    if (!indexed.save(QString::fromLocal8Bit(argv[4]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
