#pragma once
// The one route of least route_length between two street nodes, over the
// same moves as the exhaustive search: along a street, and at a shared node
// onto another candidate street. Dijkstra's search over the street nodes
// with the lengths summed in single precision exactly as route_length sums
// them, so its length is the least route_length there is.
#include <cstdint>
#include <memory>
#include <vector>

#include "common/progress.h"
#include "desk/mapdata/street_layers.h"
#include "desk/routes/route.h"

namespace quill {

enum class route_search_stop;


class shortest_route_search {
public:
    // The streets must outlive the search; start_layer counts from 0.
    shortest_route_search(const tiger_street& start_street, int start_node, int start_layer,
                          const tiger_street& end_street, int end_node, const street_layers& candidates,
                          uint64_t memory_budget, progress_sink* progress);

    // The shortest route, or null when none reaches the end (or the search
    // was stopped: see stop()).
    std::unique_ptr<route> run();

    long steps() const { return steps_; }
    route_search_stop stop() const { return stop_; }

private:
    struct street_ref {
        const tiger_street* street;
        int32_t layer;
        int32_t tlid;
        uint32_t first;  // global number of its node 0
        uint32_t count;  // of its nodes
    };
    struct turn {
        uint32_t street;  // into streets_
        uint32_t node;
    };

    bool build_graph();
    void relax(uint32_t node, float length, uint32_t from);
    void reach_by_turn(uint32_t node, float length, uint32_t from);
    std::unique_ptr<route> route_of(const std::vector<uint32_t>& nodes) const;
    // Of the routes as short as `nodes`, the one the search of every route
    // lists first replaces it, when they are few enough to be compared
    // (shortest_route_ties.cpp).
    void prefer_first_listed(float least, std::vector<uint32_t>& nodes);
    friend class shortest_route_ties;
    bool over_budget(uint64_t bytes) const { return bytes > budget_; }

    const tiger_street& end_street_;
    int end_node_;
    uint64_t budget_;
    progress_sink* progress_;
    std::vector<street_ref> streets_;  // 0: the start street, then the candidates by layer and list order
    std::vector<uint32_t> street_of_;  // global node -> street
    std::vector<geo_point> position_;  // global node -> its position
    std::vector<uint32_t> group_of_;     // global node -> the group of nodes at its position
    std::vector<uint32_t> turns_begin_;  // group -> its first turn in turns_ (one more entry at the end)
    std::vector<turn> turns_;            // per group: the candidates there, in candidate order
    std::vector<float> length_;        // node -> least length found, summed as route_length sums
    std::vector<uint32_t> from_;       // node -> previous node on that route
    std::vector<double> step_miles_;   // node -> miles to the street's next node
    // A binary heap of the queued nodes, each a length (its bits, which
    // order as the lengths do, since no length is negative) above a node.
    using queued = uint64_t;
    std::vector<queued> queue_;
    std::vector<uint32_t> turned_;  // reached by a turn, to settle before the heap's next
    size_t next_turned_ = 0;
    long steps_ = 0;
    route_search_stop stop_;
    uint32_t start_node_ = 0;
};

}  // namespace quill
