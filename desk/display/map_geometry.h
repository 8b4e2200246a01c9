#pragma once
// The arithmetic of the two map panes: micro-degrees to device pixels and
// back, fitting the view box to the window's shape, the zoom tool's box, and
// the overview picture's layout over the fixed map limits.
#include <cstdint>

#include "common/geo_types.h"
#include "desk/mapdata/street_layers.h"

namespace quill {

struct device_rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const device_rect&) const = default;
};

struct device_point {
    int32_t x = 0, y = 0;
    bool operator==(const device_point&) const = default;
};

// The area the overview picture covers and scrolling may reach:
// min x, min y, max x, max y.
struct map_limits {
    int32_t min_x = -219152447;
    int32_t min_y = -16521073;
    int32_t max_x = -60797017;
    int32_t max_y = 73492139;
};

constexpr int32_t min_map_scale = 4;  // micro-degrees per pixel

// The detail pane: one scale on both axes, the view box drawn into draw_rect.
class detail_geometry {
public:
    int32_t m_scale = min_map_scale;
    int32_t m_clientWidth = 0;
    int32_t m_clientHeight = 0;
    device_rect m_drawRect;

    int32_t to_device_x(const geo_box& box, int32_t x) const;
    int32_t to_device_y(const geo_box& box, int32_t y) const;
    int32_t to_world_x(const geo_box& box, int32_t dx) const;
    int32_t to_world_y(const geo_box& box, int32_t dy) const;

    // Screen layout: the draw rectangle is the client rectangle.
    void layout_screen(const device_rect& client);
    // Printer layout: the page less a quarter inch on every side; the client
    // size stays the window's.
    void layout_printer(const device_rect& client, int32_t dpi_x, int32_t dpi_y, int32_t page_width,
                        int32_t page_height);

    // Sets the scale and trims box to the draw rectangle's shape.
    void fit(geo_box& box);

    // The box the zoom tool asks for after dragging rect (device units).
    geo_box zoom_box(const geo_box& box, device_rect rect) const;
};

// Moves box so that its centre is (x, y), keeping its size.
geo_box recentred_box(const geo_box& box, int32_t x, int32_t y);

// The box centred on a point, at least metres across each way, that a
// window drawing into draw shows whole at one scale: fitted to it, the box
// stays as it is, so the point stays in the middle (a box of another shape
// loses a side to the scale's rounding). With an empty draw rectangle,
// the plain square.
geo_box box_around(geo_point centre, double metres, const device_rect& draw);

// The overview pane: the picture at the top left, the miniature of the
// selection in the lower half of the rest.
class overview_geometry {
public:
    device_rect m_pictureRect;
    device_rect m_lowerRect;
    device_rect m_miniRect;
    map_limits limits;

    void layout(const device_rect& client, int32_t picture_width, int32_t picture_height, int32_t dpi_x);

    // Bounds of the selected streets (west, east, south, north) and the
    // miniature's transform, recomputed at every paint.
    int32_t m_subsetBox[4] = {empty_box_min, empty_box_max, empty_box_min, empty_box_max};
    int32_t m_miniOriginX = 0;
    int32_t m_miniOriginY = 0;
    int32_t m_miniScale = 1;
    bool m_miniShown = false;

    // Sets m_subsetBox to the bounds of every selected street (the empty
    // bounds when there is none).
    void measure_selection(const street_layers& selection);
    // Sets the miniature transform from m_subsetBox and m_miniRect. Without
    // a selection or with a frame of no area there is no miniature (false).
    bool fit_miniature(bool has_selection);
    device_point miniature_point(int32_t x, int32_t y) const;
    // The view box on the picture, widened by 2 on every side when it is
    // under 4 pixels wide or tall.
    device_rect view_rectangle(const geo_box& box) const;

    int32_t picture_x(int32_t x) const;
    int32_t picture_y(int32_t y) const;
    int32_t picture_to_world_x(int32_t px) const;
    int32_t picture_to_world_y(int32_t py) const;
};

}  // namespace quill
