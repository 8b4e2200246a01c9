// GPX files through the reader: whole, in small pieces and from a file it
// must read whole or not alike and give the same contents; a fault as one
// line that names a line of the input; only points a handheld can take.
// Where the XML is not well-formed, expat may tell the fault in other words
// or a line further on when the text comes in pieces (found by fuzzing, after
// the root element), so the faults of pieces are not compared with the
// whole's.
#include <algorithm>
#include <string>

#include "desk/exchange/gpx_file.h"
#include "fuzz/fuzz_support.h"

namespace quill {
namespace {

bool same_contents(const gpx_contents& a, const gpx_contents& b)
{
    if (a.track != b.track || a.untimed != b.untimed || a.waypoints_from_routes != b.waypoints_from_routes ||
        a.waypoints.size() != b.waypoints.size())
        return false;
    for (size_t i = 0; i < a.waypoints.size(); ++i)
        if (!(static_cast<const gpx_point&>(a.waypoints[i]) == b.waypoints[i]) ||
            a.waypoints[i].comment != b.waypoints[i].comment)
            return false;
    return true;
}

bool in_range(const gpx_point& p)
{
    return p.lat >= -90000000 && p.lat <= 90000000 && p.lon >= -180000000 && p.lon <= 180000000;
}

// "GPX file invalid at line N: what\r\n", N a line of the input (or the
// one after its last line end).
bool one_fault_line(const std::string& errors, std::string_view bytes)
{
    const std::string start = "GPX file invalid at line ";
    if (errors.rfind(start, 0) != 0 || !errors.ends_with("\r\n") ||
        errors.find('\n') != errors.size() - 1)
        return false;
    const long line = std::strtol(errors.c_str() + start.size(), nullptr, 10);
    const long lines = long(std::count(bytes.begin(), bytes.end(), '\n') + std::count(bytes.begin(), bytes.end(), '\r'));
    return line >= 1 && line <= lines + 1;
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    gpx_contents whole;
    std::string whole_errors;
    const bool ok = read_gpx_bytes(bytes, whole, whole_errors);
    FUZZ_CHECK(ok == whole_errors.empty());
    if (!ok)
        FUZZ_CHECK(one_fault_line(whole_errors, bytes));
    FUZZ_CHECK(std::all_of(whole.track.begin(), whole.track.end(), in_range));
    for (const gpx_waypoint& w : whole.waypoints) {
        FUZZ_CHECK(in_range(w));
        FUZZ_CHECK(w.comment.size() <= gpx_comment_limit);
        FUZZ_CHECK(w.comment.find_first_of("\t\n\r") == std::string::npos);
    }
    FUZZ_CHECK(whole.untimed >= 0 && size_t(whole.untimed) <= whole.track.size() + whole.waypoints.size());

    // Pieces of 1 to 7 bytes: every token and character cut somewhere.
    gpx_contents pieces;
    std::string piece_errors;
    gpx_reader reader(pieces, piece_errors);
    bool going = true;
    for (size_t at = 0, n = 1; going && at < bytes.size(); at += n, n = n % 7 + 1)
        going = reader.read(bytes.substr(at, n));
    const bool pieces_ok = going && reader.finish();
    FUZZ_CHECK(pieces_ok == ok);
    if (!ok)
        FUZZ_CHECK(one_fault_line(piece_errors, bytes));
    FUZZ_CHECK(same_contents(pieces, whole));

    gpx_contents from_file;
    std::string file_errors;
    FUZZ_CHECK(read_gpx_file(fuzz::scratch_file("in.gpx", bytes), from_file, file_errors) == ok);
    FUZZ_CHECK(file_errors == whole_errors && same_contents(from_file, whole));
    return 0;
}
