#include "desk/display/label_placement.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quill {

namespace {

// Placed rectangles by grid cell. A rectangle is entered in every cell it
// covers; one that would cover very many cells goes to a short list that
// every query checks. Answers only whether some placed rectangle overlaps,
// which is all the placement needs, so the result equals the pairwise test.
class placed_grid {
public:
    bool collides(const label_rect& r)
    {
        for (const label_rect& big : oversized_)
            if (big.overlaps(r))
                return true;
        const int64_t x0 = cell_of(r.left), x1 = cell_of(r.right);
        const int64_t y0 = cell_of(r.top), y1 = cell_of(r.bottom);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > max_cells) {
            for (const label_rect& p : placed_)
                if (p.overlaps(r))
                    return true;
            return false;
        }
        for (int64_t cy = y0; cy <= y1; ++cy)
            for (int64_t cx = x0; cx <= x1; ++cx) {
                auto it = cells_.find(key(cx, cy));
                if (it == cells_.end())
                    continue;
                for (uint32_t index : it->second)
                    if (placed_[index].overlaps(r))
                        return true;
            }
        return false;
    }

    void add(const label_rect& r)
    {
        const uint32_t index = uint32_t(placed_.size());
        placed_.push_back(r);
        const int64_t x0 = cell_of(r.left), x1 = cell_of(r.right);
        const int64_t y0 = cell_of(r.top), y1 = cell_of(r.bottom);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > max_cells) {
            oversized_.push_back(r);
            return;
        }
        for (int64_t cy = y0; cy <= y1; ++cy)
            for (int64_t cx = x0; cx <= x1; ++cx)
                cells_[key(cx, cy)].push_back(index);
    }

private:
    static constexpr int cell_shift = 6;  // 64 device units, about one short label
    static constexpr int64_t max_cells = 64;

    static int64_t cell_of(int32_t v) { return int64_t(v) >> cell_shift; }
    static uint64_t key(int64_t cx, int64_t cy) { return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cy); }

    std::vector<label_rect> placed_;
    std::vector<label_rect> oversized_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
};

template <class Collides, class Add>
void place_with(label_list& labels, const std::function<void(map_label&)>& draw, Collides collides, Add add)
{
    map_label* label = labels.first();
    map_label* prev = nullptr;
    while (label) {
        map_label* next = typed_list<map_label>::next_of(label);
        bool blocked = collides(label->rect);
        while (blocked && label->attempt < label_positions - 1) {
            label->move_next();
            blocked = collides(label->rect);
        }
        if (blocked) {
            labels.remove_after(label, prev);
        } else {
            label->placed = true;
            add(label->rect);
            if (draw)
                draw(*label);
            prev = label;
        }
        label = next;
    }
}

}  // namespace

void place_labels(label_list& labels, const std::function<void(map_label&)>& draw)
{
    placed_grid grid;
    place_with(
        labels, draw, [&](const label_rect& r) { return grid.collides(r); },
        [&](const label_rect& r) { grid.add(r); });
}

void place_labels_pairwise(label_list& labels, const std::function<void(map_label&)>& draw)
{
    std::vector<label_rect> placed;
    place_with(
        labels, draw,
        [&](const label_rect& r) {
            for (const label_rect& p : placed)
                if (p.overlaps(r))
                    return true;
            return false;
        },
        [&](const label_rect& r) { placed.push_back(r); });
}

}  // namespace quill
