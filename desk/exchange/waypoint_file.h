#pragma once
// "waypoint.dat": one waypoint a line, latitude then longitude right-aligned
// in 10 characters ("%10ld,%10ld"), then ",comment" when there is one;
// lines end in "\r\n".
#include <string>

#include "common/user_interaction.h"
#include "desk/routes/waypoint.h"

namespace quill {

constexpr const char waypoint_file_name[] = "waypoint.dat";
constexpr size_t waypoint_line_max = 277;

// Replaces the file at path with the waypoints (through a temporary file, so
// a failed export leaves the earlier file whole). Shows "Unable to open file"
// and answers false when it cannot be written.
bool export_waypoints(const std::string& path, const waypoint_list& waypoints, user_interaction& ui);

// Appends the waypoints of the file at path behind those in the list, up to
// the end of the file or the first line without two numbers (silently).
// Answers false after a message when the file cannot be opened, memory runs
// out, or the file gave no waypoint at all.
bool import_waypoints(const std::string& path, waypoint_list& waypoints, user_interaction& ui);

}  // namespace quill
