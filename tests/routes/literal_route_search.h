/*
 * Finds routes by recursion, with a literal_route for each branch, and gives them as route_summary
 * lists that can be compared with those of the real search. find_routes_literally puts the start
 * node into a route; each step adds a node to the path, then tries continuations on copies of it.
 * The likely search tries the continuation nearest to the target first and stops at the first
 * success, while the exhaustive one tries turns in both directions and collects each success.
 * literal_search is the state the branches share: step count, progress, candidates and finished
 * routes.
 */
#pragma once
// The route search written the plain way: every path entry is a full street
// copy, and every branch copies the whole route. Slow and memory-hungry, but
// obviously right; the tests and the benchmark hold the real search against it.
#include <memory>
#include <string>
#include <vector>

#include "common/progress.h"
#include "common/text_format.h"
#include "desk/mapdata/street_layers.h"
#include "desk/routes/route.h"
#include "desk/routes/route_search.h"

namespace quill {

// A continuation of the likely search; lists of them are kept by ascending
// distance, and among equal distances the one inserted later stands first.
class route_endpoint : public linked_item {
public:
    const tiger_street* street = nullptr;  // not owned
    int32_t entry = 0;                     // node where the route stands on it
    int32_t nearest = 0;                   // its node nearest to the target
    int32_t layer = 0;                     // counted from 0
    uint64_t distance = 0;                 // squared, micro-degrees

    bool precedes(const linked_item& candidate) const override
    {
        // Strict, so equal distances answer false and the newcomer can go in front; with <= ties
        // would be tried in the other order. The cast needs a list that holds route_endpoint items
        // only.
        return distance < static_cast<const route_endpoint&>(candidate).distance;
    }
};

}  // namespace quill

namespace quill::literal {

class literal_node : public tiger_street {
public:
    literal_node(const tiger_street& street, int32_t node_index, int32_t layer_index)
        : layer(layer_index), node(node_index)
    {
        copy_from(street);
    }
    literal_node(const literal_node& other, int32_t node_index) : layer(other.layer), node(node_index)
    {
        copy_from(other);
    }
    int32_t layer;
    int32_t node;
};

class literal_route;

struct literal_search {
    long steps = 0;
    progress_sink* progress = nullptr;
    typed_list<literal_route> set;
    literal_route* set_tail = nullptr;
    const street_layers* candidates = nullptr;
};

class literal_route : public linked_item {
public:
    explicit literal_route(literal_search& search) : search_(&search) {}

    typed_list<literal_node> path;

    // The search is shared but the path is duplicated node by node, so a branch can grow without
    // touching this route.
    std::unique_ptr<literal_route> copy() const
    {
        auto r = std::make_unique<literal_route>(*search_);
        literal_node* tail = nullptr;
        for (const literal_node& n : path)
            tail = r->path.insert_after(std::make_unique<literal_node>(n, n.node), tail);
        return r;
    }

    bool search_forward(std::unique_ptr<literal_node> c, const tiger_street& target, int t)
    {
        return exhaustive(std::move(c), target, t, +1);
    }
    bool search_backward(std::unique_ptr<literal_node> c, const tiger_street& target, int t)
    {
        return exhaustive(std::move(c), target, t, -1);
    }

    // Adds c to the path and goes on recursively. On true, path holds the whole route to node t;
    // on false it may still hold the failed step, so the caller has to drop this route.
    bool search_likely(std::unique_ptr<literal_node> c, const tiger_street& target, int t)
    {
        literal_node* cur = start_step(std::move(c));
        // A stop asked for by progress looks like a dead end to the caller.
        if (!cur)
            return false;
        if (cur->tlid == target.tlid && cur->node == t)
            return true;
        std::unique_ptr<literal_route> b = copy();
        typed_list<route_endpoint> endpoints;
        const geo_point goal = target.nodes[size_t(t)];
        auto consider = [&](const tiger_street& street, int32_t entry, int32_t layer) {
            auto e = std::make_unique<route_endpoint>();
            const node_distance n = nearest_node(street, goal.y, goal.x);
            e->street = &street;
            e->entry = entry;
            e->layer = layer;
            e->nearest = n.index;
            e->distance = n.distance;
            // Left out when the entry is already the nearest node, as no step would come closer.
            // Together with the refusal of TLIDs already held this ends the recursion: a step
            // either nears a fixed node of its street or takes a street not yet in the path.
            if (e->nearest != e->entry)
                endpoints.insert(std::move(e));
        };
        // The current street goes in first, so a turn at equal distance is tried before it.
        consider(*cur, cur->node, cur->layer);
        for (int layer = 1; layer <= 7; ++layer) {
            for (const tiger_street& s : (*search_->candidates)[size_t(layer - 1)]) {
                int j = -1;
                if (may_turn(*cur, s, j))
                    consider(s, j, layer - 1);
            }
        }
        while (route_endpoint* e = endpoints.first()) {
            std::unique_ptr<literal_route> branch = b->copy();
            // One node toward the nearest: entry 2 with nearest 5 gives 3, with nearest 0 it gives
            // 1. The entry node on a new street is thus not itself put into the path.
            const int32_t next = e->nearest > e->entry ? e->entry + 1 : e->entry - 1;
            if (branch->search_likely(std::make_unique<literal_node>(*e->street, next, e->layer), target, t)) {
                // This frees the node behind cur, and an endpoint may point to it too, so neither
                // is read after this line.
                replace_path(*branch);
                return true;
            }
            endpoints.remove(e);
        }
        return false;
    }

private:
    literal_node* start_step(std::unique_ptr<literal_node> c)
    {
        ++search_->steps;
        if (search_->steps % 100 == 0 && search_->progress)
            search_->progress->set_status(format_text("%ld %s Node %d", search_->steps, c->name, int(c->node)));
        if (search_->progress && search_->progress->poll())
            return nullptr;
        literal_node* tail = path.last();
        return path.insert_after(std::move(c), tail);
    }

