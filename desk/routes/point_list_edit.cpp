/*
 * Carries out the list commands of the point dialogs on the generic linked list, so the same code
 * serves any element type.
 */
#include "desk/routes/point_list_edit.h"

#include <algorithm>

#include "common/text_format.h"
#include "common/user_interaction.h"

namespace quill {

std::string points_count_text(int count)
{
    return format_text("%d points", count);
}

int remove_at_indexes(linked_list& list, const std::vector<int>& selected)
{
    std::vector<int> indexes = selected;
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // One walk with the predecessor in hand, so deleting most of a long
    // trail stays linear.
    auto wanted = std::lower_bound(indexes.begin(), indexes.end(), 0);
    int removed = 0;
    int index = 0;
    linked_item* prev = nullptr;
    linked_item* item = list.first();
    while (item && wanted != indexes.end()) {
        // Fetched first, because removal deletes the element.
        linked_item* next = item->next();
        // Selecting 3, 1, 3 and 9 in a list of five gives 1, 3, 9: two elements go, and the walk
        // ends before reaching 9.
        if (index == *wanted) {
            list.remove_after(item, prev);
            ++removed;
            ++wanted;
        } else {
            // Moves only past kept elements, so it stays the predecessor after a removal.
            prev = item;
        }
        item = next;
        ++index;
    }
    return removed;
}

bool clear_if_confirmed(linked_list& list, user_interaction& ui)
{
    if (!ui.ask_yes_no("Remove all points?"))
        return false;
    list.clear();
    return true;
}

}  // namespace quill
