/*
 * Works out the byte budget of a route search and estimates what its street copies and route
 * records occupy, so that held memory can be compared with the budget.
 */
#include "desk/routes/route_memory.h"

#include <algorithm>

#include "platform/file_access.h"

namespace quill {

uint64_t default_route_memory_budget()
{
    const uint64_t memory = physical_memory_bytes();
    if (memory == 0)
        return route_memory_cap;
    // 8 GiB of physical memory gives a budget of 2 GiB; from 16 GiB up the cap holds.
    return std::min(memory / 4, route_memory_cap);
}

uint64_t route_memory_budget_for(long megabytes)
{
    if (megabytes <= 0)
        return default_route_memory_budget();
    return uint64_t(megabytes) << 20;
}

uint64_t street_copy_bytes(const tiger_street& street)
{
    // make_shared puts the street beside a control block of two counters.
    constexpr uint64_t control_block = 2 * sizeof(long) + sizeof(void*);
    const uint64_t nodes = uint64_t(street.nodes.capacity()) * sizeof(geo_point);
    return sizeof(tiger_street) + control_block + nodes;
}

uint64_t route_record_bytes(int path_entries)
{
    return sizeof(route) + uint64_t(std::max(path_entries, 0)) * sizeof(route_node);
}

}  // namespace quill
