#pragma once
// The address data of a road edge of an EDGES shapefile: its ranges
// (LFROMADD, LTOADD, RFROMADD, RTOADD) and ZIP codes (ZIPL, ZIPR), left and
// right seen from its first point (TNIDF) to its last (TNIDT), with its
// names. EDGES give no place and no imputed flags.
#include <string>
#include <vector>

#include "desk/address/address_builder.h"
#include "desk/prep/full_name_split.h"
#include "desk/prep/tiger_input.h"

namespace quill {

// The address fields of an edge as the file gives them; empty when null.
struct edge_address_fields {
    std::string from[2], to[2], zip[2];  // left, right
};

// Adds a kept edge: its chain fields, its primary and alternate names (in
// the map's Latin-1), its points in the order of its line and its fields.
void add_edge_addresses(address_builder& builder, const chain_fields& chain, const street_name_parts& primary,
                        const std::vector<street_name_parts>& alternates, const std::vector<geo_point>& points,
                        const edge_address_fields& fields);

}  // namespace quill
