#pragma once
// Where a map window opens when no view box was ever stored: on the bundled
// map, the area its county index covers (the streets it holds), so a first
// start does not open on an empty stretch of the country.
#include <string>

#include "common/geo_types.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/quill_settings.h"
#include "platform/settings_store.h"

namespace quill {

// True when the store holds no view box and both map folders are
// bundled_dir; box is then the bounds of every county of the index. False,
// box untouched, otherwise (and for an index without counties).
bool bundled_first_view(const settings_store& store, const quill_settings& settings, const county_list& counties,
                        const std::string& bundled_dir, geo_box& box);

}  // namespace quill
