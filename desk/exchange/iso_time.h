#pragma once
// ISO 8601 dates and times as GPX files and gpsd write them, to and from
// seconds since 1970-01-01 00:00 UTC.
#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

// "2026-04-12T09:00:00Z": fractions of a second dropped, an offset such as
// "+02:00" applied, none meaning UTC; years 0000 to 9999, days checked
// against their month. False, with seconds untouched, when it does not parse.
bool parse_iso_time(std::string_view text, int64_t& seconds);

// "2026-04-12T09:00:00Z", in UTC.
std::string format_iso_time(int64_t seconds);

// Whether format_iso_time gives a text that parse_iso_time takes back: a
// time of the years 0000 to 9999.
bool iso_time_in_range(int64_t seconds);

}  // namespace quill
