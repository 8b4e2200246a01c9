#pragma once
// What the Trail and Waypoints dialogs do to their lists, without the
// windows: the count line, Delete and Delete All.
#include <string>
#include <vector>

#include "common/linked_list.h"

namespace quill {

class user_interaction;

// The count line: "%d points".
std::string points_count_text(int count);

// Delete: maps every selected index to its element first, then removes and
// deletes those elements, so the indexes stay valid. Indexes beyond the list
// and repeated ones are ignored; answers how many were deleted.
int remove_at_indexes(linked_list& list, const std::vector<int>& selected);

// Delete All: asks "Remove all points?"; on yes deletes every element and
// answers true.
bool clear_if_confirmed(linked_list& list, user_interaction& ui);

}  // namespace quill
