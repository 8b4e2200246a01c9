#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "desk/display/label_placement.h"

namespace quill {
namespace {

std::vector<label_rect> positions_of(map_label label)
{
    std::vector<label_rect> out{label.rect};
    for (int i = 1; i < label_positions; ++i) {
        label.move_next();
        out.push_back(label.rect);
    }
    return out;
}

// The seven positions of a label anchored at (100, 200) whose text measures
// 40 along and 10 across.
const std::vector<label_rect> flat_positions = {
    {105, 205, 145, 215},  // below right
    {80, 205, 120, 215},   // below, centred
    {55, 205, 95, 215},    // below, left
    {55, 195, 95, 205},    // left, centred
    {55, 185, 95, 195},    // above, left
    {80, 185, 120, 195},   // above, centred
    {105, 185, 145, 195},  // above, right
};
const std::vector<label_rect> upright_positions = {
    {85, 180, 95, 220},    // left of the anchor, centred on it
    {85, 200, 95, 240},    // left, below
    {95, 200, 105, 240},   // centred below
    {105, 200, 115, 240},  // right, below
    {105, 180, 115, 220},  // right, centred
    {105, 160, 115, 200},  // right, above
    {95, 160, 105, 200},   // centred above
};

std::unique_ptr<map_label> elm_street(int angle, int layer = 4)
{
    return make_street_label("Elm", 100, 200, angle, layer, 10, 40, 10);
}

TEST(map_label, position_sequence)
{
    auto flat = elm_street(0);
    EXPECT_EQ(flat->colour, 0x7F0000u);
    EXPECT_EQ(flat->priority, 500);
    EXPECT_EQ(positions_of(*flat), flat_positions);
    EXPECT_EQ(positions_of(*elm_street(90, 1)), upright_positions);
}

TEST(map_label, priorities_and_fonts)
{
    const int32_t layer_priorities[] = {5000, 2500, 1000, 500, 100, 50, 10};
    for (int layer = 1; layer <= 7; ++layer)
        EXPECT_EQ(street_label_priority(layer), layer_priorities[layer - 1]);
    struct row {
        int32_t priority, height, weight;
    } rows[] = {{0, 12, 400},     {249, 12, 400},    {250, 12, 700},   {999, 12, 700},  {1000, 16, 400},
                {1100, 16, 400},  {9999, 16, 400},   {10000, 16, 700}, {24999, 16, 700}, {25000, 24, 700}};
    for (const row& r : rows) {
        const label_font f = point_label_font(r.priority, 96);
        EXPECT_EQ(f.height, r.height) << r.priority;
        EXPECT_EQ(f.weight, r.weight) << r.priority;
    }
}

std::vector<int> placed_texts(label_list& labels)
{
    std::vector<int> out;
    for (const map_label& l : labels)
        out.push_back(std::stoi(l.text));
    return out;
}

TEST(label_placement, order_and_competition)
{
    label_list labels;
    // Equal priorities: the later one goes first and takes the spot.
    labels.insert(make_point_label("1", 500, 0, 0, 0, label_kind_place, 12, 100, 20));
    labels.insert(make_point_label("2", 500, 0, 0, 0, label_kind_place, 12, 100, 20));
    // A town of 3000 outranks a layer-2 street name on the same spot.
    labels.insert(make_street_label("3", 5000, 5000, 0, 2, 12, 100, 20));
    labels.insert(make_point_label("4", 3000, 5000, 5000, 0, label_kind_place, 12, 100, 20));
    EXPECT_EQ(labels.count(), 4);
    EXPECT_EQ(placed_texts(labels), (std::vector<int>{4, 3, 2, 1}));

    std::vector<int> drawn;
    place_labels(labels, [&](map_label& l) { drawn.push_back(std::stoi(l.text)); });
    EXPECT_EQ(drawn, (std::vector<int>{4, 3, 2, 1}));
    // The winner keeps the spot below right; the loser moves below left.
    const int attempts[] = {0, 2, 0, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(labels.at(i)->placed);
        EXPECT_EQ(labels.at(i)->attempt, attempts[i]) << labels.at(i)->text;
    }
}

TEST(label_placement, label_without_room_is_dropped)
{
    label_list labels;
    // A big label placed first covers all seven positions of the small one.
    labels.insert(make_point_label("1", 30000, -3000, -3000, 0, label_kind_place, 12, 6000, 6000));
    labels.insert(make_point_label("2", 999, 0, 0, 0, label_kind_place, 12, 10, 10));
    labels.insert(make_point_label("3", 10, 9000, 9000, 0, label_kind_place, 12, 10, 10));
    std::vector<int> drawn;
    place_labels(labels, [&](map_label& l) { drawn.push_back(std::stoi(l.text)); });
    EXPECT_EQ(drawn, (std::vector<int>{1, 3}));
    EXPECT_EQ(placed_texts(labels), (std::vector<int>{1, 3}));
    EXPECT_EQ(labels.count(), 2);
}

TEST(label_placement, touching_counts_as_overlap)
{
    label_list labels;
    // The first takes (5,5)-(15,15). The second (anchor 10,0) touches it at
    // x = 15, overlaps it centred below, touches x = 5 below left and the
    // corner (5,5) left centred; above left is free.
    labels.insert(make_point_label("1", 900, 0, 0, 0, label_kind_place, 12, 10, 10));
    labels.insert(make_point_label("2", 800, 10, 0, 0, label_kind_place, 12, 10, 10));
    place_labels(labels, nullptr);
    ASSERT_EQ(labels.count(), 2);
    const map_label* second = labels.at(1);
    EXPECT_EQ(second->attempt, 4);
    EXPECT_EQ(second->rect, (label_rect{-5, -15, 5, -5}));
}

// A corner of a that lies outside b; two rectangles of one size that differ
// always have one.
std::pair<int32_t, int32_t> corner_outside(const label_rect& a, const label_rect& b)
{
    for (int32_t x : {a.left, a.right})
        for (int32_t y : {a.top, a.bottom})
            if (!b.overlaps({x, y, x, y}))
                return {x, y};
    ADD_FAILURE() << "every corner inside";
    return {0, 0};
}

// With the positions before the k-th taken and the k-th free, the label lands
// on the k-th, at its rectangle. Each taken position is blocked by a placed
// label no bigger than a point on one of its corners, so by touching alone;
// with all seven taken the label goes. Reordered or skipped positions land
// some row elsewhere.
TEST(label_placement, label_takes_the_first_free_of_its_seven_positions)
{
    for (int angle : {0, 90}) {
        const std::vector<label_rect>& positions = angle == 0 ? flat_positions : upright_positions;
        for (int k = 0; k <= label_positions; ++k) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << ", free position " << k);
            label_list labels;
            std::vector<std::pair<int32_t, int32_t>> points;
            for (int j = 0; j < k; ++j) {
                // The last row keeps no position free: any corner blocks.
                const auto point = k < label_positions ? corner_outside(positions[j], positions[k])
                                                       : std::pair{positions[j].left, positions[j].top};
                if (std::find(points.begin(), points.end(), point) != points.end())
                    continue;  // one point blocks both
                points.push_back(point);
                labels.insert(make_point_label("blocker", 30000, point.first - 5, point.second - 5, 0,
                                               label_kind_waypoint, 10, 0, 0));
            }
            labels.insert(elm_street(angle));
            std::vector<std::string> drawn;
            place_labels(labels, [&](map_label& l) { drawn.push_back(l.text); });
            ASSERT_EQ(drawn.size(), points.size() + (k < label_positions ? 1 : 0));
            for (const map_label& l : labels) {
                if (l.text == "blocker") {
                    EXPECT_EQ(l.attempt, 0);
                }
            }
            if (k == label_positions) {
                EXPECT_EQ(labels.count(), int(points.size()));
                continue;
            }
            const map_label* elm = labels.at(int(points.size()));
            ASSERT_EQ(elm->text, "Elm");
            EXPECT_TRUE(elm->placed);
            EXPECT_EQ(elm->attempt, k);
            EXPECT_EQ(elm->rect, positions[k]);
        }
    }
}

