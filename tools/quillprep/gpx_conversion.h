#pragma once
// quillprep gpx-to-trail and trail-to-gpx: GPX tracks to the program's
// trail files and back, for batch work.
#include <string>

namespace quill {

// Each answers the exit status: 0 written, 1 not (the reason printed on
// standard error, nothing written).
int gpx_to_trail(const std::string& gpx_path, const std::string& trail_path);
int trail_to_gpx(const std::string& trail_path, const std::string& gpx_path);

}  // namespace quill
