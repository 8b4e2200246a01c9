#pragma once
#include <string_view>

namespace quill {

constexpr int state_name_buffer_size = 21;

// Copies the name of state FIPS code 1..78 into buffer (at least 21 bytes) and
// returns it; any other code, and codes that are no state, give "".
char* state_name_of(int fips, char* buffer);

// The table entry itself ("" for codes without a name or out of range).
const char* state_name(int fips);

// The two-letter postal code of a state with a name ("DC"); "" otherwise.
const char* state_postal_code(int fips);

// The FIPS code of a state written as its postal code or its name, ASCII
// case ignored ("dc", "District of Columbia"); 0 when text is neither.
// Beside the table's own spellings the right "Louisiana" and "Northern
// Mariana Islands" are known too.
int find_state(std::string_view text);

}  // namespace quill
