#pragma once
// The conduit's own readers of the two files the desktop program leaves in
// the exchange folder: the subset (place.dat) and the waypoints
// (waypoint.dat). Both log their start through the sync log and collect
// their problems in error_text, in the conduit's wording.
#include "common/linked_list.h"
#include "conduit/handheld_records.h"

#include <cstdio>
#include <string>

namespace quill {

// The name of the file in directory that matches file_name without regard
// to case (the desktop writes "Place.dat", the conduit asks for
// "place.dat"); file_name itself when none does.
std::string exchange_file_name(const std::string& directory, const std::string& file_name);

// Reads one line of at most max_chars characters; the line end ("\r\n" or
// "\n") after it is consumed. A longer line is cut and its rest is the next
// line, unless drop_rest is set: then the rest up to the line end is
// skipped. False at the end of the file with nothing read.
bool read_text_line(std::FILE* file, size_t max_chars, std::string& line, bool drop_rest = false);

// How many more records the two readers may make before making one fails as
// when memory runs out; negative for no limit. Tests lower it to reach the
// readers' out-of-memory path, which reports the failure in error_text.
inline long upload_records_left = -1;

bool read_upload_map(const std::string& directory, const std::string& file_name,
                     typed_list<upload_street>& streets, std::string& error_text);
bool read_upload_waypoints(const std::string& directory, const std::string& file_name,
                           typed_list<upload_waypoint>& waypoints, std::string& error_text);

}  // namespace quill
