/*
 * Converts between map coordinates, which grow northwards, and pixels, which grow downwards, for
 * the detail map and the overview. The detail part needs a layout call and then fit, which sets
 * the scale its conversions use. The overview part needs layout first; measure_selection then
 * collects the bounds from which fit_miniature derives the scale and origin for miniature_point.
 * The free functions compute boxes and keep no state.
 */
#include "desk/display/map_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace quill {

// Integer divisions truncate toward zero; sums are taken in 64 bits so a
// far-off coordinate cannot overflow on its way to a pixel.
int32_t detail_geometry::to_device_x(const geo_box& box, int32_t x) const
{
    // With a left edge of 1000, a scale of 20 and a drawing area starting at pixel 24, x 1090
    // gives 90 / 20 = 4, so pixel 28; x 985 gives -15 / 20 = 0 and lands on pixel 24.
    return int32_t((int64_t(x) - box.left) / m_scale + m_drawRect.left);
}

int32_t detail_geometry::to_device_y(const geo_box& box, int32_t y) const
{
    return int32_t((int64_t(box.top) - y) / m_scale + m_drawRect.top);
}

// A window position far outside the map (a drag released off the window)
// saturates instead of wrapping round to the other side of the world.
int32_t detail_geometry::to_world_x(const geo_box& box, int32_t dx) const
{
    return saturate_int32((int64_t(dx) - m_drawRect.left) * m_scale + box.left);
}

int32_t detail_geometry::to_world_y(const geo_box& box, int32_t dy) const
{
    return saturate_int32(int64_t(box.top) - int64_t(dy) * m_scale);
}

void detail_geometry::layout_screen(const device_rect& client)
{
    m_clientWidth = client.width();
    m_clientHeight = client.height();
    m_drawRect = client;
}

void detail_geometry::layout_printer(const device_rect& client, int32_t dpi_x, int32_t dpi_y, int32_t page_width,
                                     int32_t page_height)
{
    m_clientWidth = client.width();
    m_clientHeight = client.height();
    // Leaves a quarter inch free on each side: at 600 dpi a page 4800 pixels wide is drawn from
    // 150 to 4650.
    m_drawRect = {dpi_x / 4, dpi_y / 4, page_width - dpi_x / 4, page_height - dpi_y / 4};
}

void detail_geometry::fit(geo_box& box)
{
    const int64_t w = m_drawRect.width();
    const int64_t h = m_drawRect.height();
    if (w == 0 || h == 0) {
        m_scale = min_map_scale;
        return;
    }
    const int64_t W = int64_t(box.right) - box.left;
    const int64_t H = int64_t(box.top) - box.bottom;
    const int64_t sx = W / w;
    const int64_t sy = H / h;
    // The smaller quotient sets the scale, and the other axis is trimmed evenly about its middle.
    // A box 8000 wide and 2000 high on 100 x 100 pixels gives 80 and 20; unless min_map_scale is
    // larger, the scale is 20, d is -3000 and a width of 2000 remains.
    if (sx >= sy) {
        m_scale = int32_t(std::max<int64_t>(sy, min_map_scale));
        const int64_t d = (w * m_scale - W) / 2;
        box.left = int32_t(box.left - d);
        box.right = int32_t(box.right + d);
        if (box.left > box.right)
            std::swap(box.left, box.right);
    } else {
        m_scale = int32_t(std::max<int64_t>(sx, min_map_scale));
        const int64_t d = (h * m_scale - H) / 2;
        box.top = int32_t(box.top + d);
        box.bottom = int32_t(box.bottom - d);
        if (box.bottom > box.top)
            std::swap(box.top, box.bottom);
    }
}

