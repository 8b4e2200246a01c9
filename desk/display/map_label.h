#pragma once
// Labels of the detail map: queued with a priority while the map is drawn,
// then placed most important first, each at the first of seven positions
// around its anchor where it overlaps no label placed before it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/linked_list.h"

namespace quill {

constexpr int label_kind_place = 8;
constexpr int label_kind_waypoint = 9;
constexpr int label_positions = 7;  // the initial one and six moves
constexpr int waypoint_label_priority = 1100;

// Device rectangle, top < bottom. Rectangles that only touch overlap.
struct label_rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const label_rect&) const = default;
    bool overlaps(const label_rect& o) const
    {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
};

class map_label : public linked_item {
public:
    int32_t anchor_x = 0, anchor_y = 0;
    int32_t height = 0;
    int32_t kind = 0;  // 1..7 street of that layer, 8 place, 9 waypoint
    label_rect rect;
    uint32_t colour = 0;  // 0x00BBGGRR
    std::string text;
    int32_t attempt = 0;
    int32_t angle = 0;  // 0, or 90 running upward
    int32_t priority = 0;
    bool placed = false;

    // Descending priority; a new label goes in front of equal ones.
    bool precedes(const linked_item& candidate) const override
    {
        return priority > static_cast<const map_label&>(candidate).priority;
    }

    // Moves the rectangle to the next position of the sequence.
    void move_next();
};

// The queued labels with their count.
class label_list : public typed_list<map_label> {
public:
    map_label* insert(std::unique_ptr<map_label> label)
    {
        ++m_count;
        return typed_list<map_label>::insert(std::move(label));
    }
    map_label* insert_after(std::unique_ptr<map_label> label, map_label* prev)
    {
        ++m_count;
        return typed_list<map_label>::insert_after(std::move(label), prev);
    }
    bool remove(map_label* label)
    {
        if (!linked_list::remove(label))
            return false;
        --m_count;
        return true;
    }
    // Deletes label, whose predecessor is prev (null for the head).
    void remove_after(map_label* label, map_label* prev)
    {
        linked_list::remove_after(label, prev);
        --m_count;
    }
    void clear()
    {
        linked_list::clear();
        m_count = 0;
    }
    // Inserts every label of batch, in batch order, leaving the list exactly
    // as one insert per label would, without walking the list per label.
    void insert_all(std::vector<std::unique_ptr<map_label>>& batch);
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// Priority of a street name by its road layer.
int32_t street_label_priority(int layer);

// Font of a place or waypoint label by its priority.
struct label_font {
    int32_t height;
    int32_t weight;
};
label_font point_label_font(int32_t priority, int32_t dpi);

// A street label whose text measures cx along and cy across.
std::unique_ptr<map_label> make_street_label(const std::string& text, int32_t x, int32_t y, int32_t angle,
                                             int layer, int32_t height, int32_t cx, int32_t cy);
// A place (kind 8) or waypoint (kind 9) label measuring cx by cy.
std::unique_ptr<map_label> make_point_label(const std::string& text, int32_t priority, int32_t x, int32_t y,
                                            uint32_t colour, int32_t kind, int32_t height, int32_t cx, int32_t cy);

}  // namespace quill
