#pragma once
// The names of a county's edges from its FEATNAMES table
// ("tl_YYYY_SSCCC_featnames.dbf", or the zip it comes in), where that lies
// beside the edges file: the parts of each edge's primary name and of its
// alternate names, and whether any of its names is a US route.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "desk/prep/full_name_split.h"

namespace quill {

struct edge_names {
    street_name_parts primary;  // empty name: the edge has no primary row
    std::vector<street_name_parts> alternates;  // the rows not flagged primary, in table order
    bool us_route = false;
};

// The FEATNAMES table beside an edges file ("..._edges.shp" or
// "..._edges.zip"): the ".dbf" of the same name with "_featnames" for
// "_edges", else such a ".zip"; empty when neither is there.
std::string featnames_beside(const std::string& edges_file);

// Reads a FEATNAMES table into names by TLID. False with why (naming the
// file) when it cannot be read whole or lacks the name fields.
bool read_featnames(const std::string& path, std::unordered_map<int32_t, edge_names>& names, std::string& why);

}  // namespace quill
