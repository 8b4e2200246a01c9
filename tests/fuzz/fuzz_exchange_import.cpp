// The desktop's imports of the exchange files: "Place.dat" (a subset) and
// "waypoint.dat". What an import read, exported and imported again, is the
// same, and exporting it again gives the same bytes. The first input byte
// chooses the file.
#include <algorithm>
#include <cstring>
#include <string>

#include "desk/exchange/subset_file.h"
#include "desk/exchange/waypoint_file.h"
#include "fuzz/fuzz_support.h"

namespace quill {
namespace {

bool same_layers(const street_layers& a, const street_layers& b)
{
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k].count() != b[k].count())
            return false;
        const tiger_street* y = b[k].first();
        for (const tiger_street& x : a[k]) {
            if (x.tlid != y->tlid || std::strcmp(x.name, y->name) != 0 ||
                !std::equal(x.nodes.begin(), x.nodes.end(), y->nodes.begin(), y->nodes.end()))
                return false;
            y = street_list::next_of(y);
        }
    }
    return true;
}

void subset_round_trip(const std::string& path)
{
    fuzz::answering_interaction ui;
    street_layers read;
    import_subset(path, read, ui);
    const std::string exported = fuzz::scratch_dir() + "exported.dat";
    FUZZ_CHECK(export_subset(exported, read, ui));
    street_layers again;
    FUZZ_CHECK(import_subset(exported, again, ui));
    FUZZ_CHECK(same_layers(read, again));
    const std::string first = fuzz::read_whole_file(exported);
    FUZZ_CHECK(export_subset(exported, again, ui));
    FUZZ_CHECK(fuzz::read_whole_file(exported) == first);
}

// A comment longer than a waypoint line leaves room for comes back cut:
// the numbers take 10 characters each (more when they need them) and a comma.
std::string comment_read_back(const waypoint& w)
{
    const size_t head = std::max<size_t>(std::to_string(w.lat).size(), 10) +
                        std::max<size_t>(std::to_string(w.lon).size(), 10) + 2;
    return w.comment.substr(0, waypoint_line_max - head);
}

void waypoint_round_trip(const std::string& path)
{
    fuzz::answering_interaction ui;
    waypoint_list read;
    // A file without any waypoint is refused with a message.
    FUZZ_CHECK(import_waypoints(path, read, ui) == !read.empty());
    if (read.empty())
        return;
    const std::string exported = fuzz::scratch_dir() + "exported.dat";
    FUZZ_CHECK(export_waypoints(exported, read, ui));
    waypoint_list again;
    FUZZ_CHECK(import_waypoints(exported, again, ui));
    FUZZ_CHECK(again.count() == read.count());
    const waypoint* y = again.first();
    for (const waypoint& x : read) {
        FUZZ_CHECK(x.lat == y->lat && x.lon == y->lon && comment_read_back(x) == y->comment);
        y = waypoint_list::next_of(y);
    }
    // Once cut, the waypoints go round unchanged.
    const std::string second = fuzz::scratch_dir() + "second.dat";
    FUZZ_CHECK(export_waypoints(second, again, ui));
    waypoint_list third;
    FUZZ_CHECK(import_waypoints(second, third, ui));
    const std::string bytes = fuzz::read_whole_file(second);
    FUZZ_CHECK(export_waypoints(second, third, ui));
    FUZZ_CHECK(fuzz::read_whole_file(second) == bytes);
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    fuzz::input in(data, size);
    const bool waypoints = in.byte() & 1;
    const std::string path = fuzz::scratch_file(waypoints ? waypoint_file_name : subset_file_name, in.rest());
    if (waypoints)
        waypoint_round_trip(path);
    else
        subset_round_trip(path);
    return 0;
}
