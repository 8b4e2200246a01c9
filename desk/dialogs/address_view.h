#pragma once
// Where Find Address shows a found address: a street-level box around it.
#include "common/geo_types.h"

namespace quill {

// About 400 m across each way, centred on the point.
geo_box address_view_box(geo_point point);

}  // namespace quill
