#include "desk/routes/shortest_route.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>

#include "common/geo_distance.h"
#include "common/text_format.h"
#include "desk/routes/route_search.h"

namespace quill {

namespace {

constexpr uint32_t no_state = std::numeric_limits<uint32_t>::max();
constexpr float unreached = std::numeric_limits<float>::infinity();
constexpr long steps_between_polls = 1024;

using keyed_node = std::pair<uint64_t, uint32_t>;

}  // namespace

shortest_route_search::shortest_route_search(const tiger_street& start_street, int start_node, int start_layer,
                                             const tiger_street& end_street, int end_node,
                                             const street_layers& candidates, uint64_t memory_budget,
                                             progress_sink* progress)
    : end_street_(end_street), end_node_(end_node), budget_(memory_budget), progress_(progress),
      stop_(route_search_stop::finished)
{
    streets_.push_back({&start_street, int32_t(start_layer), start_street.tlid, 0, uint32_t(start_street.node_count())});
    for (int layer = 0; layer < layer_count; ++layer)
        for (const tiger_street& s : candidates[size_t(layer)])
            if (!s.nodes.empty())
                streets_.push_back({&s, int32_t(layer), s.tlid, 0, uint32_t(s.node_count())});
    start_node_ = uint32_t(start_node);
}

bool shortest_route_search::build_graph()
{
    uint64_t nodes = 0;
    for (street_ref& s : streets_) {
        s.first = uint32_t(nodes);
        nodes += uint64_t(s.street->node_count());
    }
    // A few words per node, the sorting's keys and its buffer the most.
    constexpr uint64_t bytes_per_node = 2 * sizeof(keyed_node) + 3 * sizeof(uint32_t) + sizeof(turn) +
                                        sizeof(float) + sizeof(uint32_t) + sizeof(double) + sizeof(queued);
    if (nodes >= no_state || over_budget(nodes * bytes_per_node)) {
        stop_ = route_search_stop::memory_limit;
        return false;
    }
    const uint32_t n = uint32_t(nodes);
    street_of_.resize(n);
    position_.resize(n);
    int64_t min_x = INT32_MAX, min_y = INT32_MAX, max_y = INT32_MIN;
    for (uint32_t k = 0; k < streets_.size(); ++k) {
        const street_ref& s = streets_[k];
        for (int32_t i = 0; i < s.street->node_count(); ++i) {
            const uint32_t g = s.first + uint32_t(i);
            const geo_point p = s.street->nodes[size_t(i)];
            street_of_[g] = k;
            position_[g] = p;
            min_x = std::min<int64_t>(min_x, p.x);
            min_y = std::min<int64_t>(min_y, p.y);
            max_y = std::max<int64_t>(max_y, p.y);
        }
    }
    // One key per position, counted from the corner of the nodes' box.
    const uint64_t rows = uint64_t(max_y - min_y) + 1;
    std::vector<keyed_node> by_position(n);
    for (uint32_t g = 0; g < n; ++g) {
        const uint64_t key = uint64_t(position_[g].x - min_x) * rows + uint64_t(position_[g].y - min_y);
        by_position[g] = {key, g};
    }
    // Nodes at one position sort together, by street in candidate order and
    // then by node (the order they arrive in, which a stable sort keeps), so
    // the first of a street's nodes there is the one the search turns onto
    // (as node_index_in finds it).
    std::stable_sort(by_position.begin(), by_position.end(),
                     [](const keyed_node& a, const keyed_node& b) { return a.first < b.first; });
    std::vector<uint32_t> group_of(n);
    turns_begin_.clear();
    turns_.clear();
    for (size_t a = 0; a < by_position.size();) {
        size_t b = a;
        while (b < by_position.size() && by_position[b].first == by_position[a].first)
            ++b;
        const uint32_t group = uint32_t(turns_begin_.size());
        turns_begin_.push_back(uint32_t(turns_.size()));
        uint32_t last_street = no_state;
        for (size_t c = a; c < b; ++c) {
            const uint32_t g = by_position[c].second;
            group_of[g] = group;
            const uint32_t k = street_of_[g];
            if (k != 0 && k != last_street)  // the start street is not a candidate
                turns_.push_back({k, g - streets_[k].first});
            last_street = k;
        }
        a = b;
    }
    turns_begin_.push_back(uint32_t(turns_.size()));
    group_of_ = std::move(group_of);
    length_.assign(n, unreached);
    from_.assign(n, no_state);
    // The distance is the same both ways, so one per step serves both.
    step_miles_.assign(n, 0.0);
    for (const street_ref& street : streets_)
        for (uint32_t g = street.first; g + 1 < street.first + street.count; ++g) {
            const geo_point a = position_[g], b = position_[g + 1];
            step_miles_[g] = distance_miles(a.y, a.x, b.y, b.x);
        }
    return true;
}

namespace {

uint64_t queued_node(float length, uint32_t node)
{
    return (uint64_t(std::bit_cast<uint32_t>(length)) << 32) | node;
}

}  // namespace

void shortest_route_search::relax(uint32_t node, float length, uint32_t from)
{
    if (!(length < length_[node]))
        return;
    length_[node] = length;
    from_[node] = from;
    queue_.push_back(queued_node(length, node));
    std::push_heap(queue_.begin(), queue_.end(), std::greater<>());
}

// A turn costs nothing: the street turned onto is reached with the length
// of the node being settled, the smallest there is, so it is settled next
// without going through the heap.
void shortest_route_search::reach_by_turn(uint32_t node, float length, uint32_t from)
{
    if (!(length < length_[node]))
        return;
    length_[node] = length;
    from_[node] = from;
    turned_.push_back(node);
}

std::unique_ptr<route> shortest_route_search::run()
{
    try {
        if (!build_graph())
            return nullptr;
        relax(start_node_, 0.0f, no_state);
        for (;;) {
            // The next node to settle: one reached by a turn, else the nearest queued.
            uint32_t g;
            float length;
            if (next_turned_ < turned_.size()) {
                g = turned_[next_turned_++];
                length = length_[g];
            } else if (!queue_.empty()) {
                turned_.clear();
                next_turned_ = 0;
                const queued q = queue_.front();
                std::pop_heap(queue_.begin(), queue_.end(), std::greater<>());
                queue_.pop_back();
                g = uint32_t(q);
                length = std::bit_cast<float>(uint32_t(q >> 32));
                if (length > length_[g])
                    continue;  // a shorter way here was found after this one was queued
            } else {
                return nullptr;
            }
            const street_ref& s = streets_[street_of_[g]];
            const int32_t i = int32_t(g - s.first);
            if (++steps_ % steps_between_polls == 0 && progress_) {
                progress_->set_status(format_text("%ld %s Node %d", steps_, s.street->name, int(i)));
                if (progress_->poll()) {
                    stop_ = route_search_stop::cancelled;
                    return nullptr;
                }
                if (over_budget(queue_.capacity() * sizeof(queued) +
                                length_.size() * (sizeof(float) + sizeof(uint32_t) + sizeof(double)))) {
                    stop_ = route_search_stop::memory_limit;
                    return nullptr;
                }
            }
            if (s.tlid == end_street_.tlid && i == end_node_)
            {
                std::vector<uint32_t> nodes;
                for (uint32_t h = g; h != no_state; h = from_[h])
                    nodes.push_back(h);
                std::reverse(nodes.begin(), nodes.end());
                prefer_first_listed(length, nodes);
                return route_of(nodes);
            }
            // Along the street both ways: a shortest route never turns back
            // on a street, since it would pass a node twice.
            if (g + 1 < s.first + s.count)
                relax(g + 1, float(double(length) + step_miles_[g]), g);
            if (g > s.first)
                relax(g - 1, float(double(length) + step_miles_[g - 1]), g);
            const uint32_t group = group_of_[g];
            for (uint32_t t = turns_begin_[group]; t < turns_begin_[group + 1]; ++t) {
                const street_ref& onto = streets_[turns_[t].street];
                if (onto.tlid != s.tlid)
                    reach_by_turn(onto.first + turns_[t].node, length, g);
            }
        }
    } catch (const std::bad_alloc&) {
        stop_ = route_search_stop::memory_limit;
    }
    return nullptr;
}

std::unique_ptr<route> shortest_route_search::route_of(const std::vector<uint32_t>& nodes) const
{
    auto r = std::make_unique<route>();
    std::unordered_map<uint32_t, std::shared_ptr<const tiger_street>> copies;
    route_node* tail = nullptr;
    for (const uint32_t g : nodes) {
        const uint32_t k = street_of_[g];
        std::shared_ptr<const tiger_street>& copy = copies[k];
        if (!copy)
            copy = route_node::copy_of(*streets_[k].street);
        tail = r->path.insert_after(
            std::make_unique<route_node>(copy, int32_t(g - streets_[k].first), streets_[k].layer), tail);
    }
    return r;
}

}  // namespace quill
