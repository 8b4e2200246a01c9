#pragma once
// Seven street lists indexed by road layer - 1: the streets in view, the
// selection, the candidates of a route search.
#include <array>

#include "common/road_layer.h"
#include "desk/mapdata/tiger_street.h"

namespace quill {

using street_layers = std::array<street_list, layer_count>;

}  // namespace quill
