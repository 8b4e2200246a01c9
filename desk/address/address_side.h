#pragma once
// The two sides of a chain, seen from its from node toward its to node: the
// side a range of house numbers lies on, and the side of a point.
#include <cstdint>

namespace quill {

enum class address_side : uint8_t { left = 0, right = 1 };

}  // namespace quill