// Random scenes; the grid must place exactly what the pairwise test places.
void fill_scene(label_list& labels, unsigned seed, int count, int spread, int max_size)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coord(-spread, spread), size(1, max_size), prio(0, 30000), angle(0, 1),
        kind(1, 9);
    map_label* tail = nullptr;
    for (int i = 0; i < count; ++i) {
        const int x = coord(random), y = coord(random), cx = size(random), cy = size(random) / 3 + 1;
        const int k = kind(random);
        const int a = angle(random) * 90;
        const int p = i % 5 == 0 ? prio(random) % 3 : prio(random);  // many equal priorities
        auto label = k <= 7 ? make_street_label(std::to_string(i), x, y, a, k, 10, cx, cy)
                            : make_point_label(std::to_string(i), p, x, y, 0, k, 10, cx, cy);
        // Insert in priority order for half the scenes, build the list
        // directly in arrival order for the other half.
        if (seed % 2)
            labels.insert(std::move(label));
        else
            tail = labels.insert_after(std::move(label), tail);
    }
}

TEST(label_placement, grid_equals_pairwise)
{
    struct scene {
        unsigned seed;
        int labels, spread, max_size;
    } scenes[] = {
        {1, 3000, 2000, 120}, {2, 2000, 800, 60},   {3, 1500, 5000, 2000},
        {4, 2500, 300, 40},   {5, 1200, 20000, 3000}, {6, 3000, 1500, 200},
        {7, 2000, 100000, 20000},  // too wide for the flat table: cells by hash
    };
    for (const scene& s : scenes) {
        label_list a, b;
        fill_scene(a, s.seed, s.labels, s.spread, s.max_size);
        fill_scene(b, s.seed, s.labels, s.spread, s.max_size);
        std::vector<std::pair<int, label_rect>> by_grid, by_pairs;
        place_labels(a, [&](map_label& l) { by_grid.push_back({std::stoi(l.text), l.rect}); });
        place_labels_pairwise(b, [&](map_label& l) { by_pairs.push_back({std::stoi(l.text), l.rect}); });
        EXPECT_EQ(by_grid, by_pairs) << "seed " << s.seed;
        EXPECT_EQ(a.count(), int(by_grid.size())) << "seed " << s.seed;
        // Scenes crowded enough that labels move and drop.
        EXPECT_GT(by_grid.size(), 10u) << "seed " << s.seed;
        EXPECT_LT(int(by_grid.size()), s.labels) << "seed " << s.seed;
    }
}

