#pragma once
// The rows of the street lists and which street stands behind each row. A
// list that shows several layers shows layer 1's streets first, then layer
// 2's and so on, each in list order; a row's position is how the street is
// found again.
#include <string>
#include <vector>

#include "desk/mapdata/street_layers.h"

namespace quill {

constexpr int all_layers_shown = -1;

struct street_row_ref {
    tiger_street* street = nullptr;  // null for a row that does not exist
    int layer = 0;                   // 1..7
};

// The street behind row of a list of one layer (1..7) or of all seven
// (all_layers_shown).
street_row_ref street_at_row(const street_layers& lists, int layer, int row);

// Streets and Highways: "%d  %s" with layer and name, or
// "%d  (Unnamed street)".
std::vector<std::string> street_list_rows(const street_layers& layers, int layer);
// "TLID %ld" for the static beside the list.
std::string street_tlid_text(const tiger_street& street);

// Streets Selected: "%d %ld  %s" with layer, tlid and name, or
// "%d %ld  (Unnamed Street)", over the seven selection lists.
std::vector<std::string> selection_rows(const street_layers& selection);

// Removes (and deletes) the streets behind the rows, numbered as they were
// before any removal; rows that do not exist are ignored. Answers how many
// went.
int unselect_rows(street_layers& selection, std::vector<int> rows);

// The filter of Streets Selected: item i empties layers i + 2 to 7.
constexpr int selection_filter_count = 6;
extern const char* const selection_filter_items[selection_filter_count];
// False, and nothing changes, for an item outside 0..5.
bool apply_selection_filter(street_layers& selection, int item);

}  // namespace quill
