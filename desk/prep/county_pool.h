#pragma once
// The import of the county files of a folder. Each county is read, joined,
// made into roads, corrected and encoded on its own, so the counties go to
// the shared worker pool; the calling thread writes their records and shows
// their report lines, messages and progress texts in file order, as a single
// thread importing them one after the other would.
#include <string>
#include <vector>

#include "common/user_interaction.h"
#include "desk/mapdata/street_layers.h"

namespace quill {

// Imports the files in order: the first county that can be read replaces the
// layer files unless append is set, every further one appends. With threads
// below 2 (or a single file) the calling thread does all of it in layers;
// otherwise the workers have lists of their own. False when some county or
// layer failed.
bool import_counties(const std::vector<std::string>& files, const std::string& tiger_dir, bool append,
                     street_layers& layers, std::string& report, user_interaction& ui, unsigned threads);

}  // namespace quill