geo_box detail_geometry::zoom_box(const geo_box& box, device_rect rect) const
{
    // A drag may run in any direction, so its corners are put in order first; one without width or
    // height counts as a click.
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    if (rect.width() != 0 && rect.height() != 0)
        return {to_world_x(box, rect.left), to_world_y(box, rect.top), to_world_x(box, rect.right),
                to_world_y(box, rect.bottom)};
    // A click: half the width wide and a quarter of it tall, on the click.
    const int32_t half = int32_t((int64_t(box.right) - box.left) / 2);
    // For a box 8000 wide the result reaches 2000 to either side of the click and 1000 above and
    // below it.
    const int32_t quarter = half / 2;
    const int32_t cx = to_world_x(box, rect.left);
    const int32_t cy = to_world_y(box, rect.bottom);
    geo_box zoomed;
    zoomed.left = cx - quarter;
    zoomed.right = zoomed.left + half;
    zoomed.bottom = cy - half / 4;
    zoomed.top = zoomed.bottom + quarter;
    return zoomed;
}

geo_box box_around(geo_point centre, double metres, const device_rect& draw)
{
    constexpr double metres_per_micro_degree = 0.111195;  // of latitude
    const double high = metres / metres_per_micro_degree;
    // A degree of longitude shrinks towards the poles; near them the box
    // stops widening rather than spanning the globe.
    const double wide = high / std::max(0.05, std::cos(centre.y * 1e-6 * std::numbers::pi / 180));
    int64_t w = std::llround(wide), h = std::llround(high);
    if (draw.width() > 0 && draw.height() > 0) {
        // Rounding up makes the wanted extent fit both ways. At latitude 60, 11119.5 metres are
        // about 100000 high and 200000 wide; on 900 x 900 pixels that asks for 112 and 223, so 223
        // is taken unless min_map_scale is larger, and both sides become 200700.
        const int64_t scale = std::max<int64_t>(
            {min_map_scale, int64_t(std::ceil(wide / draw.width())), int64_t(std::ceil(high / draw.height()))});
        w = scale * draw.width();
        h = scale * draw.height();
    }
    const int64_t left = int64_t(centre.x) - w / 2, top = int64_t(centre.y) + h / 2;
    return {saturate_int32(left), saturate_int32(top), saturate_int32(left + w), saturate_int32(top - h)};
}

geo_box recentred_box(const geo_box& box, int32_t x, int32_t y)
{
    const int32_t w = box.right - box.left;
    const int32_t h = box.top - box.bottom;
    geo_box moved;
    moved.left = x - w / 2;
    // Adding w back keeps an odd width whole: 5 around x 10 runs from 8 to 13.
    moved.right = moved.left + w;
    moved.bottom = y - h / 2;
    moved.top = moved.bottom + h;
    return moved;
}

void overview_geometry::layout(const device_rect& client, int32_t picture_width, int32_t picture_height,
                               int32_t dpi_x)
{
    const int32_t b = dpi_x / 8;
    m_pictureRect = {client.left, client.top, client.left + picture_width, client.top + picture_height};
    m_lowerRect = {client.left, m_pictureRect.bottom + 1, client.right, client.bottom};
    m_miniRect.left = client.left + b;
    m_miniRect.right = client.right - b;
    m_miniRect.bottom = client.bottom - b;
    // Starts halfway down the lower part, so m_lowerRect must be set by now: from 200 to 600 the
    // top is 400.
    m_miniRect.top = m_lowerRect.top + (client.bottom - m_lowerRect.top) / 2;
}

int32_t overview_geometry::picture_x(int32_t x) const
{
    const double W = double(limits.max_x) - limits.min_x;
    return m_pictureRect.left + int32_t(std::trunc((double(x) - limits.min_x) / W * m_pictureRect.width()));
}

int32_t overview_geometry::picture_y(int32_t y) const
{
    const double H = double(limits.max_y) - limits.min_y;
    return m_pictureRect.bottom - int32_t(std::trunc((double(y) - limits.min_y) / H * m_pictureRect.height()));
}

