/*
 * Turns the seven street lists into rows of text and row numbers back into streets. No table links
 * the two: the functions that make, find and remove rows walk the layers in the same ascending
 * order and count alike, so a change to one walk must be made in the others.
 */
#include "desk/dialogs/street_rows.h"

#include <algorithm>

#include "common/text_format.h"

namespace quill {

// The position of a text is the item number apply_selection_filter receives, so the order must not
// change on its own.
const char* const selection_filter_items[selection_filter_count] = {"Remove 2-7", "Remove 3-7", "Remove 4-7",
                                                                    "Remove 5-7", "Remove 6-7", "Remove 7"};

namespace {

bool shows(int shown, int layer)
{
    return shown == all_layers_shown || shown == layer;
}

}  // namespace

// Counts row down across the shown layers. With two streets in layer 1 and three in layer 2, row 3
// of the full list is the second street of layer 2.
street_row_ref street_at_row(const street_layers& lists, int layer, int row)
{
    if (row < 0)
        return {};
    for (int k = first_layer; k <= last_layer; ++k) {
        if (!shows(layer, k))
            continue;
        for (tiger_street* s = lists[size_t(k - 1)].first(); s; s = static_cast<tiger_street*>(s->next()))
            if (row-- == 0)
                return {s, k};
    }
    return {};
}

std::vector<std::string> street_list_rows(const street_layers& layers, int layer)
{
    std::vector<std::string> rows;
    for (int k = first_layer; k <= last_layer; ++k) {
        if (!shows(layer, k))
            continue;
        // Unnamed streets get a row too; leaving them out would shift each later row against
        // street_at_row.
        for (const tiger_street& s : layers[size_t(k - 1)])
            rows.push_back(s.name[0] ? format_text("%d  %s", k, s.name) : format_text("%d  (Unnamed street)", k));
    }
    return rows;
}

std::string street_tlid_text(const tiger_street& street)
{
    return format_text("TLID %ld", long(street.tlid));
}

std::vector<std::string> selection_rows(const street_layers& selection)
{
    std::vector<std::string> rows;
    for (int k = first_layer; k <= last_layer; ++k)
        for (const tiger_street& s : selection[size_t(k - 1)])
            rows.push_back(s.name[0] ? format_text("%d %ld  %s", k, long(s.tlid), s.name)
                                     : format_text("%d %ld  (Unnamed Street)", k, long(s.tlid)));
    return rows;
}

int unselect_rows(street_layers& selection, std::vector<int> rows)
{
    // The walk compares one wanted row at a time, so the rows must ascend without repeats. With
    // {1, 1, 4} the second 1 would never match again and row 4 would stay.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Skips negative rows, which the walk could never reach and would wait on forever: {-1, 2}
    // starts at index 1.
    size_t next = size_t(std::lower_bound(rows.begin(), rows.end(), 0) - rows.begin());
    int row = 0;
    int removed = 0;
    // One walk over the lists, unlinking behind the walk.
    for (street_list& list : selection) {
        linked_item* prev = nullptr;
        // row runs on across the lists and counts removed streets as well, which keeps the
        // numbering as it was before any removal.
        for (linked_item* item = list.first(); item; ++row) {
            // Read before the removal, because the item is deleted by it.
            linked_item* following = item->next();
            if (next < rows.size() && rows[next] == row) {
                list.remove_after(item, prev);
                ++removed;
                ++next;
            } else {
                // Moves only past items that stay, so prev is the predecessor still linked, or
                // null at the head.
                prev = item;
            }
            item = following;
        }
    }
    return removed;
}

bool apply_selection_filter(street_layers& selection, int item)
{
    if (item < 0 || item >= selection_filter_count)
        return false;
    // Item 2, "Remove 4-7", clears layers 4 to 7 at indexes 3 to 6; no item reaches layer 1.
    for (int k = item + 2; k <= last_layer; ++k)
        selection[size_t(k - 1)].clear();
    return true;
}

}  // namespace quill
