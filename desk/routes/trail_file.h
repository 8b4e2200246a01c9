#pragma once
// The breadcrumb trail file (".csv"): one breadcrumb per line, no header,
//   MM/DD/YYYY,hh:mm:ss,  latitude, longitude,     0\r\n
// with local date and time, micro-degrees right-aligned in 10 characters and
// a third number that the handheld records and this program ignores. The
// sync conduit writes the same layout.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "desk/routes/breadcrumb.h"
#include "platform/binary_file.h"

namespace quill {

// Longest line the reader takes; the rest of a longer line is skipped (a
// handheld's third number may be wider than the six characters it is
// written in).
constexpr size_t trail_line_max = 50;

// A line of more characters than this (before its line end) is no trail
// line: a device or a file of another kind. It leaves room for columns that
// a spreadsheet adds after the ninth number.
constexpr size_t trail_line_longest = 4096;

// Reading stops after this many bytes, so that a file that never ends (a
// device, a pipe that keeps writing) cannot fill memory: about 1.3 million
// breadcrumbs, two weeks at one a second, where a handheld holds 65535.
constexpr uint64_t trail_file_longest = uint64_t(64) << 20;

// Reads the open file to its end and appends one breadcrumb per line behind
// the breadcrumbs already in the trail. Stops at the first line that does
// not parse ("Breadcrumb trail file invalid: unable to parse."), when memory
// runs out ("No memory for breadcrumb."), at a failed read, at a line longer
// than trail_line_longest and after trail_file_longest bytes (the last three
// with messages naming the file as name), keeping what was read before,
// appends the message to error_text and answers false. Showing the message
// is the caller's business.
bool read_trail(std::FILE* file, const std::string& name, trail_list& trail, std::string& error_text);

// Parses one line (without its line end) into the breadcrumb's time, lat
// and lon; false when fewer than nine fields convert or the date cannot be
// represented. not_before is the time of the breadcrumb before it, which
// decides a time of the hour that comes twice (local_time_to_seconds).
bool parse_trail_line(std::string_view line, breadcrumb& crumb,
                      int64_t not_before = std::numeric_limits<int64_t>::min());

// The 48-character line (plus "\r\n") written for a breadcrumb; false when
// its time cannot be turned into local calendar fields.
bool format_trail_line(const breadcrumb& crumb, std::string& line);

// Writes one line per breadcrumb, in list order, to the open file and
// nothing else; false when a line could not be formatted or written.
bool write_trail(binary_writer& file, const trail_list& trail);

// Replaces the file at path with the trail through a replacing_file, so a
// failure leaves the old file whole. On failure appends one line to
// error_text.
bool save_trail_file(const std::string& path, const trail_list& trail, std::string& error_text);

}  // namespace quill
