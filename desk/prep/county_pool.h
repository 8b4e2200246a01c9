#pragma once
// The import of county files as one change of the map. Each county is read,
// joined, made into roads, corrected and encoded on its own, so the counties
// of a folder go to the shared worker pool; the calling thread writes their
// records and shows their report lines, messages and progress texts in file
// order, as a single thread importing them one after the other would.
#include <string>
#include <vector>

#include "common/user_interaction.h"
#include "desk/mapdata/street_layers.h"
#include "desk/prep/tiger_import.h"

namespace quill {

// Imports the county files in order into tiger_dir's layer files as one
// change: the first county replaces them unless append is set, every
// further one appends; no files fail it. Every file is checked before the
// map is touched, memory running out fails it ("Out of Memory"), and
// the new layer files are put in place only once every county was read and
// written; until then the old ones stay, also when the process is killed.
// Its progress window has Cancel, looked at between counties: Cancel (or
// Ctrl+C for quillprep) ends the import with the map unchanged. With
// threads below 2, a single file or a store of the caller's, the calling
// thread reads the counties in layers (joining in store); otherwise the
// workers have lists of their own. The report ends with what was done.
import_outcome import_counties(const std::vector<std::string>& files, const std::string& tiger_dir, bool append,
                               street_layers& layers, std::string& report, user_interaction& ui, unsigned threads,
                               chain_store* store = nullptr);

}  // namespace quill
