#pragma once
// Reading GPX files (GPX 1.1 and 1.0), the exchange format of other GPS
// programs, receivers and web services: track points, waypoints and routes.
// The file is parsed with expat as it is read, a piece at a time, in UTF-8,
// UTF-16, US-ASCII or a single-byte character set the system knows.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The positions the reader takes, in degrees: so all that a GPX file of
// ours may hold. Its times are those of iso_time (the years 0000 to 9999).
constexpr int64_t gpx_latitude_limit = 90;
constexpr int64_t gpx_longitude_limit = 180;

// Micro-degrees as GPX writes them: degrees with six decimals, exactly.
std::string gpx_degrees(int32_t micro);

// Why a point cannot be written as one the reader takes back: its position
// or its time (null for a point without one) lies beyond the reader's
// limits. Empty when it can.
std::string gpx_point_fault(int32_t lat, int32_t lon, const int64_t* time);

// Longest comment a waypoint carries to the handheld, in bytes.
constexpr size_t gpx_comment_limit = 255;

// A GPX document read in pieces, however the file is cut. At the first fault
// (not well-formed XML, another format, a position out of range, a time that
// does not parse, a limit of the reader passed) one line naming the line of
// the file goes to error_text and the reader stops; contents then holds what
// came before the fault.
//
// Entities declared in the document are expanded only up to a bounded
// amplification, external ones are refused, and so are elements nested
// deeper than gpx_depth_limit and markup (a tag, comment or declaration)
// longer than gpx_markup_limit, so that no file makes the reader's memory
// grow beyond that.
class gpx_reader {
public:
    gpx_reader(gpx_contents& contents, std::string& error_text);
    ~gpx_reader();
    gpx_reader(const gpx_reader&) = delete;
    gpx_reader& operator=(const gpx_reader&) = delete;

    // The next piece of the file; false once a fault was found.
    bool read(std::string_view piece);
    // The end of the file; true when it held a whole GPX document.
    bool finish();

private:
    struct parse;
    std::unique_ptr<parse> parse_;
};

constexpr int gpx_depth_limit = 256;
constexpr size_t gpx_markup_limit = size_t(16) << 20;

// A whole GPX file, in memory or by its path; false at the first fault, as
// above, or when the file cannot be read.
bool read_gpx_bytes(std::string_view bytes, gpx_contents& contents, std::string& error_text);
bool read_gpx_file(const std::string& path, gpx_contents& contents, std::string& error_text);

}  // namespace quill
