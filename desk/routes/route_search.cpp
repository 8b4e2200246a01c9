/*
 * Finds the streets near one leg of a trail and searches them for routes between two street nodes.
 * gather_candidates fills the seven lists from memory or from the layer files; find_routes then
 * runs the shortest-route class or the local route_search over them, appends what it finds to the
 * route_set and picks the best by route_length. route_search works on raw pointers into the
 * candidate lists, which must stay unchanged while it runs, and copies streets only into routes
 * that arrive. Cancel and the memory budget share one stop path, so a stopped search unwinds and
 * keeps its completed routes.
 */
#include "desk/routes/route_search.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <unordered_map>

#include "common/geo_distance.h"
#include "common/text_format.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/routes/shortest_route.h"

namespace quill {

node_distance nearest_node(const tiger_street& street, int32_t lat, int32_t lon)
{
    node_distance best;
    for (size_t i = 0; i < street.nodes.size(); ++i) {
        const int64_t dx = int64_t(lon) - street.nodes[i].x;
        const int64_t dy = int64_t(lat) - street.nodes[i].y;
        const uint64_t sx = uint64_t(dx * dx);  // |dx| < 2^32, so the square fits
        const uint64_t sy = uint64_t(dy * dy);
        // Only positions far outside the map can overflow; they saturate.
        const uint64_t d = sx > std::numeric_limits<uint64_t>::max() - sy ? std::numeric_limits<uint64_t>::max()
                                                                           : sx + sy;
        // distance starts at 0, so without the index test no node could ever win. The test also
        // lets a first node in whose distance has saturated.
        if (best.index < 0 || d < best.distance) {
            best.index = int(i);
            best.distance = d;
        }
    }
    return best;
}

street_node nearest_street_node(const street_layers& layers, int32_t lat, int32_t lon)
{
    street_node best;
    uint64_t best_distance = 0;
    for (int layer = 0; layer < layer_count; ++layer) {
        for (const tiger_street& street : layers[size_t(layer)]) {
            const node_distance d = nearest_node(street, lat, lon);
            if (d.index < 0)
                continue;
            if (!best || d.distance < best_distance) {
                best = {&street, d.index, layer};
                best_distance = d.distance;
            }
        }
    }
    return best;
}

namespace {

// The search keeps one path and pushes and pops its entries as it goes deeper
// and returns; a route is copied out only when it reaches the target. It
// visits the branches in the same order and counts the same steps as a
// search that copies the whole path at every branch, so the routes, their
// order and the step count are the same.
class route_search {
public:
    route_search(route_set& routes, const tiger_street& target, int target_node, const street_layers& candidates,
                 uint64_t memory_budget, progress_sink* progress)
        : routes_(routes), target_(target), target_node_(target_node), progress_(progress), budget_(memory_budget)
    {
        set_tail_ = routes_.routes.last();
        if (target_node_ >= 0 && target_node_ < target_.node_count())
            target_position_ = target_.nodes[size_t(target_node_)];
        for (int layer = first_layer; layer <= last_layer; ++layer)
            for (const tiger_street& s : candidates[size_t(layer - 1)])
                if (!s.nodes.empty())
                    candidates_.push_back(candidate_of(s, int32_t(layer - 1)));
        held_ += candidates_.capacity() * sizeof(candidate);
    }

    // Owns nothing: street points at the caller's start street or at a candidate, and copy_path
    // turns the entries into owning route_nodes.
    struct entry {
        const tiger_street* street;
        int32_t node;
        int32_t layer;
    };

