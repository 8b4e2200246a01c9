#pragma once
// "Addresses.binary", the address table of a map beside its street layer
// files. Little-endian throughout:
//   header   magic "QDADDR\0\0", version (u32, 1), then the counts (u32 each)
//            of texts, text bytes, street names, places, chains, alternate
//            names, ranges and points
//   texts    the length of each (u32), then their bytes; text 0 is empty
//   streets  prefix direction, name, type, suffix direction (u32 text each)
//   places   state (u8), FIPS 55 code (u32), name (u32 text)
//   chains   TLID (i32), state (u8), county (u16), street (u32), left and
//            right place (u32, 0xFFFFFFFF: none), alternate names (u16),
//            points (u32), left ranges (u16), right ranges (u16)
//   alternates  street (u32), the chains' runs one after the other
//   ranges   from, to (u32: the number, or a text when flagged), ZIP (u32),
//            flags (u8: 1 from is a text, 2 to is a text), from and to
//            imputed flag (a character each); per chain its left ranges,
//            then its right ones
//   points   longitude, latitude (i32 micro-degrees)
// The file is exactly that long, and every index in it names an entry of
// its table: a file that is not is refused whole.
#include <string>

#include "desk/address/address_table.h"
#include "platform/binary_file.h"

namespace quill {

inline constexpr char address_file_name[] = "Addresses.binary";

// Writes the table; false when a write failed.
bool write_address_table(const address_table& table, binary_writer& out);

// Reads the file at path into table (replacing what it held). False, with
// why naming the file and what is wrong, when it cannot be opened or is not
// a whole address table; the table is then empty. Memory stays within a
// small multiple of the file's size.
bool read_address_file(const std::string& path, address_table& table, std::string& why);

}  // namespace quill
