#pragma once
// The rows of the state picker: every state FIPS code from 1 to 78 that has
// a name, in code order.
#include <string>
#include <vector>

namespace quill {

struct state_row {
    int code;
    std::string text;  // "%d %s"
};

std::vector<state_row> state_rows();

// The row of code, or -1 when the code has no row.
int row_of_state(const std::vector<state_row>& rows, int code);

}  // namespace quill