    // Every route from start, forward or backward (direction +1 or -1) along
    // its street first. A step's first complete route is carried up; the
    // others go into the set when the step ends. The steps are kept on a
    // heap stack, so a long path never exhausts the thread's stack.
    std::unique_ptr<route> exhaustive(const entry& start, int direction)
    {
        // Each step on this stack has exactly one entry in path_, in the same order. enter adds
        // both and the end of a step removes both, which keeps on_path_ right for may_turn.
        std::vector<exhaustive_step> stack;
        std::unique_ptr<route> result;  // of the step that ended last
        // Starts a step; false when it ended at once (cancelled or arrived).
        auto enter = [&](const entry& c, int dir) {
            if (!begin_step(c))
                return false;
            push(c);
            if (reached(c)) {
                result = copy_path();
                pop();
                return false;
            }
            stack.emplace_back(c, dir);
            working_ = stack.capacity() * sizeof(exhaustive_step) + path_.capacity() * sizeof(entry);
            return true;
        };
        auto hand_up = [&] {
            if (!stack.empty() && result) {
                if (stack.back().first)
                    held_ += sizeof(std::unique_ptr<route>);  // an entry of its others
                // The move leaves result null, so a refused step entered next cannot hand up an
                // older route.
                stack.back().keep(std::move(result));
            }
        };
        if (!enter(start, direction))
            return result;
        // Depth first: a child that enters becomes the top of the stack and is finished before its
        // parent's next branch. child is a copy because enter may move the stack's elements as the
        // stack grows.
        while (!stack.empty()) {
            entry child;
            int child_direction = 0;
            if (next_branch(stack.back(), child, child_direction)) {
                if (!enter(child, child_direction))
                    hand_up();
                continue;
            }
            exhaustive_step& done = stack.back();
            pop();
            // This step's further results are complete alternatives.
            for (std::unique_ptr<route>& r : done.others)
                add_to_set(std::move(r));
            // The first route has to leave the step before pop_back destroys it. If the start step
            // receives R1, R2 and R3 in turn, R2 and R3 go into the set and R1 is returned, so
            // find_routes places it after them.
            result = std::move(done.first);
            stack.pop_back();
            hand_up();
        }
        return result;
    }

    // The first route that the greedy search reaches, trying at each step
    // the continuations nearest to the target first.
    bool likely(const entry& start)
    {
        std::vector<likely_step> stack;
        bool arrived = false;
        auto enter = [&](const entry& c) {
            if (!begin_step(c))
                return;
            push(c);
            if (reached(c)) {
                found_ = copy_path();
                pop();
                arrived = true;
                return;
            }
            stack.push_back({c, endpoints_of(c), 0});
            held_ += stack.back().endpoints.capacity() * sizeof(endpoint);
            working_ = stack.capacity() * sizeof(likely_step) + path_.capacity() * sizeof(entry);
        };
        enter(start);
        while (!stack.empty() && !arrived) {
            likely_step& step = stack.back();
            if (step.tried < step.endpoints.size()) {
                const endpoint& e = step.endpoints[step.tried++];
                // Moves one node toward the nearest one: from node 3 with nearest 7 to 4, with
                // nearest 1 to 2. endpoints_of drops equal indexes, so next stays within the
                // street. On a crossing street this passes over the crossing node, whose position
                // the path already holds.
                const int32_t next = e.nearest > e.at.node ? e.at.node + 1 : e.at.node - 1;
                enter({e.at.street, next, e.at.layer});
                continue;
            }
            pop();
            // Takes back what enter added to held_; it must come before pop_back, which destroys
            // step.
            held_ -= step.endpoints.capacity() * sizeof(endpoint);
            stack.pop_back();
        }
        // After an arrival the steps still on the stack have their path entries, while the
        // arriving step has already popped its own. Without an arrival the stack is empty here.
        for (size_t i = 0; i < stack.size(); ++i)
            pop();
        return arrived;
    }

    void add_to_set(std::unique_ptr<route> r) { set_tail_ = routes_.routes.insert_after(std::move(r), set_tail_); }
    std::unique_ptr<route> take_found() { return std::move(found_); }
    long steps() const { return steps_; }
    // A memory stop sets cancelled_ as well, so the two are told apart here and only Cancel
    // answers true.
    bool cancelled() const { return cancelled_ && !memory_stop_; }
    bool memory_stop() const { return memory_stop_; }
    // Out of memory ends the search as the budget does.
    void ran_out_of_memory() { memory_stop_ = cancelled_ = true; }

private:
    struct turn {
        const tiger_street* street;
        int32_t node;
        int32_t layer;
    };

