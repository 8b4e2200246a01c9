#pragma once
// Layer file records gathered in memory, so that writing a county's layers
// costs a few large writes instead of one small buffer and write per street.
#include <cstdint>
#include <vector>

#include "desk/mapdata/tiger_street.h"

namespace quill {

// Appends the record street.write() would write; answers the same flags
// byte (the name length bits cleared).
unsigned char append_street_record(const tiger_street& street, std::vector<unsigned char>& out);

}  // namespace quill
