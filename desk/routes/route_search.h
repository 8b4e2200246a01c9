#pragma once
// Route search over the street network: vertices are street nodes, edges the
// steps between consecutive nodes of a street, and two streets connect where
// they have a node at exactly the same position.
#include <cstdint>
#include <string>
#include <vector>

#include "common/geo_types.h"
#include "common/user_interaction.h"
#include "desk/mapdata/county_index_entry.h"
#include "desk/mapdata/street_layers.h"
#include "desk/routes/route.h"
#include "desk/routes/route_memory.h"

namespace quill {

// Candidates read from the layer files stop at this many streets per layer.
constexpr long candidate_cutoff = 500000;

struct node_distance {
    int index = -1;         // -1 for a street without nodes
    uint64_t distance = 0;  // squared, micro-degrees, no scaling of longitude
};

// The street's node nearest to the position; the first of equally near nodes.
node_distance nearest_node(const tiger_street& street, int32_t lat, int32_t lon);

struct street_node {
    const tiger_street* street = nullptr;
    int node = -1;
    int layer = -1;  // counted from 0
    explicit operator bool() const { return street != nullptr; }
};

// The nearest node of all streets in memory, layer 1 first and each list in
// order; ties keep the earlier street. Empty when no street is loaded.
street_node nearest_street_node(const street_layers& layers, int32_t lat, int32_t lon);

// The box of a leg's two ends, widened on each side by a fortieth of its
// width and height.
geo_box leg_box(const geo_point& leg_start, const geo_point& leg_end);

// What gather_candidates reads when it goes to the layer files.
struct candidate_files {
    const county_list* county_index = nullptr;  // the document's index
    std::string street_dir;                     // where TigerA1..A7.binary lie
    geo_box view_box;                           // the document's view box
};

// Fills the seven (emptied) candidate lists with the streets in the leg box:
// from the streets in memory, or read from the layer files (only streets in
// the view box, at most candidate_cutoff per layer; read errors are quiet).
void gather_candidates(const street_layers& layers, const candidate_files& files, const geo_point& leg_start,
                       const geo_point& leg_end, street_layers& candidates, bool memory_only,
                       user_interaction& ui);

enum class route_search_kind {
    exhaustive,  // every route
    likely,      // the first route the greedy search reaches
    shortest,    // the one route of least route_length
};

struct route_search_options {
    route_search_kind kind = route_search_kind::exhaustive;
    // Bytes the search may hold in routes, paths and its working lists.
    uint64_t memory_budget = default_route_memory_budget();
};

enum class route_search_stop {
    finished,
    cancelled,     // Cancel in the progress window
    memory_limit,  // the memory budget was reached (or memory ran out)
};

struct route_search_result {
    bool found = false;
    const route* best = nullptr;  // the first of the shortest routes
    route_search_stop stop = route_search_stop::finished;
};

// What a search that ended early tells the user, or "" when it finished.
std::string route_search_stop_text(const route_search_result& result, int routes_found);

// Searches from start_street's start_node to end_street's end_node through
// the candidates: every route (exhaustive) or the first that the greedy
// search reaches (likely). The routes go into the set in the order found.
route_search_result find_routes(route_set& routes, const tiger_street& start_street, int start_node, int start_layer,
                                const tiger_street& end_street, int end_node, const street_layers& candidates,
                                bool likely, user_interaction& ui);
// The same with the kind of search and the memory budget chosen. A search
// that reaches the budget stops as Cancel stops it and keeps its routes.
route_search_result find_routes(route_set& routes, const tiger_street& start_street, int start_node, int start_layer,
                                const tiger_street& end_street, int end_node, const street_layers& candidates,
                                const route_search_options& options, user_interaction& ui);

// Miles, accumulated in single precision.
float route_length(const route& r);
std::string route_text(const route& r);
std::vector<geo_point> route_points(const route& r);

}  // namespace quill
