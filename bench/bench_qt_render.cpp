// Drawing the bundled map (all of Washington, DC: about 3,600 streets) with
// its names, places and state outlines into a 1920 x 1080 image, beside
// stroking the same polylines with the same pens and nothing else. Without
// the built map a synthetic grid city of about 3,900 streets stands in.
//
// --save_png=FILE writes one frame of the scene, to look at what is timed.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/road_layer.h"
#include "common/user_interaction.h"
#include "desk/display/qt/map_renderer.h"
#include "platform/settings_store.h"
#include "bench/silent_interaction.h"

namespace {

using namespace quill;

using silent_interaction = quill::bench::silent_interaction;

// A grid city like the bundled map's: lettered streets east-west, numbered
// ones north-south, each cut into block-long chains as the street files hold
// them, a few diagonal avenues, two highways, places and the state outline.
struct city {
    // The order of these members matters: doc is constructed from settings, store and user, so
    // they must be declared before it and are destroyed after it.
    quill_settings settings;
    memory_settings_store store;
    silent_interaction user;
    doc_quilldesk doc{settings, store, user};
    detail_geometry geometry;
    label_list labels;
    QImage image{1920, 1080, QImage::Format_RGB32};
    int streets = 0;

    static constexpr int32_t west = -77120000, east = -76910000, south = 38790000, north = 38990000;

    // Takes a layer number from 1, while doc.layers counts from 0. The street is completed before
    // the list takes it over, and streets keeps the total for the report.
    void add(int layer, const std::string& name, std::vector<geo_point> nodes)
    {
        auto s = std::make_unique<tiger_street>();
        s->set_name(name);
        s->nodes.assign(nodes.data(), nodes.size());
        s->compute_bounds();
        street_list& list = doc.layers[layer - 1];
        list.insert(std::move(s));
        ++streets;
    }

    // The grid gives 42 x 42 x 2 = 3528 chains, the avenues 8 x 40 = 320 and the highways 2 x 30 =
    // 60, together 3908.
    city()
    {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> jitter(-300, 300);
        const int lines = 42;
        // Whole-number division: a block is 5000 wide and 4761 high, so the jitter of up to 300
        // bends the streets without mixing up neighbouring rows.
        const int32_t dx = (east - west) / lines, dy = (north - south) / lines;
        static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "K", "L", "M", "N", "O",
                                        "P", "Q", "R", "S", "T", "U", "V", "W", "Y", "Z"};
        for (int i = 0; i < lines; ++i) {
            // There are 24 letters for 42 rows, so the letters start again at row 24, with SE in
            // place of NW to keep the names distinct.
            const std::string row = std::string(letters[i % 24]) + (i < 24 ? " St NW" : " St SE");
            const std::string column = std::to_string(i + 1) + (i == 0 ? "st St NW" : i == 1 ? "nd St NW" : "th St NW");
            for (int j = 0; j < lines; ++j) {
                const int32_t y = south + i * dy, x = west + j * dx;
                // An east-west block has three nodes and a north-south block two, so the scene
                // holds both bent and straight chains.
                add(4, row, {{x, y + jitter(random)}, {x + dx / 2, y + jitter(random)}, {x + dx, y + jitter(random)}});
                const int32_t cx = west + i * dx, cy = south + j * dy;
                add(4, column, {{cx + jitter(random), cy}, {cx + jitter(random), cy + dy}});
            }
        }
        static const char* avenues[] = {"Massachusetts Ave NW", "Connecticut Ave NW", "Wisconsin Ave NW",
                                        "Pennsylvania Ave NW", "New York Ave NE",     "Rhode Island Ave NE",
                                        "Georgia Ave NW",      "Florida Ave NW"};
        for (int a = 0; a < 8; ++a) {
            const int32_t x0 = west + (a + 1) * (east - west) / 10;
            // Even avenues lean west and odd ones east as they run north.
            const int sign = a % 2 ? 1 : -1;
            for (int k = 0; k < 40; ++k) {
                // Each chain starts a block further north and a third of a block to the side,
                // where the one before it ended, give or take a unit lost in the division.
                const int32_t y = south + k * dy, x = x0 + sign * k * dx / 3;
                // The first four avenues go to layer 3, the other four to layer 2.
                add(a < 4 ? 3 : 2, avenues[a], {{x, y}, {x + sign * dx / 6, y + dy / 2}, {x + sign * dx / 3, y + dy}});
            }
        }
        for (int h = 0; h < 2; ++h)
            for (int k = 0; k < 30; ++k) {
                // The two highways run at one third and two thirds of the height, in 30 pieces of
                // 7000 each.
                const int32_t x = west + k * (east - west) / 30, y = south + (h + 1) * (north - south) / 3;
                add(1, h ? "I 295" : "I 395",
                    {{x, y + (k % 5) * 900}, {x + (east - west) / 30, y + ((k + 1) % 5) * 900}});
            }
        std::uniform_int_distribution<int32_t> px(west, east), py(south, north);
        std::uniform_int_distribution<int> people(0, 600000);
        for (int p = 0; p < 40; ++p) {
            auto place = std::make_unique<place_point>();
            place->set_name("Place " + std::to_string(p));
            place->x = px(random);
            place->y = py(random);
            // The factor p % 3 spreads the sizes: a draw of 600000 becomes 0, 300000 or 600000 for
            // three places in a row, so every third place has no population.
            place->population = people(random) * (p % 3) / 2;
            doc.places.insert(std::move(place));
        }
        auto outline = std::make_unique<state_outline>();
        // Going up to and including 200 brings the last point back to the first, which closes the
        // ring.
        for (int k = 0; k <= 200; ++k) {
            const double t = k / 200.0 * 6.283185307;
            outline->points.push_back({int32_t(-77015000 + 90000 * std::cos(t)), int32_t(38895000 + 90000 * std::sin(t))});
        }
        // The box is written out by hand as the centre plus and minus the radius of 90000, so it
        // must change along with the circle above.
        outline->min_x = -77105000;
        outline->max_x = -76925000;
        outline->min_y = 38805000;
        outline->max_y = 38985000;
        doc.state_outlines.insert(std::move(outline));