    struct exhaustive_step {
        exhaustive_step(const entry& c, int direction) : c(c), direction(direction) {}
        entry c;
        int direction;
        int stage = 0;  // 0: along the street next, 1: turns next
        // Points into turns_. An unordered_map keeps its elements in place when it rehashes, so
        // the pointer survives positions added deeper in the search.
        const std::vector<turn>* turns = nullptr;
        size_t next_turn = 0;
        bool backward_next = false;
        std::unique_ptr<route> first;
        std::vector<std::unique_ptr<route>> others;

        void keep(std::unique_ptr<route> r)
        {
            if (!first)
                first = std::move(r);
            else
                others.push_back(std::move(r));
        }
    };

    // The next branch of a step: along its street, then for every crossing
    // street by layer and list order forward and then backward.
    bool next_branch(exhaustive_step& step, entry& child, int& direction)
    {
        const entry& c = step.c;
        if (step.stage == 0) {
            step.stage = 1;
            step.turns = turns_at(c);
            // Going backward from node 0 gives -1 and going forward from the last node gives
            // node_count; both mean the street has ended and only turns remain.
            const int32_t along = c.node + step.direction;
            if (along >= 0 && along < c.street->node_count()) {
                child = {c.street, along, c.layer};
                direction = step.direction;
                return true;
            }
        }
        while (step.next_turn < step.turns->size()) {
            const turn& t = (*step.turns)[step.next_turn];
            // Turns A and B, both allowed, give A forward, A backward, B forward, B backward.
            // may_turn is not asked again for the backward branch, since the forward one has left
            // the path by then.
            if (step.backward_next) {
                step.backward_next = false;
                ++step.next_turn;
                child = {t.street, t.node, t.layer};
                direction = -1;
                return true;
            }
            if (!may_turn(c, t)) {
                ++step.next_turn;
                continue;
            }
            step.backward_next = true;
            child = {t.street, t.node, t.layer};
            direction = +1;
            return true;
        }
        return false;
    }

    // at is where the continuation starts; nearest and distance describe the node of its street
    // that lies nearest to the target. order is its rank among the continuations kept for this
    // step.
    struct endpoint {
        entry at;
        int32_t nearest;
        uint64_t distance;
        size_t order;
    };
    struct likely_step {
        entry c;
        std::vector<endpoint> endpoints;
        size_t tried;
    };

    // The continuations from c that move toward a nearer node of their
    // street: ascending distance, of equal ones the later considered first.
    std::vector<endpoint> endpoints_of(const entry& c)
    {
        std::vector<endpoint> endpoints;
        auto consider = [&](const entry& e) {
            const node_distance& n = nearest_of(*e.street);
            // A street already at its nearest node offers nothing nearer and is left out. A step
            // left with no endpoints ends at once, and the search goes back to the one before.
            if (n.index != e.node)
                endpoints.push_back({e, n.index, n.distance, endpoints.size()});
        };
        consider(c);
        for (const turn& t : *turns_at(c))
            if (may_turn(c, t))
                consider({t.street, t.node, t.layer});
        // order is unique, so the result is fixed although std::sort is not stable: distances 9,
        // 4, 4 with orders 0, 1, 2 are tried as 2, 1, 0.
        std::sort(endpoints.begin(), endpoints.end(), [](const endpoint& a, const endpoint& b) {
            return a.distance != b.distance ? a.distance < b.distance : a.order > b.order;
        });
        return endpoints;
    }
    struct candidate {
        const tiger_street* street;
        int32_t layer;
        int32_t min_x, min_y, max_x, max_y;  // of its nodes, whatever its stored bounds say
    };
    static candidate candidate_of(const tiger_street& s, int32_t layer)
    {
        candidate k{&s, layer, s.nodes[0].x, s.nodes[0].y, s.nodes[0].x, s.nodes[0].y};
        for (const geo_point& p : s.nodes) {
            k.min_x = std::min(k.min_x, p.x);
            k.max_x = std::max(k.max_x, p.x);
            k.min_y = std::min(k.min_y, p.y);
            k.max_y = std::max(k.max_y, p.y);
        }
        return k;
    }

