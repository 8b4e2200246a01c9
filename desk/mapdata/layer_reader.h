#pragma once
// Reads the streets of a list of counties from one layer file, county run by
// county run, keeping those in view until the display cut-off is passed.
#include <memory_resource>
#include <string>

#include "common/geo_types.h"
#include "common/progress.h"
#include "desk/mapdata/county_index_entry.h"
#include "desk/mapdata/street_arena.h"
#include "desk/mapdata/tiger_street.h"

namespace quill {

// "TigerA1.binary" .. "TigerA7.binary".
std::string layer_file_name(int layer);

// Appends the streets of each county's run in `layer` that overlap view_box
// to target, counting them in total; a county's run ends at its first record
// of another county, at a damaged record, or once total exceeds cutoff.
// Appends the log line "... streets in layer ..." and answers true; false
// (with the open error) only when the file cannot be opened. The streets and
// their nodes come from memory (the heap when null), which the caller has
// renewed and which must outlive them.
bool read_layer_streets(const std::string& directory, const std::string& file_name, int layer,
                        const geo_box& view_box, street_list& target, const county_list& counties,
                        std::string& error_text, long& total, long cutoff, progress_sink* progress,
                        street_arena* memory = nullptr);

// The same on a layer file already open (mapped or read in chunks).
bool read_layer_streets(binary_reader& file, int layer, const geo_box& view_box, street_list& target,
                        const county_list& counties, std::string& error_text, long& total, long cutoff,
                        progress_sink* progress, street_arena* memory = nullptr);

}  // namespace quill
