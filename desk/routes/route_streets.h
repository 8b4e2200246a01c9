#pragma once
// A route told street by street: each run of consecutive path entries on
// one street becomes one line with the miles the route follows it.
#include <string>
#include <vector>

#include "desk/routes/route.h"

namespace quill {

struct route_street {
    std::string name;
    float miles = 0;  // summed as route_length sums them
};

std::vector<route_street> route_streets(const route& r);

}  // namespace quill
