// The detail map and the overview drawn into real images: what a person
// would see at given pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <vector>

#include "common/road_layer.h"
#include "desk/display/qt/map_renderer.h"
#include "platform/settings_store.h"
#include "support/scripted_interaction.h"

namespace quill {
namespace {

constexpr int32_t scale = 1000;  // micro-degrees per pixel
constexpr int side = 400;        // pixels

QColor white(255, 255, 255);

// A document whose view box maps exactly onto a side x side image: device
// (px, py) is map (px * scale, (side - py) * scale).
struct scene {
    quill_settings settings;
    memory_settings_store store;
    test::scripted_interaction ui;
    // Declared after the three members it is built from, because members are constructed in the
    // order of their declaration. Cases change settings later and expect the next render to
    // follow.
    doc_quilldesk doc{settings, store, ui};
    detail_geometry geometry;
    label_list labels;

    scene()
    {
        // In the order left, top, right, bottom: 400,000 units over 400 pixels give the 1000 of
        // m_scale. Box, scale and m_drawRect must agree, or the pixels that the cases look at
        // move.
        doc.view_box = {0, side * scale, side * scale, 0};
        geometry.m_scale = scale;
        geometry.m_drawRect = {0, 0, side, side};
        // Most cases look at lines alone.
        settings.road_labels = false;
        settings.show_points = false;
    }

    // For example at(50, 100) is x = 50000, y = (400 - 100) * 1000 = 300000. Pixels past the image
    // are allowed and give points outside the view box.
    static geo_point at(int px, int py) { return {px * scale, (side - py) * scale}; }

    // Appends a street to the list, which takes it over; the returned reference is good as long as
    // the list keeps the street. The bounds come from the nodes, so they are computed after these
    // are in.
    tiger_street& street(street_list& list, const std::string& name, std::vector<geo_point> nodes)
    {
        auto s = std::make_unique<tiger_street>();
        s->set_name(name);
        s->nodes.assign(nodes.data(), nodes.size());
        s->compute_bounds();
        tiger_street* added = s.get();
        list.insert_after(std::move(s), list.last());
        return *added;
    }
    tiger_street& street(int layer, const std::string& name, std::vector<geo_point> nodes)
    {
        return street(doc.layers[layer - 1], name, std::move(nodes));
    }

    void place(const char* name, int population, int px, int py)
    {
        auto p = std::make_unique<place_point>();
        p->set_name(name);
        p->population = population;
        p->x = at(px, py).x;
        p->y = at(px, py).y;
        doc.places.insert_after(std::move(p), doc.places.last());
    }

