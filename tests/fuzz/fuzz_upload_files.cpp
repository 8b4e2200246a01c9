// The conduit's readers of the exchange folder's files: "place.dat" (found
// in any letter case) and "waypoint.dat". The first input byte chooses the
// file. What they read is consistent, and every street and waypoint read
// makes a handheld record that decodes to it.
#include <cstring>

#include "conduit/handheld_records.h"
#include "conduit/upload_files.h"
#include "fuzz/fuzz_support.h"
#include "platform/sync_manager/sync_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    fuzz::input in(data, size);
    const bool waypoints = in.byte() & 1;
    const std::string& dir = fuzz::scratch_dir();
    std::string errors;
    sync_host_clear_log();
    if (!waypoints) {
        fuzz::scratch_file("Place.dat", in.rest());
        typed_list<upload_street> streets;
        const bool ok = read_upload_map(dir, "place.dat", streets, errors);
        FUZZ_CHECK(ok == errors.empty());
        for (const upload_street& s : streets) {
            FUZZ_CHECK(s.nodes.size() == s.node_count && s.name_length <= max_street_name);
            if (s.node_count < 1 || s.node_count > max_street_nodes)
                continue;
            const std::vector<uint8_t> record = encode_place_record(s);
            upload_street back;
            FUZZ_CHECK(decode_place_record(record.data(), record.size(), back));
            FUZZ_CHECK(back.layer == s.layer && back.nodes == s.nodes && back.name_text() == s.name_text());
        }
    } else {
        fuzz::scratch_file("waypoint.dat", in.rest());
        typed_list<upload_waypoint> read;
        const bool ok = read_upload_waypoints(dir, "waypoint.dat", read, errors);
        FUZZ_CHECK(ok == errors.empty());
        for (const upload_waypoint& w : read) {
            FUZZ_CHECK(w.comment.size() == w.comment_length);
            const std::vector<uint8_t> record = encode_waypoint_record(w);
            upload_waypoint back;
            FUZZ_CHECK(decode_waypoint_record(record.data(), record.size(), back));
            FUZZ_CHECK(back.lat == w.lat && back.lon == w.lon && back.comment == w.comment.substr(0, max_waypoint_comment));
        }
    }
    return 0;
}