    bool holds_tlid(int32_t tlid) const
    {
        for (const literal_node& n : path)
            if (n.tlid == tlid)
                return true;
        return false;
    }

    bool may_turn(const literal_node& cur, const tiger_street& s, int& j) const
    {
        if (s.tlid == cur.tlid)
            return false;
        // j becomes the index on s of the node where cur stands, negative when s does not have it.
        // A street whose TLID is already in the path is refused, so a route cannot turn back onto
        // it.
        j = cur.node_index_in(cur.node, s);
        return j >= 0 && !holds_tlid(s.tlid);
    }

    void replace_path(const literal_route& from)
    {
        // from must be another route, since the clearing comes before the copying.
        path.clear();
        literal_node* tail = nullptr;
        for (const literal_node& n : from.path)
            tail = path.insert_after(std::make_unique<literal_node>(n, n.node), tail);
    }

    bool exhaustive(std::unique_ptr<literal_node> c, const tiger_street& target, int t, int direction)
    {
        literal_node* cur = start_step(std::move(c));
        if (!cur)
            return false;
        if (cur->tlid == target.tlid && cur->node == t)
            return true;
        std::unique_ptr<literal_route> b = copy();
        typed_list<literal_route> results;
        literal_route* results_tail = nullptr;
        auto run = [&](std::unique_ptr<literal_node> next, int dir) {
            std::unique_ptr<literal_route> branch = b->copy();
            if (branch->exhaustive(std::move(next), target, t, dir))
                results_tail = results.insert_after(std::move(branch), results_tail);
        };
        // Going on along the street needs a next node: with 4 nodes, +1 ends at node 3 and -1 at
        // node 0.
        if (direction > 0 ? cur->node + 1 < cur->node_count() : cur->node > 0)
            run(std::make_unique<literal_node>(*cur, cur->node + direction), direction);
        for (int layer = 1; layer <= 7; ++layer) {
            for (const tiger_street& s : (*search_->candidates)[size_t(layer - 1)]) {
                int j = -1;
                if (!may_turn(*cur, s, j))
                    continue;
                // Both runs start at j itself, so if j is the target node both succeed and the
                // same path is found twice.
                run(std::make_unique<literal_node>(s, j, layer - 1), +1);
                run(std::make_unique<literal_node>(s, j, layer - 1), -1);
            }
        }
        literal_route* first = results.first();
        if (!first)
            return false;
        // The first success becomes this route, which is left to the caller; the others are whole
        // routes already and go straight to the shared set, ahead of this one. With three results,
        // one stays here and two move. unlink hands over ownership, so those routes live on in the
        // set.
        replace_path(*first);
        results.remove(first);
        while (literal_route* r = results.first())
            search_->set_tail = search_->set.insert_after(results.unlink(r), search_->set_tail);
        return true;
    }

    literal_search* search_;
};

// One route as the tests compare them.
struct route_summary {
    long step_count = 0;
    std::vector<std::string> entries;  // "tlid name layer node"
    bool operator==(const route_summary&) const = default;
};

inline std::vector<route_summary> summarize(const route_set& routes)
{
    std::vector<route_summary> out;
    for (const route& r : routes.routes) {
        route_summary s{r.step_count, {}};
        for (const route_node& n : r.path)
            s.entries.push_back(format_text("%d %s %d %d", int(n.tlid()), n.name(), int(n.layer), int(n.node)));
        out.push_back(std::move(s));
    }
    return out;
}

// find_routes the plain way; answers the routes in set order.
inline std::vector<route_summary> find_routes_literally(const tiger_street& start_street, int start_node,
                                                        int start_layer, const tiger_street& end_street,
                                                        int end_node, const street_layers& candidates,
                                                        bool likely, progress_sink* progress = nullptr)
{
    literal_search search;
    search.candidates = &candidates;
    search.progress = progress;
    auto add = [&](std::unique_ptr<literal_route> r) {
        search.set_tail = search.set.insert_after(std::move(r), search.set_tail);
    };
    if (likely) {
        auto r = std::make_unique<literal_route>(search);
        if (r->search_likely(std::make_unique<literal_node>(start_street, start_node, start_layer), end_street,
                             end_node))
            add(std::move(r));
    } else {
        // Both directions use one search, so their steps add up, and routes from the backward run
        // come after the forward ones.
        auto forward = std::make_unique<literal_route>(search);
        if (forward->search_forward(std::make_unique<literal_node>(start_street, start_node, start_layer),
                                    end_street, end_node))
            add(std::move(forward));
        auto backward = std::make_unique<literal_route>(search);
        if (backward->search_backward(std::make_unique<literal_node>(start_street, start_node, start_layer),
                                      end_street, end_node))
            add(std::move(backward));
    }
    std::vector<route_summary> out;
    for (const literal_route& r : search.set) {
        // Each route gets the step total of the whole search, so this has to wait until the
        // searching is done.
        route_summary s{search.steps, {}};
        for (const literal_node& n : r.path)
            s.entries.push_back(format_text("%d %s %d %d", int(n.tlid), n.name, int(n.layer), int(n.node)));
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace quill::literal
