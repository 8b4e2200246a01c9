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

// The three steps of a registered sync in their order. A failure the step
// cannot handle itself (memory running out) ends that step with a log line
// and the next step still runs: nothing is thrown into the host.
void run_sync_steps(const sync_properties& properties);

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

// Whether an entry the conduit logged says that something was not done: a
// failed Sync Manager call, an exchange file that could not be read, a
// street, record or file left out or left in place. The host's verdict on a
// sync; finding no file to load is no failure.
bool reports_failure(const std::string& entry);

// The text of a fixed-size field up to its terminator (or its end).
std::string property_text(const char* field, size_t size);

}  // namespace quill