        doc.view_box = {west, north, east, south};
        geometry.layout_screen({0, 0, image.width(), image.height()});
        geometry.fit(doc.view_box);
    }

    void render()
    {
        // The same image serves for every frame, so the last one has to be painted over first.
        image.fill(Qt::white);
        // The painter is local and finishes when render returns, so callers can then read or save
        // the image.
        QPainter dc(&image);
        render_map(dc, 96, 96, doc, geometry, labels, false);
    }
};

// A view of the bundled map (the streets of Washington, DC) cut to about
// 4,000 streets, when the build made the map.
struct bundled_view : city {
    bool loaded = false;
    // The base constructor has already filled the document with the synthetic city, so that has to
    // be cleared before the real map goes in.
    bundled_view()
    {
        for (street_list& list : doc.layers)
            list.clear();
        doc.places.clear();
        doc.state_outlines.clear();
        settings.display_cutoff = 1000000;  // the box alone decides what is drawn
        // On failure loaded stays false and this object is left without streets, which is why
        // scene() keeps a separate synthetic city.
        if (!doc.on_new_document())
            return;
        const geo_box box{-77120000, 38990000, -76910000, 38790000};
        doc.load_view(box, nullptr);
        geometry.fit(doc.view_box);
        // Still holds the synthetic city's total at this point, so the count starts again.
        streets = 0;
        for (const street_list& list : doc.layers)
            for (const tiger_street& s : list) {
                (void)s;
                ++streets;
            }
        loaded = streets > 0;
    }
};

city& scene()
{
    // Both scenes are built on the first call, whichever is used. The benchmarks call this before
    // their loops, so loading the map is not timed.
    static bundled_view bundled;
    static city synthetic;
    if (bundled.loaded)
        return bundled;
    return synthetic;
}

void render_map_full(benchmark::State& state)
{
    city& c = scene();
    for (auto _ : state) {
        c.render();
        benchmark::DoNotOptimize(c.image.constBits());
    }
    state.counters["streets"] = c.streets;
    // The synthetic city adds no counties, so a first county tells that the bundled map was drawn.
    state.counters["bundled map"] = c.doc.counties.first() ? 1 : 0;
    state.counters["placed labels"] = c.labels.count();
}

void render_map_without_labels(benchmark::State& state)
{
    city& c = scene();
    // The scene is shared by all the benchmarks, so these switches are turned on again after the
    // loop.
    c.settings.road_labels = false;
    c.settings.show_points = false;
    for (auto _ : state) {
        c.render();
        benchmark::DoNotOptimize(c.image.constBits());
    }
    c.settings.road_labels = true;
    c.settings.show_points = true;
}

// The same polylines, converted beforehand, with the same pens.
void stroke_polylines_alone(benchmark::State& state)
{
    city& c = scene();
    // Pen widths come from whole-number division of 96: layer 1 gets 96 / 40 = 2, layers 2 to 4
    // get 1, and the rest get 0, which Qt draws as a cosmetic line one pixel wide.
    static const int divisor[] = {40, 60, 70, 80, 100, 100, 150};
    // Converting to device points happens here, ahead of the loop, so that only the stroking is
    // timed.
    std::vector<std::vector<QPolygon>> layers(layer_count);
    for (int k = first_layer; k <= last_layer; ++k)
        for (const tiger_street& s : c.doc.layers[k - 1]) {
            QPolygon line;
            for (const geo_point& p : s.nodes)
                line << QPoint(c.geometry.to_device_x(c.doc.view_box, p.x), c.geometry.to_device_y(c.doc.view_box, p.y));
            layers[k - 1].push_back(line);
        }
    for (auto _ : state) {
        c.image.fill(Qt::white);
        QPainter dc(&c.image);
        // From the last layer to the first, so that layer 1 ends up on top.
        for (int k = last_layer; k >= first_layer; --k) {
            dc.setPen(QPen(QBrush(colorref_to_qcolor(layer_color(k))), 96 / divisor[k - 1], Qt::SolidLine,
                           Qt::RoundCap, Qt::RoundJoin));
            for (const QPolygon& line : layers[k - 1])
                dc.drawPolyline(line);
        }
        // Ends the painting before the pixels are read below.
        dc.end();
        benchmark::DoNotOptimize(c.image.constBits());
    }
}

BENCHMARK(render_map_full)->Unit(benchmark::kMillisecond);
BENCHMARK(render_map_without_labels)->Unit(benchmark::kMillisecond);
BENCHMARK(stroke_polylines_alone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object is made, since Qt picks its platform then.
    // Offscreen lets the program run without a display, and a value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed before any text is drawn. It also takes Qt's own options out of argc and argv, so the
    // loop below sees what is left.
    QGuiApplication app(argc, argv);
    const char* save = nullptr;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--save_png=", 11) == 0) {
            // Points into the argument's own text, past the 11 characters of the option, so it
            // stays valid when the array is shifted.
            save = argv[i] + 11;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    if (save) {
        scene().render();
        // With no format given, Qt chooses one by the file's suffix. No benchmark runs in this
        // mode, and the exit code tells whether the image was written.
        return scene().image.save(QString::fromLocal8Bit(save)) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the program here, before any time is spent on the scene.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
