// The commands that change the visible area.
#include <algorithm>

#include "common/state_names.h"
#include "common/text_format.h"
#include "desk/document/doc_quilldesk.h"

namespace quill {

namespace {

// Edges are worked in 64 bits, so a box that is empty (left above right) or
// larger than the limits cannot overflow; results are brought back into range.
struct wide_box {
    int64_t left, top, right, bottom;
    explicit wide_box(const geo_box& b) : left(b.left), top(b.top), right(b.right), bottom(b.bottom) {}
    int64_t width() const { return right - left; }
    int64_t height() const { return top - bottom; }
    static int32_t narrow(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
    geo_box narrowed() const { return {narrow(left), narrow(top), narrow(right), narrow(bottom)}; }
};

// Slides the edges low..high of one axis back inside the limits, keeping
// their distance; when the span is wider than the limits, the low one wins.
void slide_within(int64_t& low, int64_t& high, int64_t low_limit, int64_t high_limit)
{
    const int64_t size = high - low;
    if (high > high_limit) {
        high = high_limit;
        low = high - size;
    }
    if (low < low_limit) {
        low = low_limit;
        high = low + size;
    }
}

}  // namespace

// A third of the view's size along one axis, towards the higher edge for a
// positive sign; the leading edge stops at its limit, and a view whose
// leading edge is already there stays put.
void doc_quilldesk::scroll(scroll_axis axis, int sign)
{
    wide_box b(view_box);
    const bool along_x = axis == scroll_axis::x;
    int64_t& low = along_x ? b.left : b.bottom;
    int64_t& high = along_x ? b.right : b.top;
    const int64_t low_limit = along_x ? view_limits.min_x : view_limits.min_y;
    const int64_t high_limit = along_x ? view_limits.max_x : view_limits.max_y;
    const int64_t size = high - low;
    if (sign > 0 && high < high_limit) {
        high = std::min(high + size / 3, high_limit);
        low = high - size;
    } else if (sign < 0 && low > low_limit) {
        low = std::max(low - size / 3, low_limit);
        high = low + size;
    }
    view_box = b.narrowed();
    reload_and_update();
}

void doc_quilldesk::scroll_west() { scroll(scroll_axis::x, -1); }
void doc_quilldesk::scroll_east() { scroll(scroll_axis::x, 1); }
void doc_quilldesk::scroll_north() { scroll(scroll_axis::y, 1); }
void doc_quilldesk::scroll_south() { scroll(scroll_axis::y, -1); }

void doc_quilldesk::move_view(int32_t dx, int32_t dy)
{
    wide_box b(view_box);
    b.left += dx;
    b.right += dx;
    b.top += dy;
    b.bottom += dy;
    slide_within(b.left, b.right, view_limits.min_x, view_limits.max_x);
    slide_within(b.bottom, b.top, view_limits.min_y, view_limits.max_y);
    load_view(b.narrowed(), nullptr);
    update_all_views();
}

void doc_quilldesk::zoom_out()
{
    wide_box b(view_box);
    const int64_t w = b.width();
    const int64_t h = b.height();
    // Three times the size about the centre, then each edge kept in the limits.
    b.left = std::clamp<int64_t>(b.left - w, view_limits.min_x, view_limits.max_x);
    b.right = std::clamp<int64_t>(b.right + w, view_limits.min_x, view_limits.max_x);
    b.bottom = std::clamp<int64_t>(b.bottom - h, view_limits.min_y, view_limits.max_y);
    b.top = std::clamp<int64_t>(b.top + h, view_limits.min_y, view_limits.max_y);
    view_box = b.narrowed();
    reload_and_update();
}

bool doc_quilldesk::show_state(int32_t state)
{
    picked_state = state;
    bool found = false;
    geo_box box;
    for (const county_index_entry& entry : counties) {
        if (entry.state != state)
            continue;
        if (!found) {
            box = {entry.min_x, entry.max_y, entry.max_x, entry.min_y};
            found = true;
            continue;
        }
        box.left = std::min(box.left, entry.min_x);
        box.right = std::max(box.right, entry.max_x);
        box.top = std::max(box.top, entry.max_y);
        box.bottom = std::min(box.bottom, entry.min_y);
    }
    if (!found) {
        // Nothing of that state in the index: keep the map the user has.
        const char* name = state_name(state);
        ui_.show_message(*name ? format_text("There is no map data for %s.", name)
                               : format_text("There is no map data for state %d.", int(state)));
        return false;
    }
    load_view(box, nullptr);
    update_all_views();
    return true;
}

}  // namespace quill
