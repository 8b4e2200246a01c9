/*
 * Checks the arithmetic that ties device pixels to map coordinates in millionths of a degree, for
 * the detail map, the overview picture and boxes built around a point. A layout call comes first
 * and fixes the window; fit then reshapes a box to that window and stores the scale, in map units
 * per pixel, which the transforms and the zoom tool use. Map y grows upward and device y downward,
 * so a box's top is its larger y.
 */
#include <gtest/gtest.h>

#include "desk/display/map_geometry.h"

namespace quill {
namespace {

TEST(detail_geometry, fit_trims_to_the_window)
{
    // Box fields run left, top, right, bottom. In the first row the ratios are 1000000/1000 = 1000
    // and 1000000/500 = 2000; the smaller wins, so 500 pixels cover 500000 units around the centre
    // 500000. In the third row 800 pixels at scale 4 cover 3200 units around 400, which gives
    // -1200 to 2000, while top and bottom stay.
    struct row {
        const char* what;
        device_rect window;
        geo_box box, fitted;
        int32_t scale;
    } rows[] = {
        {"wide window, square box: height trimmed about the centre", {0, 0, 1000, 500},
         {0, 1000000, 1000000, 0}, {0, 750000, 1000000, 250000}, 1000},
        {"tall window, square box: width trimmed", {0, 0, 500, 1000},
         {0, 1000000, 1000000, 0}, {250000, 1000000, 750000, 0}, 1000},
        {"ratios of 1 raised to 4: the box widens", {0, 0, 800, 600}, {0, 600, 800, 0}, {-1200, 600, 2000, 0}, 4},
        {"collapsed pane leaves the box", {0, 0, 0, 300}, {0, 600, 800, 0}, {0, 600, 800, 0}, 4},
        {"already the window's shape", {0, 0, 400, 200}, {-93700000, 42100000, -93300000, 41900000},
         {-93700000, 42100000, -93300000, 41900000}, 1000},
    };
    for (const row& r : rows) {
        detail_geometry g;
        g.layout_screen(r.window);
        // fit changes its argument in place, so it gets a copy and the table row stays intact.
        geo_box box = r.box;
        g.fit(box);
        EXPECT_EQ(box, r.fitted) << r.what;
        EXPECT_EQ(g.m_scale, r.scale) << r.what;
    }
}

TEST(detail_geometry, transforms_and_layouts)
{
    detail_geometry g;
    g.layout_screen({0, 0, 1000, 500});
    geo_box box{0, 1000000, 1000000, 0};
    g.fit(box);  // scale 1000, box top 750000
    EXPECT_EQ(g.to_device_x(box, 500000), 500);
    // y is measured down from the box's top: (750000 - 250000) / 1000 = 500 for the bottom edge,
    // and 0 for the top itself.
    EXPECT_EQ(g.to_device_y(box, 750000), 0);
    EXPECT_EQ(g.to_device_y(box, 250000), 500);
    EXPECT_EQ(g.to_world_x(box, 500), 500000);
    EXPECT_EQ(g.to_world_y(box, 500), 250000);
    EXPECT_EQ(g.to_device_x(box, -999), 0);  // truncates toward zero
    EXPECT_EQ(g.m_clientWidth, 1000);

    // The printer layout insets the drawing area by 150 on each side: 5100 - 150 = 4950 and 6600 -
    // 150 = 6450. The client size stays that of the screen window, and device x now starts at the
    // drawing area's left edge, so world x 0 lands on 150.
    g.layout_printer({0, 0, 1000, 500}, 600, 600, 5100, 6600);
    EXPECT_EQ(g.m_drawRect, (device_rect{150, 150, 4950, 6450}));
    EXPECT_EQ(g.m_clientWidth, 1000);
    EXPECT_EQ(g.m_clientHeight, 500);
    EXPECT_EQ(g.to_device_x(box, 0), 150);
}

TEST(detail_geometry, zoom_tool)
{
    detail_geometry g;
    g.layout_screen({0, 0, 300, 100});
    geo_box box{0, 1000000, 3000000, 0};
    g.fit(box);  // scale 10000
    ASSERT_EQ(g.m_scale, 10000);
    // A click: half the width wide, a quarter tall, centred on the click.
    const geo_box click = g.zoom_box(box, {150, 50, 150, 50});
    // Both sizes come from the box's width of 3000000: half is 1500000 and a quarter is 750000,
    // which is three quarters of this box's height. The centre is 150 * 10000 = 1500000 across and
    // 1000000 - 50 * 10000 = 500000 up.
    EXPECT_EQ(click.right - click.left, 1500000);
    EXPECT_EQ(click.top - click.bottom, 750000);
    EXPECT_EQ((click.left + click.right) / 2, 1500000);
    EXPECT_EQ((click.top + click.bottom) / 2, 500000);
    // A drag along one axis counts as a click at its left-bottom corner.
    EXPECT_EQ(g.zoom_box(box, {100, 20, 200, 20}), g.zoom_box(box, {100, 20, 100, 20}));
    // A drag in any direction gives the box under it.
    const geo_box dragged{1000000, 800000, 2000000, 300000};
    // Left is 100 * 10000 = 1000000 and top is 1000000 - 20 * 10000 = 800000. The result keeps the
    // drag's own 2:1 shape and is not fitted to the 3:1 window.
    EXPECT_EQ(g.zoom_box(box, {100, 20, 200, 70}), dragged);
    EXPECT_EQ(g.zoom_box(box, {200, 70, 100, 20}), dragged);
}

TEST(overview_geometry, picture_layout_and_transforms)
{
    overview_geometry o;
    o.layout({0, 0, 250, 600}, 250, 250, 96);
    EXPECT_EQ(o.m_pictureRect, (device_rect{0, 0, 250, 250}));
    EXPECT_EQ(o.m_lowerRect, (device_rect{0, 251, 250, 600}));
    // The small rectangle fills the lower half of the lower part, 12 pixels in from the sides and
    // the bottom: 349 / 2 truncates to 174, so its top is 425.
    EXPECT_EQ(o.m_miniRect, (device_rect{12, 251 + (600 - 251) / 2, 238, 588}));

    EXPECT_EQ(o.picture_x(o.limits.min_x), 0);
    EXPECT_EQ(o.picture_x(o.limits.max_x), 250);
    EXPECT_EQ(o.picture_y(o.limits.max_y), 0);
    EXPECT_EQ(o.picture_y(o.limits.min_y), 250);
    EXPECT_EQ(o.picture_to_world_x(0), o.limits.min_x);
    EXPECT_EQ(o.picture_to_world_y(250), o.limits.min_y);
    EXPECT_EQ(o.picture_to_world_y(0), o.limits.max_y);
    // Round trip to within one pixel's worth of map.
    const int32_t ames_x = -93620000, ames_y = 42030000;
    EXPECT_NEAR(o.picture_to_world_x(o.picture_x(ames_x)), ames_x, (o.limits.max_x - o.limits.min_x) / 250);
    EXPECT_NEAR(o.picture_to_world_y(o.picture_y(ames_y)), ames_y, (o.limits.max_y - o.limits.min_y) / 250);
}

TEST(box_around, a_window_fitted_to_it_keeps_the_point_in_its_middle)
{
    // The point is x then y, so longitude comes before latitude.
    const geo_point white_house{-77037369, 38898629};
    struct row {
        const char* what;
        device_rect window;
    } rows[] = {
        {"tall narrow pane", {0, 0, 542, 720}},
        {"wide window", {0, 0, 1030, 300}},
        {"odd sizes", {0, 0, 777, 333}},
        {"so large that the finest scale shows more than asked", {0, 0, 3000, 2000}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const geo_box asked = box_around(white_house, 400, r.window);
        detail_geometry g;
        g.layout_screen(r.window);
        geo_box fitted = asked;
        g.fit(fitted);
        // box_around must already return the window's shape at a whole scale; otherwise fitting
        // would trim it and could show less than was asked for.
        EXPECT_EQ(fitted, asked);
        const int32_t mx = r.window.width() / 2, my = r.window.height() / 2;
        EXPECT_NEAR(g.to_device_x(fitted, white_house.x), mx, 1);
        EXPECT_NEAR(g.to_device_y(fitted, white_house.y), my, 1);
        // At least 400 m each way (a micro-degree of longitude is 0.0865 m here).
        EXPECT_GE((fitted.right - fitted.left) * 0.0865, 400);
        // A millionth of a degree of latitude is about 0.1112 m everywhere; for longitude that
        // shrinks with the cosine of the latitude, hence the smaller factor above.
        EXPECT_GE((fitted.top - fitted.bottom) * 0.111195, 400);
        EXPECT_GE(g.m_scale, min_map_scale);
    }
    // Without a window: the square itself.
    const geo_box plain = box_around(white_house, 400, device_rect{});
    EXPECT_NEAR((plain.top - plain.bottom) * 0.111195, 400, 0.5);
    EXPECT_NEAR((plain.right - plain.left) * 0.0865, 400, 1);
}

TEST(recentred_box, keeps_size_without_clamping)
{
    const geo_box box{0, 400, 1000, 0};
    // Half of the 1000 by 400 size goes to each side of the new centre: 5000 - 500 = 4500 and 5000
    // + 200 = 5200.
    EXPECT_EQ(recentred_box(box, 5000, 5000), (geo_box{4500, 5200, 5500, 4800}));
    const map_limits limits;
    const geo_box edge = recentred_box(box, limits.min_x, limits.max_y);
    EXPECT_LT(edge.left, limits.min_x);
    EXPECT_GT(edge.top, limits.max_y);
}

}  // namespace
}  // namespace quill
