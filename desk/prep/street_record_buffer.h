#pragma once
// Layer file records gathered in memory, so that writing a county's layers
// costs a few large writes instead of one small buffer and write per street.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "desk/mapdata/tiger_street.h"

namespace quill {

// The most bytes the street's record can take (its raw form).
inline size_t street_record_bound(const tiger_street& street)
{
    return street_header_size + size_t(street_name_max) + 8 * street.nodes.size();
}

// Writes the record street.write() would write at out, which has room for
// street_record_bound(street) bytes; answers its size and sets form to the
// flags byte (the name length bits cleared).
size_t encode_street_record(const tiger_street& street, unsigned char* out, unsigned char& form);

// Appends the record street.write() would write; answers the same flags
// byte (the name length bits cleared).
unsigned char append_street_record(const tiger_street& street, std::vector<unsigned char>& out);

}  // namespace quill