int32_t overview_geometry::picture_to_world_x(int32_t px) const
{
    const double W = double(limits.max_x) - limits.min_x;
    if (m_pictureRect.width() == 0)
        return limits.min_x;
    return limits.min_x + int32_t(std::trunc(double(px) / m_pictureRect.width() * W));
}

int32_t overview_geometry::picture_to_world_y(int32_t py) const
{
    const double H = double(limits.max_y) - limits.min_y;
    const int32_t height = m_pictureRect.height();
    if (height == 0)
        return limits.min_y;
    return limits.min_y + int32_t(std::trunc(double(height - py) / height * H));
}

}  // namespace quill

namespace quill {

// Stores west, east, south and north in that order, which fit_miniature and miniature_point read
// by index. An empty selection leaves the starting values, so fit_miniature must then be told
// there is none.
void overview_geometry::measure_selection(const street_layers& selection)
{
    int32_t* sb = m_subsetBox;
    sb[0] = empty_box_min;
    sb[1] = empty_box_max;
    sb[2] = empty_box_min;
    sb[3] = empty_box_max;
    for (const street_list& list : selection)
        for (const tiger_street& street : list) {
            sb[0] = std::min(sb[0], street.min_x);
            sb[1] = std::max(sb[1], street.max_x);
            sb[2] = std::min(sb[2], street.min_y);
            sb[3] = std::max(sb[3], street.max_y);
        }
}

bool overview_geometry::fit_miniature(bool has_selection)
{
    // Set before the early return, so that miniature_point never divides by a scale left from an
    // earlier selection.
    m_miniShown = false;
    m_miniOriginX = m_miniRect.left;
    m_miniOriginY = m_miniRect.bottom;
    m_miniScale = 1;
    const int64_t w = m_miniRect.width();
    const int64_t h = m_miniRect.height();
    // Without a selection the bounds are the empty ones, whose differences
    // overflow; a frame without area cannot be divided by.
    if (!has_selection || w <= 0 || h <= 0)
        return false;
    const int64_t west = m_subsetBox[0], east = m_subsetBox[1];
    const int64_t south = m_subsetBox[2], north = m_subsetBox[3];
    const int64_t sx = (east - west) / w;
    const int64_t sy = (north - south) / h;
    if (std::llabs(sx) > std::llabs(sy)) {
        // One more than the quotient keeps the selection inside the frame. For 1000 x 300 in 100 x
        // 50 pixels the quotients are 10 and 6, the scale is 11, and the drawing is 90 x 27,
        // raised by (50 - 27) / 2 = 11 to centre it.
        const int64_t scale = sx + 1;
        m_miniScale = int32_t(scale);
        m_miniOriginX = m_miniRect.left;
        m_miniOriginY = int32_t(m_miniRect.bottom - (h - (north - south) / scale) / 2);
    } else {
        m_miniOriginY = m_miniRect.bottom;
        int64_t scale = sy + 1;
        if (scale == 0) {
            scale = 1;
            m_miniOriginX = m_miniRect.left;
        } else {
            m_miniOriginX = int32_t(m_miniRect.left + (w - (east - west) / scale) / 2);
        }
        m_miniScale = int32_t(scale);
    }
    m_miniShown = true;
    return true;
}

device_point overview_geometry::miniature_point(int32_t x, int32_t y) const
{
    return {int32_t(m_miniOriginX + (int64_t(x) - m_subsetBox[0]) / m_miniScale),
            int32_t(m_miniOriginY - (int64_t(y) - m_subsetBox[2]) / m_miniScale)};
}

device_rect overview_geometry::view_rectangle(const geo_box& box) const
{
    device_rect r{picture_x(box.left), picture_y(box.top), picture_x(box.right), picture_y(box.bottom)};
    // Keeps a tiny view visible: a rectangle of 1 x 1 grows to 5 x 5 about the same middle.
    if (r.width() < 4 || r.height() < 4) {
        r.left -= 2;
        r.top -= 2;
        r.right += 2;
        r.bottom += 2;
    }
    return r;
}

}  // namespace quill
