#include "desk/routes/shortest_route.h"

#include <algorithm>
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

uint64_t key_of(const geo_point& p) { return (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y); }

}  // namespace

shortest_route_search::shortest_route_search(const tiger_street& start_street, int start_node, int start_layer,
                                             const tiger_street& end_street, int end_node,
                                             const street_layers& candidates, uint64_t memory_budget,
                                             progress_sink* progress)
    : end_street_(end_street), end_node_(end_node), budget_(memory_budget), progress_(progress),
      stop_(route_search_stop::finished)
{
    streets_.push_back({&start_street, int32_t(start_layer), 0});
    for (int layer = 0; layer < layer_count; ++layer)
        for (const tiger_street& s : candidates[size_t(layer)])
            if (!s.nodes.empty())
                streets_.push_back({&s, int32_t(layer), 0});
    start_state_ = 2 * uint32_t(start_node);
}

bool shortest_route_search::build_graph()
{
    uint64_t nodes = 0;
    for (street_ref& s : streets_) {
        s.first = uint32_t(nodes);
        nodes += uint64_t(s.street->node_count());
    }
    // Two states per node; everything below is a few words per node or state.
    constexpr uint64_t bytes_per_node = sizeof(std::pair<uint64_t, uint32_t>) + 3 * sizeof(uint32_t) +
                                        sizeof(turn) + 2 * (sizeof(float) + sizeof(uint32_t) + sizeof(queued));
    if (2 * nodes >= no_state || over_budget(nodes * bytes_per_node)) {
        stop_ = route_search_stop::memory_limit;
        return false;
    }
    const uint32_t n = uint32_t(nodes);
    street_of_.resize(n);
    std::vector<std::pair<uint64_t, uint32_t>> by_position(n);
    for (uint32_t k = 0; k < streets_.size(); ++k) {
        const street_ref& s = streets_[k];
        for (int32_t i = 0; i < s.street->node_count(); ++i) {
            street_of_[s.first + uint32_t(i)] = k;
            by_position[s.first + uint32_t(i)] = {key_of(s.street->nodes[size_t(i)]), s.first + uint32_t(i)};
        }
    }
    // Nodes at one position sort together, by street in candidate order and
    // then by node, so the first of a street's nodes there is the one the
    // search turns onto (as node_index_in finds it).
    std::sort(by_position.begin(), by_position.end());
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
    length_.assign(size_t(2) * n, unreached);
    from_.assign(size_t(2) * n, no_state);
    return true;
}

void shortest_route_search::relax(uint32_t state, float length, uint32_t from)
{
    if (!(length < length_[state]))
        return;
    length_[state] = length;
    from_[state] = from;
    queue_.push_back({length, pushed_++, state});
    std::push_heap(queue_.begin(), queue_.end(), [](const queued& a, const queued& b) {
        return a.length != b.length ? a.length > b.length : a.order > b.order;
    });
}

std::unique_ptr<route> shortest_route_search::run()
{
    try {
        if (!build_graph())
            return nullptr;
        const auto later = [](const queued& a, const queued& b) {
            return a.length != b.length ? a.length > b.length : a.order > b.order;
        };
        // Forward along the start street before backward, as the search of
        // every route begins.
        relax(start_state_, 0.0f, no_state);
        relax(start_state_ + 1, 0.0f, no_state);
        while (!queue_.empty()) {
            const queued q = queue_.front();
            std::pop_heap(queue_.begin(), queue_.end(), later);
            queue_.pop_back();
            if (q.length > length_[q.state])
                continue;  // a shorter way here was found after this one was queued
            const uint32_t g = q.state / 2;
            const bool backward = q.state % 2 != 0;
            const street_ref& s = streets_[street_of_[g]];
            const int32_t i = int32_t(g - s.first);
            if (++steps_ % steps_between_polls == 0 && progress_) {
                progress_->set_status(format_text("%ld %s Node %d", steps_, s.street->name, int(i)));
                if (progress_->poll()) {
                    stop_ = route_search_stop::cancelled;
                    return nullptr;
                }
                if (over_budget(queue_.capacity() * sizeof(queued) +
                                length_.size() * (sizeof(float) + sizeof(uint32_t)))) {
                    stop_ = route_search_stop::memory_limit;
                    return nullptr;
                }
            }
            if (s.street->tlid == end_street_.tlid && i == end_node_)
                return path_to(q.state);
            const geo_point here = s.street->nodes[size_t(i)];
            const int32_t along = backward ? i - 1 : i + 1;
            if (along >= 0 && along < s.street->node_count()) {
                const geo_point next = s.street->nodes[size_t(along)];
                const float length = float(double(q.length) + distance_miles(here.y, here.x, next.y, next.x));
                relax(2 * (s.first + uint32_t(along)) + (backward ? 1 : 0), length, q.state);
            }
            const uint32_t group = group_of_[g];
            for (uint32_t t = turns_begin_[group]; t < turns_begin_[group + 1]; ++t) {
                const street_ref& onto = streets_[turns_[t].street];
                if (onto.street->tlid == s.street->tlid)
                    continue;
                const uint32_t h = onto.first + turns_[t].node;
                relax(2 * h, q.length, q.state);
                relax(2 * h + 1, q.length, q.state);
            }
        }
    } catch (const std::bad_alloc&) {
        stop_ = route_search_stop::memory_limit;
    }
    return nullptr;
}

std::unique_ptr<route> shortest_route_search::path_to(uint32_t state) const
{
    std::vector<uint32_t> states;
    for (uint32_t s = state; s != no_state; s = from_[s])
        states.push_back(s);
    auto r = std::make_unique<route>();
    std::unordered_map<uint32_t, std::shared_ptr<const tiger_street>> copies;
    route_node* tail = nullptr;
    for (auto it = states.rbegin(); it != states.rend(); ++it) {
        const uint32_t g = *it / 2;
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
