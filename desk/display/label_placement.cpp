#include "desk/display/label_placement.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quill {

namespace {

// Placed rectangles by grid cell. A rectangle is entered in every cell it
// covers; one that would cover very many cells goes to a short list that
// every query checks. Answers only whether some placed rectangle overlaps,
// which is all the placement needs, so the result equals the pairwise test.
// Cells lie in one flat table when the area every label may reach is known
// and not too large, in a hash table otherwise.
class placed_grid {
public:
    placed_grid() = default;
    // Every rectangle added or asked about lies in [x0, x1] x [y0, y1].
    placed_grid(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
    {
        const int64_t cx0 = cell_of(x0), cy0 = cell_of(y0);
        const int64_t nx = cell_of(x1) - cx0 + 1, ny = cell_of(y1) - cy0 + 1;
        if (nx > 0 && ny > 0 && nx * ny <= max_flat_cells) {
            flat_x0_ = cx0;
            flat_y0_ = cy0;
            flat_nx_ = nx;
            flat_ny_ = ny;
            flat_.resize(size_t(nx * ny));
        }
    }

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
                const std::vector<uint32_t>* cell = find(cx, cy);
                if (!cell)
                    continue;
                for (uint32_t index : *cell)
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
                cell_for(cx, cy).push_back(index);
    }

private:
    static constexpr int cell_shift = 6;  // 64 device units, about one short label
    static constexpr int64_t max_cells = 64;
    static constexpr int64_t max_flat_cells = 1 << 20;

    static int64_t cell_of(int64_t v) { return v >> cell_shift; }
    static uint64_t key(int64_t cx, int64_t cy) { return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cy); }

    bool in_flat(int64_t cx, int64_t cy) const
    {
        return cx >= flat_x0_ && cx < flat_x0_ + flat_nx_ && cy >= flat_y0_ && cy < flat_y0_ + flat_ny_;
    }
    const std::vector<uint32_t>* find(int64_t cx, int64_t cy) const
    {
        if (in_flat(cx, cy))
            return &flat_[size_t((cy - flat_y0_) * flat_nx_ + (cx - flat_x0_))];
        auto it = cells_.find(key(cx, cy));
        return it == cells_.end() ? nullptr : &it->second;
    }
    std::vector<uint32_t>& cell_for(int64_t cx, int64_t cy)
    {
        if (in_flat(cx, cy))
            return flat_[size_t((cy - flat_y0_) * flat_nx_ + (cx - flat_x0_))];
        return cells_[key(cx, cy)];
    }

    std::vector<label_rect> placed_;
    std::vector<label_rect> oversized_;
    int64_t flat_x0_ = 0, flat_y0_ = 0, flat_nx_ = 0, flat_ny_ = 0;
    std::vector<std::vector<uint32_t>> flat_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
};

// The area the labels' seven positions can reach: each stays within its
// width plus 5 and its height plus 5 of its anchor, or at its first place.
placed_grid grid_for(const label_list& labels)
{
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    for (const map_label& l : labels) {
        const int64_t w = int64_t(l.rect.right) - l.rect.left, h = int64_t(l.rect.bottom) - l.rect.top;
        x0 = std::min({x0, int64_t(l.rect.left), l.anchor_x - w - 5});
        x1 = std::max({x1, int64_t(l.rect.right), l.anchor_x + w + 5});
        y0 = std::min({y0, int64_t(l.rect.top), l.anchor_y - h - 5});
        y1 = std::max({y1, int64_t(l.rect.bottom), l.anchor_y + h + 5});
    }
    if (x0 > x1)
        return placed_grid();
    return placed_grid(x0, y0, x1, y1);
}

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
    placed_grid grid = grid_for(labels);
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
