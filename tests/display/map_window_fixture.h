#pragma once
// A map window for widget tests: the overview and the detail map side by side
// on the offscreen platform, over a small map folder written to a temporary
// folder (streets of one county in Washington, DC), with a scripted user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QWidget>

#include "desk/display/qt/map_renderer.h"
#include "desk/display/qt/view_overall.h"
#include "desk/display/qt/view_quilldesk.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/mapdata/place_point.h"
#include "mapdata/street_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill::test {

// The map: eight named east-west streets of layer 4 ("A St" to "H St",
// 2,000 micro-degrees apart, with a node every 4,000), two north-south
// streets of layer 3 ("1st St", "2nd St") through their nodes, an unnamed
// street of layer 4 in the south-east with a spur of layer 5 beside it, and
// a diagonal highway of layer 1 in the north-west.
constexpr int32_t map_x0 = -77050000;
constexpr int32_t map_y0 = 38890000;

struct map_street {
    int layer;
    int tlid;
    const char* name;
    std::vector<geo_point> nodes;
};

inline std::vector<map_street> small_map_streets()
{
    std::vector<map_street> streets;
    const char* names[] = {"A St", "B St", "C St", "D St", "E St", "F St", "G St", "H St"};
    for (int i = 0; i < 8; ++i) {
        std::vector<geo_point> nodes;
        for (int n = 0; n <= 4; ++n)
            nodes.push_back({map_x0 + 4000 * n, map_y0 + 2000 * i});
        streets.push_back({4, 100 + i, names[i], nodes});
    }
    for (int c = 0; c < 2; ++c) {
        std::vector<geo_point> nodes{{map_x0 + 4000 + 8000 * c, map_y0 - 1000}};
        for (int i = 0; i < 8; ++i)
            nodes.push_back({map_x0 + 4000 + 8000 * c, map_y0 + 2000 * i});
        nodes.push_back({map_x0 + 4000 + 8000 * c, map_y0 + 15000});
        streets.push_back({3, 200 + c, c == 0 ? "1st St" : "2nd St", nodes});
    }
    streets.push_back({4, 300, "", {{map_x0 + 17000, map_y0 - 1500}, {map_x0 + 19000, map_y0 - 1500}}});
    // Three pixels south of it at 50 per pixel: under its highlight, but
    // outside its bounds.
    streets.push_back({5, 500, "Spur", {{map_x0 + 17000, map_y0 - 1650}, {map_x0 + 19000, map_y0 - 1650}}});
    streets.push_back({1, 400, "Highway", {{map_x0 - 1500, map_y0 + 17000}, {map_x0 + 3000, map_y0 + 14500}}});
    return streets;
}

// 20,000 x 25,000 micro-degrees around the map: 50 per pixel in a map pane of
// 400 x 500.
inline geo_box small_map_box()
{
    return {map_x0 - 2000, map_y0 + 23000, map_x0 + 18000, map_y0 - 2000};
}

// Writes the layer files, an empty places file and the county index.
inline void write_small_map(const temp_dir& dir)
{
    auto entry = std::make_unique<county_index_entry>();
    entry->state = 11;
    entry->county = 1;
    const std::vector<map_street> all = small_map_streets();
    for (int k = first_layer; k <= last_layer; ++k) {
        std::vector<tiger_street> layer;
        for (const map_street& s : all)
            if (s.layer == k)
                layer.push_back(make_street(11, 1, s.tlid, s.name, s.nodes));
        const auto offsets = write_streets(dir.file(layer_file_name(k)), layer);
        entry->offsets[k] = offsets.empty() ? no_offset : offsets[0];
    }
    write_file_bytes(dir.file(points_file_name), "");
    entry->min_x = map_x0 - 2000;
    entry->max_x = map_x0 + 20000;
    entry->min_y = map_y0 - 2000;
    entry->max_y = map_y0 + 18000;
    county_list counties;
    counties.insert(std::move(entry));
    scripted_interaction quiet;
    save_county_index(counties, dir.file(county_index_file_name), quiet);
    write_file_bytes(dir.file("States Low Detail.binary"), "");
}

