#pragma once
// The records of the route search: a found route, the set of routes of the
// last search, and a continuation considered by the likely search.
#include <array>
#include <cstdint>

#include "common/linked_list.h"
#include "common/road_layer.h"
#include "desk/mapdata/tiger_street.h"
#include "desk/routes/route_node.h"

namespace quill {

class route : public linked_item {
public:
    typed_list<route_node> path;  // in travel order
    long step_count = 0;          // steps of the search that produced it
};

// The routes of the last search, owned by the map document. While a search
// runs it also points at that search's seven candidate lists.
class route_set {
public:
    route_set() = default;
    route_set(const route_set&) = delete;
    route_set& operator=(const route_set&) = delete;

    typed_list<route> routes;
    std::array<const street_list*, layer_count> candidates{};
    int leg = 0;  // the leg of the waypoint trail (0-based) the routes were searched for

    bool empty() const { return routes.empty(); }
    int count() const { return routes.count(); }
    void clear() { routes.clear(); }
};

}  // namespace quill