    // Each position has its own key. The casts to uint32_t stop a negative y from spreading its
    // sign bits over x: x 1 and y -1 give 0x00000001FFFFFFFF.
    static uint64_t key_of(const geo_point& p) { return (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y); }

    // The candidates with a node at c's position, by layer and list order,
    // with the index of their first node there. Worked out once per position
    // the search visits; the box test skips most streets at once.
    const std::vector<turn>* turns_at(const entry& c)
    {
        const geo_point p = c.street->nodes[size_t(c.node)];
        // The key is the position alone, so the list may also hold c's own street and others on
        // the path; may_turn rules those out for the path at hand.
        auto [it, added] = turns_.try_emplace(key_of(p));
        if (added) {
            held_ += sizeof(*it) + 2 * sizeof(void*);  // the hash node and its bucket
            for (const candidate& k : candidates_) {
                // The edges are inclusive, because the outermost nodes of a street lie exactly on
                // its box and must not be skipped.
                if (p.x < k.min_x || p.x > k.max_x || p.y < k.min_y || p.y > k.max_y)
                    continue;
                const tiger_street& s = *k.street;
                const int j = c.street->node_index_in(c.node, s);
                if (j >= 0)
                    it->second.push_back({&s, int32_t(j), k.layer});
            }
            held_ += it->second.capacity() * sizeof(turn);
        }
        return &it->second;
    }

    // A route never turns onto its own street or re-enters one it has left.
    bool may_turn(const entry& c, const turn& t) const
    {
        // Compares tlid rather than pointers, since the caller's start street and its record among
        // the candidates may be different objects.
        return t.street->tlid != c.street->tlid && !on_path_.contains(t.street->tlid);
    }

    bool begin_step(const entry& c)
    {
        // Counted before the checks, so steps refused after a stop count too.
        ++steps_;
        if (steps_ % 100 == 0 && progress_)
            progress_->set_status(format_text("%ld %s Node %d", steps_, c.street->name, int(c.node)));
        if (cancelled_)
            return false;
        // Tested before the step allocates, so the total can pass the budget by what one step adds
        // before the next is refused.
        if (held_ + working_ > budget_) {
            memory_stop_ = cancelled_ = true;  // stops as Cancel does
            return false;
        }
        if (progress_ && progress_->poll()) {
            cancelled_ = true;  // every further step answers not found
            return false;
        }
        return true;
    }

    // The target record comes from the caller and c usually from the candidates, so the two must
    // number a street's nodes alike for this to match.
    bool reached(const entry& c) const { return c.street->tlid == target_.tlid && c.node == target_node_; }

    void push(const entry& c)
    {
        path_.push_back(c);
        // A street followed over three nodes has three entries and a count of 3.
        ++on_path_[c.street->tlid];
    }
    void pop()
    {
        auto it = on_path_.find(path_.back().street->tlid);
        // may_turn only asks whether the tlid is present, so a zero count must be erased or the
        // street would stay barred after the search backs out of it.
        if (--it->second == 0)
            on_path_.erase(it);
        path_.pop_back();
    }

    std::unique_ptr<route> copy_path()
    {
        auto r = std::make_unique<route>();
        held_ += route_record_bytes(int(path_.size()));
        route_node* tail = nullptr;
        for (const entry& e : path_)
            tail = r->path.insert_after(std::make_unique<route_node>(copy_of(e.street), e.node, e.layer), tail);
        return r;
    }

    const std::shared_ptr<const tiger_street>& copy_of(const tiger_street* street)
    {
        // One copy per street serves the routes of this search. The routes share its ownership, so
        // their streets outlive both copies_ and the candidate lists.
        std::shared_ptr<const tiger_street>& copy = copies_[street];
        if (!copy) {
            copy = route_node::copy_of(*street);
            held_ += street_copy_bytes(*copy) + sizeof(*copies_.find(street)) + 2 * sizeof(void*);
        }
        return copy;
    }

    const node_distance& nearest_of(const tiger_street& street)
    {
        auto it = nearest_.find(&street);
        if (it == nearest_.end()) {
            it = nearest_.emplace(&street, nearest_node(street, target_position_.y, target_position_.x)).first;
            held_ += sizeof(*it) + 2 * sizeof(void*);
        }
        return it->second;
    }