    // The density goes to the image in dots per metre, rounded (96 / 0.0254 + 0.5 gives 3780), and
    // to render_map as it is. The scale does not follow it: a higher dpi changes pens and text,
    // while streets stay at the same pixels. The placed names remain in labels for the case to
    // inspect.
    QImage render(int dpi = 96, bool printing = false)
    {
        QImage image(side, side, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
        image.fill(Qt::white);
        QPainter dc(&image);
        render_map(dc, dpi, dpi, doc, geometry, labels, printing);
        return image;
    }
};

QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Pixels of a colour other than white inside a rectangle.
int inked(const QImage& image, int left, int top, int right, int bottom)
{
    // All four edges belong to the rectangle, and it is cut to the image, so a label rectangle
    // that hangs over an edge can be passed as it is.
    int n = 0;
    for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(image.width() - 1, right); ++x)
            if (image.pixelColor(x, y) != white)
                ++n;
    return n;
}

TEST(map_renderer, labels_use_the_serif_family)
{
    // What the program asks for, whichever font the machine gives for it
    // (fonts-liberation2 stands in, metric for metric).
    for (const auto& [height, by_cell, weight] : {std::tuple{20, false, 400}, std::tuple{13, true, 400},
                                                  std::tuple{24, false, 700}}) {
        const QFont f = map_font(height, by_cell, weight);
        EXPECT_EQ(f.family(), "Times New Roman");
        EXPECT_EQ(f.bold(), weight >= 700);
        // With by_cell set, height need not be the font's pixel size, so the size is checked only
        // without it.
        if (!by_cell) {
            EXPECT_EQ(f.pixelSize(), height);
        }
    }
}

TEST(map_renderer, layers_colours_order_and_switches)
{
    for (int layer = first_layer; layer <= last_layer; ++layer) {
        scene s;
        s.street(layer, "", {scene::at(50, 100), scene::at(350, 100)});
        const QImage image = s.render();
        EXPECT_EQ(pixel(image, 200, 100), colorref_to_qcolor(layer_color(layer))) << "layer " << layer;
        EXPECT_EQ(pixel(image, 200, 110), white) << "layer " << layer;

        // Drawing the same scene again also shows that the switch is read at each drawing. The
        // array counts from 0: layer 1 is layer_on[0].
        s.settings.layer_on[layer - 1] = false;
        EXPECT_EQ(pixel(s.render(), 200, 100), white) << "layer " << layer << " switched off";
    }

    // Crossing streets: layer 1 lies on top of layer 7 whatever the load order.
    scene s;
    s.street(1, "", {scene::at(200, 50), scene::at(200, 350)});
    s.street(7, "", {scene::at(50, 200), scene::at(350, 200)});
    EXPECT_EQ(pixel(s.render(), 200, 200), colorref_to_qcolor(layer_color(1)));
}

// Width of the stroke across a vertical street at x = 200.
int stroke_width(const QImage& image, int y)
{
    // Whatever is not white counts, so a softened edge pixel would add to the width.
    int n = 0;
    for (int x = 150; x <= 250; ++x)
        if (pixel(image, x, y) != white)
            ++n;
    return n;
}

TEST(map_renderer, street_widths_follow_the_density)
{
    struct row {
        int dpi;
        int widths[7];  // 0 is the one-pixel line
    } rows[] = {{96, {2, 1, 1, 1, 0, 0, 0}}, {600, {15, 10, 8, 7, 6, 6, 4}}};
    for (const row& r : rows)
        for (int layer = first_layer; layer <= last_layer; ++layer) {
            scene s;
            s.street(layer, "", {scene::at(200, 20), scene::at(200, 380)});
            // A 0 in the table still shows as a line: at 96 dpi layer 5 has 0 and max(1, 0)
            // expects one pixel. At 600 dpi layer 7 has 4 and four columns are expected.
            const int expected = std::max(1, r.widths[layer - 1]);
            EXPECT_EQ(stroke_width(s.render(r.dpi), 200), expected) << r.dpi << " dpi, layer " << layer;
        }
}

TEST(map_renderer, state_outlines_in_view_only)
{
    scene s;
    auto inside = std::make_unique<state_outline>();
    inside->points = {scene::at(50, 300), scene::at(350, 300)};
    // The bounds are set by hand from the two points, 50000 to 350000 across; the outline is
    // level, so min_y equals max_y. This comes before the insert, which moves the pointer away.
    inside->min_x = inside->points[0].x;
    inside->max_x = inside->points[1].x;
    inside->min_y = inside->max_y = inside->points[0].y;
    s.doc.state_outlines.insert(std::move(inside));
    const QImage image = s.render(96);
    EXPECT_EQ(pixel(image, 200, 300), QColor(192, 192, 192));
    int thickness = 0;
    for (int y = 280; y <= 320; ++y)
        thickness += pixel(image, 200, y) != white;
    EXPECT_EQ(thickness, 96 / 20);
}

TEST(map_renderer, places_by_loaded_layers)
{
    // The fewer layers are loaded, the larger a place must be: 25,000 people with none and 10,000
    // with one, both tried at the limit and one below. With six or seven, a place of 0 people is
    // shown. The last row has points switched off, which hides even a large place.
    struct row {
        int layers_shown;
        int population;
        bool points_on;
        bool shown;
    } rows[] = {
        {1, 9999, true, false}, {1, 10000, true, true}, {0, 24999, true, false}, {0, 25000, true, true},
        {6, 0, true, true},     {7, 0, true, true},     {3, 499, true, false},   {6, 50000, false, false},
    };
    for (const row& r : rows) {
        scene s;
        s.settings.show_points = r.points_on;
        s.doc.layers_shown = r.layers_shown;
        s.place("Ames", r.population, 200, 200);
        // Pixel 500 lies past the right edge at 400. A million people pass the size test, so only
        // the view box can keep this place out of the label count.
        s.place("Gone", 1000000, 500, 200);  // outside the view box: never
        const QImage image = s.render();
        const bool drawn = inked(image, 190, 190, 300, 230) > 0;
        EXPECT_EQ(drawn, r.shown) << r.layers_shown << " layers, " << r.population << " people";
        EXPECT_EQ(s.labels.count(), r.shown ? 1 : 0);
    }
}

TEST(map_renderer, place_symbols_and_label_fonts)
{
    const int dpi = 96, r = dpi / 20;
    // The samples of 249 and 999 people get a cross, those of 1000 and 25000 a circle; between the
    // first two only the weight changes. At 96 dpi the heights come to 12, 12, 16 and 24 pixels
    // and r to 4, all in whole-number division.
    struct row {
        int population;
        bool cross;
        int height;
        bool bold;
    } rows[] = {{249, true, dpi / 8, false}, {999, true, dpi / 8, true}, {1000, false, dpi / 6, false},
                {25000, false, dpi / 4, true}};
    for (const row& c : rows) {
        scene s;
        s.settings.show_points = true;
        s.place("Millbrook", c.population, 100, 200);
        const QImage image = s.render(dpi);
        ASSERT_EQ(s.labels.count(), 1);
        const map_label& label = *s.labels.first();
        EXPECT_EQ(label.height, c.height);
        // The rectangle is measured at the cell height it asks for.
        EXPECT_NEAR(label.rect.bottom - label.rect.top, c.height, 1) << c.population;
        // A cross has ink at its centre and 2 pixels left of it but none 4 pixels to the right, so
        // its arms are shorter than r. A circle is the reverse: a white centre, and the ring
        // exactly r to the right and r above.
        if (c.cross) {
            EXPECT_EQ(pixel(image, 100, 200), Qt::black) << c.population;
            EXPECT_EQ(pixel(image, 98, 200), Qt::black) << c.population;
            EXPECT_EQ(pixel(image, 100 + r, 200), white) << c.population;
        } else {
            EXPECT_EQ(pixel(image, 100, 200), white) << c.population;
            EXPECT_EQ(pixel(image, 100 + r, 200), Qt::black) << c.population;
            EXPECT_EQ(pixel(image, 100, 200 - r), Qt::black) << c.population;
        }
        EXPECT_GT(inked(image, label.rect.left, label.rect.top, label.rect.right, label.rect.bottom), 10);
    }

    // 999 people measure wider than 249: the same text at weight 700.
    scene light, bold;
    light.settings.show_points = bold.settings.show_points = true;
    light.place("Millbrook", 249, 100, 200);
    bold.place("Millbrook", 999, 100, 200);
    light.render(dpi);
    bold.render(dpi);
    const label_rect a = light.labels.first()->rect, b = bold.labels.first()->rect;
    EXPECT_GT(b.right - b.left, a.right - a.left);
}

// Hands hand-made labels straight to draw_labels. When no position is free, the place leaves the
// list and its symbol is not drawn either. The blocking comment starts 5 right of and below (-10,
// -10), so it covers -5 to 295 each way, all around the place at (100, 100).
TEST(map_renderer, dropped_place_leaves_no_symbol)
{
    for (bool blocked : {false, true}) {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter dc(&image);
        label_list labels;
        labels.insert(make_point_label("Wellfleet", 500, 100, 100, 0, label_kind_place, 12, 60, 14));
        if (blocked)  // a comment of higher priority whose rectangle covers every position
            labels.insert(make_point_label("x", 2000, -10, -10, 0x009600, label_kind_waypoint, 16, 300, 300));
        draw_labels(dc, 96, labels);
        dc.end();
        ASSERT_EQ(labels.count(), 1);
        EXPECT_EQ(labels.first()->kind, blocked ? label_kind_waypoint : label_kind_place);
        EXPECT_EQ(pixel(image, 100, 100) == Qt::black, !blocked);
        EXPECT_EQ(inked(image, 90, 90, 300, 300) > 0, !blocked);
    }
}

// A place whose only free position is its seventh: three names placed before
// it take the first six, two of them by touching alone. The picture is the
// labels as drawn, with each placed rectangle outlined in grey, compared
// pixel for pixel with tests/data/label_seventh_position.png. When fonts or
// Qt's drawing change, the test writes what it drew to the temporary folder
// (named in its failure); look at it, then copy it over the control image.
TEST(map_renderer, label_drawn_at_its_seventh_position)
{
    // Worked through, Main Street covers 70..130 x 62..74, Pine 70..104 x 16..28 and Camp 20..60 x
    // 33..45. Milford's first position is 105..145 x 50..62, which shares only row 62 with Main
    // Street, and a shared edge already counts as a clash.
    label_list labels;
    // Names of higher priority, placed first where they start: 5 right of and
    // below their anchors.
    labels.insert(make_street_label("Main Street", 65, 57, 0, 1, 12, 60, 12));  // touches the 1st to 3rd
    labels.insert(make_street_label("Pine", 65, 11, 0, 2, 12, 34, 12));          // touches the 5th and 6th
    labels.insert(make_point_label("Camp", waypoint_label_priority, 15, 28, 0x009600, label_kind_waypoint, 12, 40,
                                   12));  // overlaps the 4th and 5th
    // Anchored at (100, 45): the 7th position, above right, is 105..145 x 28..40;
    // Pine ends at x = 104, one short of it.
    labels.insert(make_point_label("Milford", 500, 100, 45, 0, label_kind_place, 12, 40, 12));

    QImage image(160, 85, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter dc(&image);
        // This call also places the names, so the outlines can be drawn only after it, from the
        // rectangles it has set.
        draw_labels(dc, 96, labels);
        dc.setPen(QColor(160, 160, 160));
        for (const map_label& l : labels)
            dc.drawRect(QRect(QPoint(l.rect.left, l.rect.top), QPoint(l.rect.right, l.rect.bottom)));
    }

    const QString control = QStringLiteral(QUILL_TEST_DATA_DIR "/label_seventh_position.png");
    // Brought to the format of the drawn image before comparing. A control file that cannot be
    // loaded gives a null image, which differs too, so the drawing is then saved as well.
    const QImage expected = QImage(control).convertToFormat(QImage::Format_RGB32);
    if (expected != image) {
        const std::string drawn = (std::filesystem::temp_directory_path() / "label_seventh_position.png").string();
        image.save(QString::fromStdString(drawn));
        ADD_FAILURE() << "the labels differ from " << control.toStdString() << "; drawn: " << drawn;
    }

    ASSERT_EQ(labels.count(), 4);
    // Milford has the lowest priority and so is last in the list. attempt counts from 0: the
    // seventh position is 6, and the three names before it stayed at their first.
    const map_label* milford = labels.at(3);
    ASSERT_EQ(milford->text, "Milford");
    EXPECT_TRUE(milford->placed);
    EXPECT_EQ(milford->attempt, 6);
    EXPECT_EQ(milford->rect, (label_rect{105, 28, 145, 40}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(labels.at(i)->attempt, 0) << labels.at(i)->text;
}

TEST(map_renderer, street_label_anchor_and_angle)
{
    struct row {
        const char* what;
        std::vector<geo_point> nodes;
        int angle;
        int anchor_x, anchor_y;
    };
    const int32_t far = 2000000000;  // sums of such nodes overflow 32 bits
    // Equal width and height still give level text. The tall street, 50 across and 200 down, turns
    // its name by 90 degrees, with the anchor in the middle of its bounds at (125, 200). In the
    // far east the middle lies 100,000 right of the box edge, so the anchor is at pixel 100; the
    // sum of two such node values would pass the 32-bit limit of 2,147,483,647.
    const std::vector<row> rows = {
        {"square", {scene::at(100, 100), scene::at(200, 200)}, 0, 150, 150},
        {"wide", {scene::at(100, 100), scene::at(300, 150), scene::at(200, 200)}, 0, 200, 150},
        {"tall", {scene::at(100, 100), scene::at(150, 300)}, 90, 125, 200},
        {"far east", {{far, 100 * scale}, {far + 100 * scale, 100 * scale}, {far + 200 * scale, 100 * scale}},
         0, 0, 0},
    };
    for (const row& r : rows) {
        scene s;
        s.settings.road_labels = true;
        // One side is made a std::string because two char pointers would be compared by address.
        // The view box moves to the street, since the scene's own starts at x = 0.
        if (r.what == std::string("far east"))
            s.doc.view_box = {far, side * scale, far + side * scale, 0};
        s.street(3, "Elm Street", r.nodes);
        s.render();
        ASSERT_EQ(s.labels.count(), 1) << r.what;
        const map_label& label = *s.labels.first();
        EXPECT_EQ(label.angle, r.angle) << r.what;
        if (r.what == std::string("far east")) {
            EXPECT_EQ(label.anchor_x, 100) << r.what;
            EXPECT_EQ(label.anchor_y, 300) << r.what;
        } else {
            EXPECT_EQ(label.anchor_x, r.anchor_x) << r.what;
            EXPECT_EQ(label.anchor_y, r.anchor_y) << r.what;
        }
        EXPECT_EQ(label.height, int(96.0 / 72 * 12)) << r.what;  // layer 3: 12 points
        EXPECT_EQ(label.colour, layer_color(3));
    }
}

TEST(map_renderer, upright_label_runs_upward)
{
    scene s;
    s.settings.road_labels = true;
    s.street(1, "Connecticut Avenue", {scene::at(200, 50), scene::at(200, 350)});
    const QImage image = s.render();
    ASSERT_EQ(s.labels.count(), 1);
    const label_rect r = s.labels.first()->rect;
    EXPECT_GT(r.bottom - r.top, 3 * (r.right - r.left));
    // The ink lies in the rectangle left of the street, not to its right.
    EXPECT_GT(inked(image, r.left, r.top, r.right, r.bottom), 50);
    EXPECT_EQ(inked(image, 210, 0, 399, 399), 0);
}

// Bounds of the ink in an image, or an empty rectangle.
QRect ink_bounds(const QImage& image)
{
    // Uniting with a null rectangle gives the other one, so the first inked pixel starts the
    // bounds and a blank image returns the null rectangle.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != white)
                r |= QRect(x, y, 1, 1);
    return r;
}

TEST(map_renderer, labels_on_paper_match_the_screen)
{
    // Images get each name drawn once and copied; other devices (printer,
    // PDF, SVG, here a recorded picture) the text itself, in the same place.
    for (int angle : {0, 90}) {
        scene s;
        s.settings.road_labels = true;
        // Layer 2's line is switched off but its name is still drawn, so the ink measured is that
        // of the name alone.
        s.settings.layer_on[1] = false;
        const std::vector<geo_point> nodes = angle ? std::vector<geo_point>{scene::at(200, 100), scene::at(200, 300)}
                                                   : std::vector<geo_point>{scene::at(100, 200), scene::at(300, 200)};
        s.street(2, "Rhode Island Avenue", nodes);
        const QImage screen = s.render();

        QPicture picture;
        {
            // The inner block ends the painter, and with it the recording, before the picture is
            // played.
            QPainter dc(&picture);
            render_map(dc, 96, 96, s.doc, s.geometry, s.labels, true);
        }
        QImage paper(side, side, QImage::Format_RGB32);
        paper.fill(Qt::white);
        {
            QPainter dc(&paper);
            picture.play(&dc);
        }
        const QRect a = ink_bounds(screen), b = ink_bounds(paper);
        ASSERT_FALSE(a.isEmpty());
        // The differences at left and top together may come to 2 pixels, and so may those at right
        // and bottom. The last check makes sure that the name runs along the street, more than
        // three times as long as it is thick.
        EXPECT_LE(std::abs(a.left() - b.left()) + std::abs(a.top() - b.top()), 2) << angle;
        EXPECT_LE(std::abs(a.right() - b.right()) + std::abs(a.bottom() - b.bottom()), 2) << angle;
        EXPECT_EQ(angle ? a.height() > 3 * a.width() : a.width() > 3 * a.height(), true) << angle;
    }
}

TEST(map_renderer, town_name_beats_layer_two_street)
{
    scene s;
    s.settings.road_labels = true;
    s.settings.show_points = true;
    s.doc.layers_shown = 7;
    s.place("Riverton", 3000, 200, 200);
    s.street(2, "Riverton Road", {scene::at(100, 200), scene::at(300, 200)});  // anchored on the town
    s.render();
    const map_label* town = nullptr;
    const map_label* road = nullptr;
    // The condition picks which pointer is set, so road stays null if its label was dropped for
    // want of room. That is allowed; a road label that is still there must have moved from its
    // first position.
    for (const map_label& l : s.labels)
        (l.kind == label_kind_place ? town : road) = &l;
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->attempt, 0);  // it kept its first place, below right
    EXPECT_EQ(s.labels.first(), town);
    if (road) {
        EXPECT_GT(road->attempt, 0);
    }
}

TEST(map_renderer, redraw_labels_in_a_rectangle)
{
    scene s;
    s.settings.road_labels = true;
    s.street(4, "Elm Street", {scene::at(20, 100), scene::at(120, 100)});
    s.street(4, "Oak Street", {scene::at(220, 300), scene::at(320, 300)});
    QImage image = s.render();
    ASSERT_EQ(s.labels.count(), 2);
    // The picture is wiped, but the labels keep the places the render gave them. The rectangle
    // spans x 0 to 199 and y 80 to 139: it meets Elm Street's name, anchored near (70, 100), and
    // misses Oak Street's near (270, 300).
    image.fill(Qt::white);
    QPainter dc(&image);
    redraw_labels_in(dc, 96, s.labels, QRect(0, 80, 200, 60));
    dc.end();
    EXPECT_GT(inked(image, 0, 0, 199, 199), 20);     // Elm Street again
    EXPECT_EQ(inked(image, 200, 200, 399, 399), 0);  // Oak Street left alone
}

TEST(map_renderer, switched_off_layer_keeps_its_labels)
{
    scene s;
    s.settings.road_labels = true;
    // layer_on[2] is layer 3. The switch takes away only the line; the name is still placed and
    // stays in the list.
    s.settings.layer_on[2] = false;
    s.street(3, "Elm Street", {scene::at(50, 100), scene::at(350, 100)});
    const QImage image = s.render();
    EXPECT_EQ(pixel(image, 200, 100), white);
    EXPECT_EQ(s.labels.count(), 1);
}

// One trail setting and its result: the interval between labelled points, whether only the ends
// count, how many points there are, and which of them carry a circle and a time.
struct trail_row {
    int every;
    bool ends_only;
    int points;
    std::vector<int> labelled;
};

TEST(map_renderer, trail_lines_circles_and_labels)
{
    // Fixes the time zone, on which the text of a local time depends; tzset() makes the C library
    // take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    const int dpi = 96, r = dpi / 20;
    // Interval 5 over points 0 to 6 labels 0 and 5, and 6 as the last point. ends_only overrides
    // an interval of 2. Intervals of 0 and -3 leave just the two ends, and a single point is
    // labelled once.
    const trail_row rows[] = {
        {2, false, 7, {0, 2, 4, 6}}, {5, false, 7, {0, 5, 6}}, {2, true, 7, {0, 6}},
        {0, false, 7, {0, 6}},       {-3, false, 7, {0, 6}},   {5, false, 1, {0}},
    };
    for (const trail_row& row : rows) {
        scene s;
        s.settings.crumb_label_every = row.every;
        s.settings.crumb_ends_only = row.ends_only;
        for (int i = 0; i < row.points; ++i) {
            // Each step goes 50 right and 45 down, so the line stays clear of the pixel r above a
            // point, and red there means a circle. Latitude is passed before longitude, hence y
            // before x.
            const geo_point p = scene::at(20 + 50 * i, 60 + 45 * i);
            append_breadcrumb(s.doc.trail, std::make_unique<breadcrumb>(1000000000 + i, p.y, p.x));
        }
        const QImage image = s.render(dpi);
        const QColor red(255, 0, 0);
        for (int i = 0; i < row.points; ++i) {
            const int x = 20 + 50 * i, y = 60 + 45 * i;
            const bool want = std::find(row.labelled.begin(), row.labelled.end(), i) != row.labelled.end();
            EXPECT_EQ(pixel(image, x, y - r) == red, want) << "every " << row.every << " point " << i;
            // The time, baseline at y - r, starting at x + r.
            EXPECT_EQ(inked(image, x + r + 1, y - r - 12, x + r + 30, y - r - 2) > 0, want)
                << "every " << row.every << " point " << i;
        }
        // Between the points runs the line (none for a single point).
        EXPECT_EQ(pixel(image, 45, 82) == red || pixel(image, 45, 83) == red, row.points > 1);
        // The times are drawn without entering the label list. The line was looked for halfway
        // between (20, 60) and (70, 105), at (45, 82.5), hence the two rows tried above.
        EXPECT_EQ(s.labels.count(), 0);
    }
}

TEST(map_renderer, waypoints_circles_lines_and_comments)
{
    for (bool connected : {false, true}) {
        scene s;
        s.settings.connected_waypoints = connected;
        const geo_point a = scene::at(100, 200), b = scene::at(300, 200);
        // Latitude comes first here too. Only this waypoint has a comment, so one label is
        // expected for the two of them.
        append_waypoint(s.doc.waypoints, a.y, a.x, "Trailhead");
        append_waypoint(s.doc.waypoints, b.y, b.x);
        const QImage image = s.render();
        EXPECT_EQ(pixel(image, 100, 200 - 4), QColor(0, 150, 0));
        EXPECT_EQ(pixel(image, 200, 200), connected ? QColor(0, 220, 0) : white);
        ASSERT_EQ(s.labels.count(), 1);
        EXPECT_EQ(s.labels.first()->priority, 1100);
        EXPECT_EQ(s.labels.first()->colour, 0x009600u);
    }
}

TEST(map_renderer, selection_highlight_on_screen_not_on_paper)
{
    const QColor yellow(255, 255, 63);
    for (bool printing : {false, true}) {
        scene s;
        s.street(4, "", {scene::at(50, 100), scene::at(350, 100)});
        s.street(s.doc.selection[3], "", {scene::at(50, 100), scene::at(350, 100)});
        const QImage image = s.render(96, printing);
        // 8 units wide over the one-unit street.
        EXPECT_EQ(pixel(image, 200, 97) == yellow, !printing);
        EXPECT_EQ(pixel(image, 200, 103) == yellow, !printing);
        // On screen the highlight lies over the street and hides its colour; on paper the street
        // shows as if nothing were selected.
        EXPECT_EQ(pixel(image, 200, 100), printing ? colorref_to_qcolor(layer_color(4)) : yellow);
    }
}

// The overview pane at 96 dpi in a 250 x 700 client area.
struct overview_scene : scene {
    // Hides the geometry of scene, which has another type: render_pane() uses this one, while the
    // inherited render() would still use the other.
    overview_geometry geometry;
    overview_scene() { doc.view_box = {-93694906, 42086915, -93585816, 41987465}; }
    QImage render_pane()
    {
        QImage image(250, 700, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter dc(&image);
        render_overview(dc, 96, 96, doc, geometry, QRect(0, 0, 250, 700));
        return image;
    }
};

QImage text_alone(const QString& text, int y)
{
    QImage image(250, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter dc(&image);
    QFont f("Times New Roman");
    f.setPixelSize(15);  // 11 points at 96 dpi
    dc.setFont(f);
    // drawText() takes the baseline, so adding the ascent makes y the top of the text. The left
    // margin is 96 / 8 = 12 pixels.
    dc.drawText(QPoint(96 / 8, y + QFontMetrics(f).ascent()), text);
    return image;
}

// Compares the full width of the pane from row top up to, but not including, bottom. Stray ink
// beside the text fails it just as a missing letter does.
bool same_band(const QImage& a, const QImage& b, int top, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < 250; ++x)
            if (a.pixelColor(x, y) != b.pixelColor(x, y))
                return false;
    return true;
}

TEST(overview_renderer, picture_and_view_rectangle)
{
    overview_scene s;
    const QImage image = s.render_pane();
    const QImage& picture = overview_picture();
    ASSERT_EQ(picture.size(), QSize(250, 250));
    EXPECT_EQ(pixel(image, 5, 245), picture.pixelColor(5, 245));  // the Pacific, far from the view
    // The picture is linear in longitude and latitude over the map limits.
    const overview_geometry& g = s.geometry;
    struct spot {
        const char* where;
        int32_t x, y;
        QColor colour;
    } spots[] = {
        {"Kansas", -98000000, 39000000, QColor(96, 192, 96)},    {"Alaska", -150000000, 64000000, QColor(96, 192, 96)},
        {"Canada", -110000000, 58000000, QColor(192, 192, 192)}, {"Mexico", -102000000, 24000000, QColor(192, 192, 192)},
        {"Pacific", -140000000, 30000000, QColor(128, 255, 255)}, {"Atlantic", -65000000, 30000000, QColor(128, 255, 255)},
    };
    for (const spot& p : spots)
        EXPECT_EQ(pixel(image, g.picture_x(p.x), g.picture_y(p.y)), p.colour) << p.where;
    int hawaii = 0;  // the Big Island is a few pixels wide
    // Searches the 5 x 5 pixels around the island's spot, so a position rounded a pixel or two
    // away still counts.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            hawaii += pixel(image, g.picture_x(-155500000) + dx, g.picture_y(19600000) + dy) == QColor(96, 192, 96);
    EXPECT_GT(hawaii, 0);
    // A tiny view box is widened to a 4-pixel red square around its spot.
    const device_rect v = s.geometry.view_rectangle(s.doc.view_box);
    // right and bottom lie one past the rectangle: its last red pixel is at right - 1, bottom - 1,
    // and at right + 1, bottom + 1 the picture shows again.
    EXPECT_GE(v.width(), 4);
    EXPECT_EQ(pixel(image, v.left, v.top), QColor(255, 0, 0));
    EXPECT_EQ(pixel(image, v.right - 1, v.bottom - 1), QColor(255, 0, 0));
    EXPECT_EQ(pixel(image, v.right + 1, v.bottom + 1), picture.pixelColor(v.right + 1, v.bottom + 1));
}

TEST(overview_renderer, summary_and_miniature)
{
    overview_scene empty;
    QImage image = empty.render_pane();
    const device_rect lower = empty.geometry.m_lowerRect;
    const int y0 = lower.top + 25;
    EXPECT_TRUE(same_band(image, text_alone("(no subset)", y0), lower.top + 1, lower.top + 150));
    const device_rect mini = empty.geometry.m_miniRect;
    // From left + 1 to right - 2 there are width - 2 columns, and likewise for the rows, so this
    // count means that no pixel inside the frame is white.
    EXPECT_EQ(inked(image, mini.left + 1, mini.top + 1, mini.right - 2, mini.bottom - 2),
              (mini.width() - 2) * (mini.height() - 2));  // all light grey
    EXPECT_EQ(pixel(image, mini.left + 5, mini.top + 5), QColor(230, 230, 230));
    EXPECT_EQ(pixel(image, mini.left - 2, mini.top + 5), QColor(127, 127, 127));
    EXPECT_EQ(pixel(image, mini.left, mini.top), Qt::black);

    overview_scene chosen;
    // The layer 1 street has no name, so it counts among the three but gets no line of its own.
    // 150 of 983040 bytes are 0.015 percent, printed as 0.0. The text lines are 25 pixels apart
    // and the bands 24 rows high, so each line is checked by itself.
    chosen.street(chosen.doc.selection[0], "", {scene::at(0, 0), scene::at(100, 100)});
    chosen.street(chosen.doc.selection[4], "Oak Lane", {scene::at(100, 0), scene::at(100, 100)});
    chosen.street(chosen.doc.selection[6], "Pine Road", {scene::at(0, 100), scene::at(50, 100)});
    image = chosen.render_pane();
    // 3 streets of 2 nodes: 3 x (34 + 16) bytes of the 983040 budget.
    EXPECT_TRUE(same_band(image, text_alone("3 highways, 150 bytes", y0), y0 - 2, y0 + 22));
    EXPECT_TRUE(same_band(image, text_alone("0.0% of 983040 palmtop bytes", y0 + 25), y0 + 23, y0 + 47));
    EXPECT_TRUE(same_band(image, text_alone("Oak Lane", y0 + 50), y0 + 48, y0 + 72));
    EXPECT_TRUE(same_band(image, text_alone("Pine Road", y0 + 75), y0 + 73, y0 + 97));
    int layer1 = 0, layer5 = 0;
    // mini comes from the empty scene; both panes have the same size, so the miniature is expected
    // at the same spot. Asking for more than 20 pixels of the exact colour means a line and not a
    // stray dot.
    for (int y = mini.top; y < mini.bottom; ++y)
        for (int x = mini.left; x < mini.right; ++x) {
            layer1 += pixel(image, x, y) == colorref_to_qcolor(layer_color(1));
            layer5 += pixel(image, x, y) == colorref_to_qcolor(layer_color(5));
        }
    EXPECT_GT(layer1, 20);
    EXPECT_GT(layer5, 20);
}

}  // namespace
}  // namespace quill
