#pragma once
// Building the county index from the layer files and the places file, and
// writing it out as text for inspection.
#include <string>

#include "common/user_interaction.h"
#include "desk/mapdata/county_index_entry.h"

namespace quill {

// The entry of (state, county), appended when there is none, with its run
// start in data file `file` (0 places, 1..7 layers) set to offset.
county_index_entry* set_run_start(county_list& list, int file, int32_t state, int32_t county, int32_t offset);
// Widens the entry's box to hold the given bounds.
void widen_box(county_index_entry& entry, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y);

// Records where each county's run of streets starts in layer file k and
// widens the counties' boxes by their streets.
void index_layer(const std::string& path, int k, county_list& list, std::string& report, user_interaction& ui);
// The same for the places file (slot 0).
void index_places(const std::string& path, county_list& list, user_interaction& ui);

// Build Indices: every layer file of tiger_dir and data_dir's places file,
// then data_dir's "County.index" written and the "Index Sets" report shown.
// False when a layer file could not be read or the index not written.
bool build_indices(county_list& list, const std::string& tiger_dir, const std::string& data_dir,
                   user_interaction& ui);

// The index as comma-separated text; false (with "Unable to open file"
// shown) when the file cannot be written.
bool export_county_indices(const county_list& list, const std::string& path, user_interaction& ui);
// Export County Indices: asks for the file, then exports.
void command_export_county_indices(const county_list& list, user_interaction& ui);

}  // namespace quill