    route_set& routes_;
    const tiger_street& target_;
    int target_node_;
    geo_point target_position_;
    progress_sink* progress_;
    route* set_tail_ = nullptr;
    long steps_ = 0;
    // Set by Cancel, by the budget and by running out of memory; memory_stop_ tells the last two
    // apart from the first.
    bool cancelled_ = false;
    uint64_t budget_;
    uint64_t held_ = 0;     // routes, street copies, caches: what stays until the search ends
    uint64_t working_ = 0;  // the step stack and the path, as deep as they are now
    bool memory_stop_ = false;
    std::vector<entry> path_;
    std::unordered_map<int32_t, int> on_path_;  // tlid -> entries on the path
    std::vector<candidate> candidates_;
    std::unordered_map<uint64_t, std::vector<turn>> turns_;
    std::unordered_map<const tiger_street*, std::shared_ptr<const tiger_street>> copies_;
    std::unordered_map<const tiger_street*, node_distance> nearest_;
    std::unique_ptr<route> found_;
};

}  // namespace

geo_box leg_box(const geo_point& leg_start, const geo_point& leg_end)
{
    // Held in 64 bits, as the difference of two int32 values can overflow. Ends at x 1000 and 5000
    // give dx 100 and a box from 900 to 5100; a width under 40 adds nothing.
    const int64_t min_x = std::min(leg_start.x, leg_end.x), max_x = std::max(leg_start.x, leg_end.x);
    const int64_t min_y = std::min(leg_start.y, leg_end.y), max_y = std::max(leg_start.y, leg_end.y);
    const int64_t dx = (max_x - min_x) / 40;  // toward zero
    const int64_t dy = (max_y - min_y) / 40;
    return {saturate_int32(min_x - dx), saturate_int32(max_y + dy), saturate_int32(max_x + dx),
            saturate_int32(min_y - dy)};
}

void gather_candidates(const street_layers& layers, const candidate_files& files, const geo_point& leg_start,
                       const geo_point& leg_end, street_layers& candidates, bool memory_only,
                       user_interaction& ui)
{
    const geo_box box = leg_box(leg_start, leg_end);
    if (memory_only) {
        for (int k = 0; k < layer_count; ++k)
            collect_in_box(layers[size_t(k)], box.left, box.bottom, box.right, box.top, candidates[size_t(k)]);
        return;
    }
    std::unique_ptr<progress_sink> progress = ui.open_progress(true);
    if (!files.county_index)
        return;
    county_list counties;
    if (match_counties(*files.county_index, box, counties) == 0)
        return;
    for (int layer = first_layer; layer <= last_layer; ++layer) {
        // Declared inside the loop, so that the streets read for one layer are released before the
        // next layer is read.
        street_list read;
        std::string errors;  // not shown: the candidates read so far stay
        long total = 0;
        read_layer_streets(files.street_dir, layer_file_name(layer), layer, files.view_box, read, counties, errors,
                           total, candidate_cutoff, progress.get());
        collect_in_box(read, box.left, box.bottom, box.right, box.top, candidates[size_t(layer - 1)]);
    }
}

route_search_result find_routes(route_set& routes, const tiger_street& start_street, int start_node, int start_layer,
                                const tiger_street& end_street, int end_node, const street_layers& candidates,
                                bool likely, user_interaction& ui)
{
    route_search_options options;
    options.kind = likely ? route_search_kind::likely : route_search_kind::exhaustive;
    return find_routes(routes, start_street, start_node, start_layer, end_street, end_node, candidates, options, ui);
}

route_search_result find_routes(route_set& routes, const tiger_street& start_street, int start_node, int start_layer,
                                const tiger_street& end_street, int end_node, const street_layers& candidates,
                                const route_search_options& options, user_interaction& ui)
{
    for (int k = 0; k < layer_count; ++k)
        routes.candidates[size_t(k)] = &candidates[size_t(k)];
    std::unique_ptr<progress_sink> progress = ui.open_progress(true);
    long steps = 0;
    route_search_result result;
    // The searches use these indexes as subscripts, so a bad one skips the search; stop then stays
    // at finished and no route is added.
    const bool ends_valid = start_node >= 0 && start_node < start_street.node_count() && end_node >= 0 &&
                            end_node < end_street.node_count();
    if (options.kind == route_search_kind::shortest) {
        if (ends_valid) {
            shortest_route_search search(start_street, start_node, start_layer, end_street, end_node, candidates,
                                         options.memory_budget, progress.get());
            if (std::unique_ptr<route> found = search.run())
                routes.routes.insert_after(std::move(found), routes.routes.last());
            steps = search.steps();
            result.stop = search.stop();
        }
    } else {
        // Lives outside the try block so that its step count and stop reason can still be read
        // after bad_alloc. It is null there when its own construction ran out of memory.
        std::unique_ptr<route_search> search;
        try {
            search = std::make_unique<route_search>(routes, end_street, end_node, candidates, options.memory_budget,
                                                    progress.get());
            if (ends_valid) {
                const route_search::entry start{&start_street, int32_t(start_node), int32_t(start_layer)};
                if (options.kind == route_search_kind::likely) {
                    if (search->likely(start))
                        search->add_to_set(search->take_found());
                } else {
                    // Each direction enters the start anew and leaves the path empty, while the
                    // step count runs on over both. After a stop in the forward pass the backward
                    // one is refused at its first step.
                    if (std::unique_ptr<route> forward = search->exhaustive(start, +1))
                        search->add_to_set(std::move(forward));
                    if (std::unique_ptr<route> backward = search->exhaustive(start, -1))
                        search->add_to_set(std::move(backward));
                }
            }
        } catch (const std::bad_alloc&) {
            // The routes completed so far stay, and the user learns why it stopped.
            if (search)
                search->ran_out_of_memory();
            else
                result.stop = route_search_stop::memory_limit;
        }
        if (search) {
            steps = search->steps();
            if (search->memory_stop())
                result.stop = route_search_stop::memory_limit;
            else if (search->cancelled())
                result.stop = route_search_stop::cancelled;
        }
    }
    // The lists belong to the caller, so the set must not keep pointers to them past the search.
    routes.candidates = {};

    float best_length = 0;
    // Goes over the whole set, so routes already in it on entry also take this step count and
    // compete for best.
    for (route& r : routes.routes) {
        r.step_count = steps;
        const float length = route_length(r);
        if (!result.best || length < best_length) {
            result.best = &r;
            best_length = length;
        }
    }
    // A search that was stopped still counts as found when the set holds a route.
    result.found = !routes.empty();
    return result;
}

std::string route_search_stop_text(const route_search_result& result, int routes_found)
{
    switch (result.stop) {
    case route_search_stop::memory_limit:
        return format_text("Route search stopped after %d routes: memory limit reached", routes_found);
    case route_search_stop::cancelled: return format_text("Route search cancelled after %d routes", routes_found);
    case route_search_stop::finished: break;
    }
    return {};
}

float route_length(const route& r)
{
    float length = 0;
    const route_node* previous = nullptr;
    for (const route_node& n : r.path) {
        // The first entry has no predecessor, so a path of one entry or none has length 0.
        if (previous) {
            const geo_point a = previous->position(), b = n.position();
            length += distance_miles(a.y, a.x, b.y, b.x);
        }
        previous = &n;
    }
    return length;
}

std::string route_text(const route& r)
{
    // The cast drops the fraction: 12.9 miles show as 12.
    std::string text = format_text("Route Count=%ld Length=%ld\r\n", r.step_count, long(route_length(r)));
    for (const route_node& n : r.path)
        text += format_text("    %s %d\r\n", n.name(), int(n.node));
    return text;
}

std::vector<geo_point> route_points(const route& r)
{
    std::vector<geo_point> points;
    // One point per entry: where an exhaustive route turns, the crossing appears twice in a row,
    // once for each street.
    for (const route_node& n : r.path)
        points.push_back(n.position());
    return points;
}

}  // namespace quill
