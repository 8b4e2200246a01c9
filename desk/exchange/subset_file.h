#pragma once
// "Place.dat": the selected streets as text for the handheld. Per street a
// header line "%02d%04ld%10ld%s" (layer, node count, TLID, name) and one
// "x,y" line per node; layer 1 first, each selection list in order; lines
// end in "\r\n".
#include <string>

#include "common/user_interaction.h"
#include "desk/mapdata/street_layers.h"

namespace quill {

constexpr const char subset_file_name[] = "Place.dat";
constexpr size_t subset_line_max = 79;

// Replaces the file at path with the selection (a temporary file renamed
// over it, so a failed export leaves the earlier file whole). Shows
// "Unable to open file" and answers false when it cannot be written.
bool export_subset(const std::string& path, const street_layers& selection, user_interaction& ui);

// Appends the streets of the file at path to the selection lists of their
// layers. Stops at the first damaged street with its message; the streets
// before it stay. Answers whether the whole file was read.
bool import_subset(const std::string& path, street_layers& selection, user_interaction& ui);

}  // namespace quill
