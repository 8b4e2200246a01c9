#pragma once

namespace quill {

constexpr int state_name_buffer_size = 21;

// Copies the name of state FIPS code 1..78 into buffer (at least 21 bytes) and
// returns it; any other code, and codes that are no state, give "".
char* state_name_of(int fips, char* buffer);

// The table entry itself ("" for codes without a name or out of range).
const char* state_name(int fips);

}  // namespace quill
