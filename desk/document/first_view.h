#pragma once
// Where a map window opens when no view box was ever stored: on the bundled
// map, the first county of its index that has streets (the District of
// Columbia comes first). A box around every county would span states once
// the map holds counties far apart, and show none of them at street level.
#include <string>

#include "common/geo_types.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/quill_settings.h"
#include "platform/settings_store.h"

namespace quill {

// True when the store holds no view box and both map folders are
// bundled_dir; box is then the box of the first county in index order with
// a run in a street layer. False, box untouched, otherwise (and for an index
// without such a county).
bool bundled_first_view(const settings_store& store, const quill_settings& settings, const county_list& counties,
                        const std::string& bundled_dir, geo_box& box);

}  // namespace quill
