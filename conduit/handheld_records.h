#pragma once
// The three handheld record kinds: trace records read from the handheld,
// street records for PlaceDB and waypoint records for WaypointDB. The
// handheld keeps integers big-endian (common/byte_order.h packs them).
#include "common/geo_types.h"
#include "common/linked_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quill {

constexpr size_t trace_record_size = 20;
constexpr int max_street_nodes = 500;
constexpr size_t max_street_name = 32;
constexpr size_t max_waypoint_comment = 255;

// A street as the conduit reads it from place.dat.
struct upload_street : linked_item {
    uint8_t layer = 0;
    uint8_t name_length = 0;
    uint16_t node_count = 0;
    char name[max_street_name] = {};  // not zero-terminated
    std::vector<geo_point> nodes;     // node_count entries, x = longitude

    std::string name_text() const { return std::string(name, name_length); }
    void set_name(const std::string& text);
};

// A waypoint as the conduit reads it from waypoint.dat.
struct upload_waypoint : linked_item {
    int32_t lat = 0;
    int32_t lon = 0;
    uint16_t comment_length = 0;
    std::string comment;  // comment_length bytes
};

// One breadcrumb as the handheld records it.
struct trace_point : linked_item {
    int32_t first = 0;   // latitude, micro-degrees
    int32_t second = 0;  // longitude
    int32_t third = 0;   // a value the handheld keeps with each point
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t seconds = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint16_t year = 0;
};

// bytes holds exactly trace_record_size bytes.
trace_point decode_trace_record(const uint8_t* bytes);
// The trace record the handheld would write for a point (byte 17 zero).
std::vector<uint8_t> encode_trace_record(const trace_point& point);

// The PlaceDB record of a street of 1 to max_street_nodes nodes.
std::vector<uint8_t> encode_place_record(const upload_street& street);
// The inverse, for inspecting a handheld; false when the bytes do not hold
// one whole record.
bool decode_place_record(const uint8_t* bytes, size_t size, upload_street& street);

// The WaypointDB record; the comment is cut to max_waypoint_comment bytes.
std::vector<uint8_t> encode_waypoint_record(const upload_waypoint& waypoint);
bool decode_waypoint_record(const uint8_t* bytes, size_t size, upload_waypoint& waypoint);

}  // namespace quill
