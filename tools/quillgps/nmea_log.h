#pragma once
// An NMEA log as a receiver would send it again: the sentences of each fix
// together, fix after fix.
#include <string>
#include <vector>

namespace quill::gps {

// The sentences of one fix, each without its line end.
using nmea_fix = std::vector<std::string>;

// Reads a capture: "#" lines are comments, empty lines are skipped, lines
// may end with CR LF or LF alone. False when the file cannot be read.
bool read_nmea_log(const std::string& path, std::vector<std::string>& sentences, std::string& error_text);

// Groups sentences into fixes. A fix ends where a sentence that carries the
// time of day (RMC, GGA, GLL) names another second than the fix so far, or
// repeats a type that the fix already holds.
std::vector<nmea_fix> group_fixes(const std::vector<std::string>& sentences);

}  // namespace quill::gps
