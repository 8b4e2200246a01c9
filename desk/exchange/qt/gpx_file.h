#pragma once
// GPX files (GPX 1.1, and 1.0 for reading), the exchange format of other GPS
// programs, receivers and web services: track points, waypoints and routes.
// Uses Qt's XML stream classes and nothing of the windows; UTF-8 files
// without a document type are read by a quicker scanner of their own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desk/mapdata/street_layers.h"
#include "desk/routes/breadcrumb.h"
#include "desk/routes/waypoint.h"

class QIODevice;

namespace quill {

struct gpx_point {
    int64_t time = 0;  // seconds since 1970-01-01 00:00 UTC
    int32_t lat = 0;   // micro-degrees
    int32_t lon = 0;
    bool operator==(const gpx_point&) const = default;
};

struct gpx_waypoint : gpx_point {
    std::string comment;  // UTF-8
};

struct gpx_contents {
    std::vector<gpx_point> track;  // the track points of every segment of every track, in order
    // The waypoints, or the route points when the file has no waypoint.
    std::vector<gpx_waypoint> waypoints;
    bool waypoints_from_routes = false;
    // Points without a time of their own: they took the previous point's
    // time, else the file's, else 1970-01-01.
    long untimed = 0;
};

// Longest comment a waypoint carries to the handheld, in bytes.
constexpr size_t gpx_comment_limit = 255;

// Reads a GPX 1.1 or 1.0 file into contents. At the first fault (not
// well-formed, another format, a position out of range, a time that does
// not parse) appends one line naming the line of the file to error_text and
// answers false; contents then holds what came before the fault.
// read_gpx reads with Qt's XML reader, which takes any encoding and
// document type. read_gpx_bytes and read_gpx_file read UTF-8 and US-ASCII
// documents without a document type with the quick scanner, any other with
// Qt's reader; the two give the same contents and refuse the same faults.
bool read_gpx(QIODevice& input, gpx_contents& contents, std::string& error_text);
bool read_gpx_bytes(std::string_view bytes, gpx_contents& contents, std::string& error_text);
bool read_gpx_file(const std::string& path, gpx_contents& contents, std::string& error_text);
// The quick reader alone, for the tests that compare it with Qt's: taken is
// false, and nothing is read, for a document it leaves to Qt's reader.
bool read_gpx_quick(std::string_view bytes, gpx_contents& contents, std::string& error_text, bool& taken);

// Writes a GPX 1.1 file (creator "quilldesk", metadata time `now`): the
// waypoints as wpt with their comment as name, every selected street as a
// rte of its nodes, the trail as one trk. The file is replaced whole or not
// at all; false with a line in error_text when it cannot be written.
bool write_gpx_file(const std::string& path, const trail_list& trail, const waypoint_list& waypoints,
                    const street_layers& selection, int64_t now, std::string& error_text);

// An ISO 8601 date and time ("2026-04-12T09:00:00Z", fractions of a second
// dropped, an offset such as "+02:00" applied, none meaning UTC) to
// seconds since 1970 UTC; false when it does not parse.
bool parse_gpx_time(std::string_view text, int64_t& seconds);
std::string format_gpx_time(int64_t seconds);

}  // namespace quill
