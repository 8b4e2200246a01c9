// Ties of the shortest-route search. Several routes may be exactly as short
// as the one Dijkstra's search settles on; the one to show is the one the
// search of every route would list first. That search stores the routes of
// each step's later branches when the step ends and carries the first
// route of the step up to its caller, which gives this rule for two routes
// p and q where p is found first and the two part at step D, p in D's
// branch a: q is listed before p exactly when p is the first route found
// in branch a. So the first listed of a step's shortest routes comes from
// its earliest branch whose shortest routes include one that is not that
// branch's first route; failing that, from its latest branch that holds a
// shortest route.
//
// Working this out walks the branches of every route in the same order as
// that search, but only those that can still be as short (the great circle
// to the end is a lower bound of the miles left), and gives up after a
// bounded number of steps, keeping Dijkstra's choice.
#include <unordered_map>

#include "common/geo_distance.h"
#include "desk/routes/shortest_route.h"

namespace quill {

class shortest_route_ties {
public:
    shortest_route_ties(const shortest_route_search& search, float least)
        : s_(search), least_(least), slack_(double(least) * 1e-4 + 1e-9)
    {
    }

    // The first listed of the shortest routes, or false when it could not
    // be worked out in time (or no route of the rules is that short).
    bool run(std::vector<uint32_t>& best)
    {
        for (uint32_t g = 0; g < s_.street_of_.size(); ++g)
            if (at_end(g))
                end_ = s_.position_[g];
        std::unordered_map<int32_t, uint32_t> ids;
        street_tlid_id_.resize(s_.streets_.size());
        for (size_t k = 0; k < s_.streets_.size(); ++k)
            street_tlid_id_[k] = ids.try_emplace(s_.streets_[k].tlid, uint32_t(ids.size())).first->second;
        on_path_.assign(ids.size(), 0);
        for (int direction : {+1, -1}) {
            summary found = explore(s_.start_node_, direction);
            if (aborted_)
                return false;
            if (found.kind != none) {
                best = std::move(found.best);
                return true;
            }
        }
        return false;
    }

private:
    enum kind_of_branch { none, only_first, other };
    struct summary {
        kind_of_branch kind = none;
        bool has_route = false;  // any route, of whatever length
        bool complete = true;    // has_route is known (nothing was cut)
        std::vector<uint32_t> best;
    };
    // A few milliseconds of work at most; legs with more ties than that keep
    // Dijkstra's choice, which is just as short.
    static constexpr long max_steps = 20000;
    static constexpr size_t max_depth = 2000;  // of the recursion, well inside a thread's stack

    double miles(uint32_t a, uint32_t b) const
    {
        const geo_point p = s_.position_[a], q = s_.position_[b];
        return distance_miles(p.y, p.x, q.y, q.x);
    }

    bool at_end(uint32_t g) const
    {
        const auto& street = s_.streets_[s_.street_of_[g]];
        return street.tlid == s_.end_street_.tlid && int(g - street.first) == s_.end_node_;
    }

    // No route from g to the end is shorter than the great circle between them.
    double to_end(uint32_t g) const
    {
        const geo_point p = s_.position_[g];
        return distance_miles(p.y, p.x, end_.y, end_.x);
    }

    // The branches of a step at g, in the order the search of every route
    // takes them: along the street, then each candidate street there
    // forward and then backward.
    std::vector<std::pair<uint32_t, int>> branches(uint32_t g, int direction) const
    {
        std::vector<std::pair<uint32_t, int>> out;
        const auto& street = s_.streets_[s_.street_of_[g]];
        const int64_t along = int64_t(g) + direction;
        if (along >= int64_t(street.first) && along < int64_t(street.first + street.count))
            out.push_back({uint32_t(along), direction});
        const uint32_t group = s_.group_of_[g];
        for (uint32_t t = s_.turns_begin_[group]; t < s_.turns_begin_[group + 1]; ++t) {
            const uint32_t k = s_.turns_[t].street;
            if (on_path_[street_tlid_id_[k]] != 0)
                continue;  // its own street, or one the route has left
            const uint32_t h = s_.streets_[k].first + s_.turns_[t].node;
            out.push_back({h, +1});
            out.push_back({h, -1});
        }
        return out;
    }

