#include "desk/display/map_label.h"

#include <algorithm>
#include <numeric>

#include "common/road_layer.h"

namespace quill {

void map_label::move_next()
{
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    const int32_t x = anchor_x;
    const int32_t y = anchor_y;
    auto set_left = [&](int32_t left) {
        rect.left = left;
        rect.right = left + w;
    };
    auto set_top = [&](int32_t top) {
        rect.top = top;
        rect.bottom = top + h;
    };
    // Positions cannot be skipped or reordered. For anchor (100, 100) and a 40 by 10 label with
    // angle 0, the rectangle starts at left 105, top 105; left becomes 80, then 55, top becomes
    // 95, then 85, and left 80, then 105. After the sixth move attempt still rises but the
    // rectangle stays put.
    ++attempt;
    if (angle == 0) {
        switch (attempt) {
        case 1: set_left(x - w / 2); break;   // below, centred
        case 2: set_left(x - w - 5); break;   // below, left
        case 3: set_top(y - h / 2); break;    // left, centred
        case 4: set_top(y - h - 5); break;    // above, left
        case 5: set_left(x - w / 2); break;   // above, centred
        case 6: set_left(x + 5); break;       // above, right
        default: break;
        }
    } else {
        switch (attempt) {
        case 1: set_top(y); break;            // left of the anchor, below it
        case 2: set_left(x - w / 2); break;   // centred below
        case 3: set_left(x + 5); break;       // right, below
        case 4: set_top(y - h / 2); break;    // right, centred
        case 5: set_top(y - h); break;        // right, above
        case 6: set_left(x - w / 2); break;   // centred above
        default: break;
        }
    }
}

void label_list::insert_all(std::vector<std::unique_ptr<map_label>>& batch)
{
    // One insert at a time puts a label behind every label of higher
    // priority and in front of the equal ones already there: descending
    // priority, the later of equal labels first.
    std::vector<size_t> order(batch.size());
    // Indices are sorted instead of the labels, so the original batch order is still there to
    // break ties. The comparison dereferences the entries, so batch must hold no null pointer.
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (batch[a]->priority != batch[b]->priority)
            return batch[a]->priority > batch[b]->priority;
        return a > b;
    });
    // Both cursors only move forward, since the batch is taken in descending priority; one pass
    // over the list serves all of it.
    map_label* prev = nullptr;
    map_label* next = first();
    for (size_t index : order) {
        std::unique_ptr<map_label>& label = batch[index];
        // Existing labels of higher priority stay in front.
        while (next && next->priority > label->priority) {
            prev = next;
            next = next_of(next);
        }
        // The pointer is taken before the move empties label; as prev it puts the next label
        // directly behind this one.
        map_label* raw = label.get();
        if (prev)
            linked_list::insert_after(std::move(label), prev);
        else
            linked_list::insert(std::move(label));  // at the head
        // The base class inserts bypass the counting ones of label_list.
        ++m_count;
        prev = raw;
    }
    batch.clear();
}

int32_t street_label_priority(int layer)
{
    // One entry per layer, starting at layer 1. A waypoint's 1100 falls between layers 2 and 3.
    static const int32_t priorities[] = {5000, 2500, 1000, 500, 100, 50, 10};
    if (layer < first_layer || layer > last_layer)
        return 0;
    return priorities[layer - 1];
}

label_font point_label_font(int32_t priority, int32_t dpi)
{
    // Upper bounds are exclusive: 1000 already gets the larger font. Heights are fractions of an
    // inch, so a waypoint (1100) at 96 dpi gets 16 at weight 400.
    if (priority < 250)
        return {dpi / 8, 400};
    if (priority < 1000)
        return {dpi / 8, 700};
    if (priority < 10000)
        return {dpi / 6, 400};
    if (priority < 25000)
        return {dpi / 6, 700};
    return {dpi / 4, 700};
}

namespace {

// What every label holds from its start; a level label starts below and to
// the right of its anchor.
std::unique_ptr<map_label> level_label(const std::string& text, int32_t x, int32_t y, int32_t height, int32_t kind,
                                       uint32_t colour, int32_t priority, int32_t cx, int32_t cy)
{
    auto label = std::make_unique<map_label>();
    label->text = text;
    label->anchor_x = x;
    label->anchor_y = y;
    label->height = height;
    label->kind = kind;
    label->colour = colour;
    label->priority = priority;
    label->rect = {x + 5, y + 5, x + 5 + cx, y + 5 + cy};
    return label;
}

}  // namespace

std::unique_ptr<map_label> make_street_label(const std::string& text, int32_t x, int32_t y, int32_t angle,
                                             int layer, int32_t height, int32_t cx, int32_t cy)
{
    auto label = level_label(text, x, y, height, layer, layer_color(layer), street_label_priority(layer), cx, cy);
    label->angle = angle;
    if (angle != 0) {
        // Upright: left of the anchor, centred on it vertically.
        const int32_t top = y - cx / 2;
        label->rect = {x - 5 - cy, top, x - 5, top + cx};
    }
    return label;
}

std::unique_ptr<map_label> make_point_label(const std::string& text, int32_t priority, int32_t x, int32_t y,
                                            uint32_t colour, int32_t kind, int32_t height, int32_t cx, int32_t cy)
{
    return level_label(text, x, y, height, kind, colour, priority, cx, cy);
}

}  // namespace quill
