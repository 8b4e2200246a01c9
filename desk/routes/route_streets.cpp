#include "desk/routes/route_streets.h"

#include <cstring>

#include "common/geo_distance.h"

namespace quill {

std::vector<route_street> route_streets(const route& r)
{
    std::vector<route_street> streets;
    const route_node* previous = nullptr;
    for (const route_node& n : r.path) {
        // The step onto a street counts for that street (at a turn it is
        // nothing; the likely search steps from a crossing straight on to
        // the next node). The chains of one named street make one line.
        if (!previous || (previous->tlid() != n.tlid() && std::strcmp(previous->name(), n.name()) != 0))
            streets.push_back({n.name(), 0.0f});
        if (previous) {
            const geo_point a = previous->position(), b = n.position();
            streets.back().miles += float(distance_miles(a.y, a.x, b.y, b.x));
        }
        previous = &n;
    }
    return streets;
}

}  // namespace quill
