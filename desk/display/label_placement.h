#pragma once
// Places queued labels without overlap, most important first.
#include <functional>

#include "desk/display/map_label.h"

namespace quill {

// Walks the list from the head; each label takes the first of its seven
// positions where it overlaps no label placed before it, is marked placed
// and handed to draw. A label without room is removed from the list and
// deleted. The collision test uses a grid over the placed rectangles.
void place_labels(label_list& labels, const std::function<void(map_label&)>& draw);

// The same placement comparing each label with every placed one; kept as the
// reference the grid is checked against.
void place_labels_pairwise(label_list& labels, const std::function<void(map_label&)>& draw);

}  // namespace quill
