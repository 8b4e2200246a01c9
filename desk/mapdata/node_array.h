#pragma once
// The nodes of a street: a vector that takes its memory from the resource its
// street was made with (the arena of a loaded view, else the heap).
#include <algorithm>
#include <memory_resource>
#include <vector>

#include "common/geo_types.h"

namespace quill {

class node_array : public std::pmr::vector<geo_point> {
public:
    using std::pmr::vector<geo_point>::vector;
    using std::pmr::vector<geo_point>::assign;

    // A copy takes its memory from the default resource (the heap), wherever
    // the original's came from; an assignment keeps the target's.
    void assign(const geo_point* points, size_t n) { assign(points, points + n); }
    // Sets the size; the caller fills any new nodes.
    void resize_for_overwrite(size_t n) { resize(n); }
    void reverse() { std::reverse(begin(), end()); }
};

}  // namespace quill