// Both panes of one document, wired as the map window wires them, with the
// document's "update all views" going to both.
class map_window_test : public ::testing::Test, public document_views {
protected:
    static constexpr int map_width = 400, map_height = 500;

    void SetUp() override
    {
        write_small_map(dir);
        settings.tiger_dir = dir.dir();
        settings.data_dir = dir.dir();
        settings.state_boundaries = 0;
        // Lines alone: the pixel checks look at streets.
        settings.road_labels = false;
        settings.show_points = false;
        doc = std::make_unique<doc_quilldesk>(settings, store, ui);
        doc->views = this;
        doc->open_county_index();
        window.resize(overview_pane_width + map_width, map_height);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        overview = new view_overall(*doc, &window);
        map = new view_quilldesk(*doc, &window);
        overview->setFixedWidth(overview_pane_width);
        row->addWidget(overview);
        row->addWidget(map);
        map->set_overview(overview);
        overview->set_map_pane(map);
        QObject::connect(map, &view_quilldesk::document_changed, [this] { update_all_views(); });
        QObject::connect(overview, &view_overall::document_changed, [this] { update_all_views(); });
        QObject::connect(map, &view_quilldesk::message_text, [this](const QString& t) { messages.push_back(t); });
        QObject::connect(map, &view_quilldesk::position_text, [this](const QString& t) { position = t; });
        window.show();
        settle();
        show_box(small_map_box());
    }

    void TearDown() override { doc->views = nullptr; }

    // document_views
    void update_all_views() override
    {
        map->on_update();
        overview->on_update();
    }
    int map_view_mode() const override { return map->m_toolMode; }
    void set_map_view_mode(int mode) override { map->m_toolMode = mode; }
    void show_serial_monitor() override {}
    void start_monitor_timer() override {}
    void stop_monitor_timer() override {}

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    void show_box(const geo_box& box)
    {
        doc->load_view(box, nullptr);
        update_all_views();
        settle();
    }

    QPoint device(int32_t x, int32_t y) const { return {map->to_device_x(x), map->to_device_y(y)}; }
    // A device point on the middle of a street's first segment.
    QPoint on_street(int tlid) const
    {
        for (const map_street& s : small_map_streets())
            if (s.tlid == tlid)
                return device(int32_t((int64_t(s.nodes[0].x) + s.nodes[1].x) / 2),
                              int32_t((int64_t(s.nodes[0].y) + s.nodes[1].y) / 2));
        ADD_FAILURE() << "no street " << tlid;
        return {};
    }

    void click(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(map, Qt::LeftButton, modifiers, at);
        QTest::mouseRelease(map, Qt::LeftButton, modifiers, at);
    }
    // Button down at from, moves through the points, up at the last one.
    void drag(const QPoint& from, const std::vector<QPoint>& through, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(map, Qt::LeftButton, modifiers, from);
        for (const QPoint& p : through)
            QTest::mouseMove(map, p);
        QTest::mouseRelease(map, Qt::LeftButton, modifiers, through.empty() ? from : through.back());
    }

    std::vector<int> selected_tlids() const
    {
        std::vector<int> tlids;
        for (const street_list& list : doc->selection)
            for (const tiger_street& s : list)
                tlids.push_back(s.tlid);
        std::sort(tlids.begin(), tlids.end());
        return tlids;
    }
    void select(int layer, int tlid)
    {
        for (const tiger_street& s : doc->layers[size_t(layer - 1)])
            if (s.tlid == tlid)
                doc->add_to_selection(s, layer);
    }

    // The map drawn afresh from the document, as a full repaint draws it.
    QImage full_repaint()
    {
        map->on_update();
        return map->picture().copy();
    }

    temp_dir dir;
    quill_settings settings;
    memory_settings_store store;
    scripted_interaction ui;
    std::unique_ptr<doc_quilldesk> doc;
    QWidget window;
    view_overall* overview = nullptr;
    view_quilldesk* map = nullptr;
    std::vector<QString> messages;
    QString position;
};

}  // namespace quill::test
