#pragma once
// Writing GPX 1.1 files, with Qt's XML stream writer.
#include <cstdint>
#include <string>

#include "desk/mapdata/street_layers.h"
#include "desk/routes/breadcrumb.h"
#include "desk/routes/waypoint.h"

namespace quill {

// Writes a GPX 1.1 file (creator "quilldesk", metadata time `now`): the
// waypoints as wpt with their comment as name, every selected street as a
// rte of its nodes, the trail as one trk. The file is replaced whole or not
// at all; false with a line in error_text when it cannot be written, and
// when a point lies beyond what GPX import takes (gpx_point_fault): the
// line then names the first such point, by its number and time.
bool write_gpx_file(const std::string& path, const trail_list& trail, const waypoint_list& waypoints,
                    const street_layers& selection, int64_t now, std::string& error_text);

}  // namespace quill
