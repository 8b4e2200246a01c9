/*
 * Builds the picker's rows by probing each code for a name, and finds a code's row by linear
 * search.
 */
#include "desk/dialogs/state_rows.h"

#include "common/state_names.h"
#include "common/text_format.h"

namespace quill {

constexpr int last_state_code = 78;

std::vector<state_row> state_rows()
{
    std::vector<state_row> rows;
    // Codes with an empty name are skipped, so a row number cannot be computed from its code.
    for (int code = 1; code <= last_state_code; ++code)
        if (const char* name = state_name(code); *name)
            rows.push_back({code, format_text("%d %s", code, name)});
    return rows;
}

int row_of_state(const std::vector<state_row>& rows, int code)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].code == code)
            return int(i);
    return -1;
}

}  // namespace quill