TEST(label_list, insert_all_orders_as_single_inserts)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> prio(0, 12);  // few values: many ties
    for (int existing : {0, 1, 40}) {
        label_list one_by_one, batched;
        for (int i = 0; i < existing; ++i) {
            const int p = prio(random);
            one_by_one.insert(make_point_label("e" + std::to_string(i), p, 0, 0, 0, label_kind_place, 10, 5, 5));
            batched.insert(make_point_label("e" + std::to_string(i), p, 0, 0, 0, label_kind_place, 10, 5, 5));
        }
        std::vector<std::unique_ptr<map_label>> batch;
        for (int i = 0; i < 300; ++i) {
            const int p = prio(random);
            one_by_one.insert(make_point_label(std::to_string(i), p, 0, 0, 0, label_kind_place, 10, 5, 5));
            batch.push_back(make_point_label(std::to_string(i), p, 0, 0, 0, label_kind_place, 10, 5, 5));
        }
        batched.insert_all(batch);
        EXPECT_TRUE(batch.empty());
        std::vector<std::string> a, b;
        for (const map_label& l : one_by_one)
            a.push_back(l.text);
        for (const map_label& l : batched)
            b.push_back(l.text);
        EXPECT_EQ(a, b) << existing << " labels before";
        EXPECT_EQ(batched.count(), existing + 300);
    }
}

}  // namespace
}  // namespace quill
