#pragma once
// The steps of one sync, in the order OpenConduit runs them.
#include "common/linked_list.h"
#include "conduit/conduit_api.h"
#include "conduit/handheld_records.h"

#include <string>

namespace quill {

// The trail line of one trace point, with its line end.
std::string format_trace_line(const trace_point& point);
// The trace point of a trail line (its line end and third number may be
// missing), taken as written; false when the line lacks the date, the time,
// the latitude or the longitude.
bool parse_trace_line(const std::string& line, trace_point& point);

// Rewrites the trail file from the trace database when that holds records.
void read_trace_database(const sync_properties& properties);
// Loads place.dat into PlaceDB; true when the map was written.
bool sync_place_database(const sync_properties& properties);
void sync_waypoints(const sync_properties& properties);

bool write_place_database(uint8_t handle, const typed_list<upload_street>& streets);
bool write_waypoint_database(uint8_t handle, const typed_list<upload_waypoint>& waypoints);
// Empties a database to be written; logs and answers false on failure.
bool clear_remote_database(uint8_t handle, const std::string& database_name);
void report_sync_error(long code, const std::string& step, const std::string& database_name);

// The text of a fixed-size field up to its terminator (or its end).
std::string property_text(const char* field, size_t size);

}  // namespace quill