    void push(uint32_t g, float length)
    {
        path_.push_back(g);
        lengths_.push_back(length);
        ++on_path_[street_tlid_id_[s_.street_of_[g]]];
    }
    void pop()
    {
        --on_path_[street_tlid_id_[s_.street_of_[path_.back()]]];
        path_.pop_back();
        lengths_.pop_back();
    }

    // The route's length once it stands on g, summed as route_length sums.
    float length_at(uint32_t g) const
    {
        if (path_.empty())
            return 0.0f;
        return float(double(lengths_.back()) + miles(path_.back(), g));
    }

    bool count_step()
    {
        if (++steps_ > max_steps || path_.size() >= max_depth)
            aborted_ = true;
        return !aborted_;
    }

    summary explore(uint32_t g, int direction)
    {
        summary out;
        if (!count_step())
            return out;
        const float length = length_at(g);
        if (double(length) + to_end(g) > double(least_) + slack_) {
            out.complete = false;  // cut: whether it has a route is not known
            return out;
        }
        push(g, length);
        if (at_end(g)) {
            out.has_route = true;
            if (length == least_) {
                out.kind = only_first;
                out.best = path_;
            }
            pop();
            return out;
        }
        const std::vector<std::pair<uint32_t, int>> next = branches(g, direction);
        std::vector<summary> done;
        int shortest_branches = 0;
        size_t last_shortest = 0;
        for (const auto& [h, d] : next) {
            summary branch = explore(h, d);
            if (aborted_)
                break;
            if (branch.kind == other) {
                // The earliest branch with a shortest route that is not its first.
                out.kind = other;
                out.has_route = true;
                out.best = std::move(branch.best);
                pop();
                return out;
            }
            if (branch.kind == only_first) {
                ++shortest_branches;
                last_shortest = done.size();
            }
            done.push_back(std::move(branch));
        }
        if (aborted_) {
            pop();
            return out;
        }
        for (const summary& b : done) {
            out.has_route = out.has_route || b.has_route;
            out.complete = out.complete && (b.complete || b.has_route);
        }
        if (shortest_branches >= 2) {
            out.kind = other;
            out.best = std::move(done[last_shortest].best);
        } else if (shortest_branches == 1) {
            // Its route is this step's first only when no earlier branch
            // reaches the end at all.
            bool earlier_route = false;
            for (size_t i = 0; i < last_shortest && !earlier_route && !aborted_; ++i)
                earlier_route = done[i].has_route ||
                                (!done[i].complete && any_route(next[i].first, next[i].second));
            out.kind = earlier_route ? other : only_first;
            out.best = std::move(done[last_shortest].best);
            out.has_route = true;
        }
        pop();
        if (aborted_)
            out.kind = none;
        return out;
    }

    // Whether any route of the rules reaches the end from g.
    bool any_route(uint32_t g, int direction)
    {
        if (!count_step())
            return false;
        if (at_end(g))
            return true;
        push(g, 0.0f);
        bool found = false;
        for (const auto& [h, d] : branches(g, direction))
            if ((found = any_route(h, d)) || aborted_)
                break;
        pop();
        return found;
    }

    const shortest_route_search& s_;
    float least_;
    double slack_;  // for the rounding of single-precision sums
    long steps_ = 0;
    bool aborted_ = false;
    geo_point end_{};
    std::vector<uint32_t> street_tlid_id_;  // street -> a number per tlid
    std::vector<int> on_path_;              // per tlid number: entries on the path
    std::vector<uint32_t> path_;
    std::vector<float> lengths_;
};

void shortest_route_search::prefer_first_listed(float least, std::vector<uint32_t>& nodes)
{
    shortest_route_ties ties(*this, least);
    std::vector<uint32_t> best;
    if (ties.run(best))
        nodes = std::move(best);
}

}  // namespace quill
