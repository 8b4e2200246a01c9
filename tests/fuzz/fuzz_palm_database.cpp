// The handheld's database container and the record layouts in it. A parsed
// database rebuilt and parsed again is the same database, and rebuilding
// that gives the same bytes. Every record (and the whole input) goes through
// the street, waypoint and trace decoders: what decodes, encoded and
// decoded again, is the same.
#include <algorithm>
#include <cstring>

#include "conduit/handheld_records.h"
#include "fuzz/fuzz_support.h"
#include "platform/palm_database.h"

namespace quill {
namespace {

// The has_ flags are compared apart from the blocks, so a block that is absent differs from one
// that is present but empty.
bool same_database(const palm_database& a, const palm_database& b)
{
    if (a.name_field != b.name_field || a.attributes != b.attributes || a.version != b.version ||
        a.creation_time != b.creation_time || a.modification_time != b.modification_time ||
        a.backup_time != b.backup_time || a.modification_number != b.modification_number || a.type != b.type ||
        a.creator != b.creator || a.unique_id_seed != b.unique_id_seed || a.has_app_info != b.has_app_info ||
        a.app_info != b.app_info || a.has_sort_info != b.has_sort_info || a.sort_info != b.sort_info ||
        a.records.size() != b.records.size())
        return false;
    // The record counts were found equal above, so i is valid in both lists.
    for (size_t i = 0; i < a.records.size(); ++i)
        if (a.records[i].attributes != b.records[i].attributes || a.records[i].unique_id != b.records[i].unique_id ||
            a.records[i].data != b.records[i].data)
            return false;
    return true;
}

// Compares just the name_length bytes in use, by memcmp because a name may contain a NUL. The
// lengths must be compared first, and name_length must not exceed the array, which decode_record
// checks before it calls this.
bool same_street(const upload_street& a, const upload_street& b)
{
    return a.layer == b.layer && a.name_length == b.name_length && a.node_count == b.node_count &&
           std::memcmp(a.name, b.name, a.name_length) == 0 && a.nodes == b.nodes;
}

// Tries the same bytes as each of the three layouts in turn. A decoder that refuses them is a
// normal outcome; the checks apply to what was accepted.
void decode_record(const std::vector<uint8_t>& bytes)
{
    upload_street street;
    if (decode_place_record(bytes.data(), bytes.size(), street)) {
        FUZZ_CHECK(street.nodes.size() == street.node_count && street.name_length <= max_street_name);
        const std::vector<uint8_t> encoded = encode_place_record(street);
        upload_street again;
        FUZZ_CHECK(decode_place_record(encoded.data(), encoded.size(), again) && same_street(street, again));
        // Compared with the first encoding, not with the input, so the decoder may accept bytes
        // that the encoder would write differently.
        FUZZ_CHECK(encode_place_record(again) == encoded);
    }
    upload_waypoint waypoint;
    if (decode_waypoint_record(bytes.data(), bytes.size(), waypoint)) {
        FUZZ_CHECK(waypoint.comment.size() == waypoint.comment_length);
        const std::vector<uint8_t> encoded = encode_waypoint_record(waypoint);
        upload_waypoint again;
        FUZZ_CHECK(decode_waypoint_record(encoded.data(), encoded.size(), again));
        // The encoder cuts the comment at max_waypoint_comment, so a longer one comes back as its
        // beginning and a shorter one whole.
        FUZZ_CHECK(again.lat == waypoint.lat && again.lon == waypoint.lon &&
                   again.comment == waypoint.comment.substr(0, max_waypoint_comment));
    }
    // decode_trace_record gets a pointer without a length, so the size has to be checked here.
    // Bytes beyond trace_record_size are left out.
    if (bytes.size() >= trace_record_size) {
        std::vector<uint8_t> record(bytes.begin(), bytes.begin() + trace_record_size);
        // The comparison below covers the whole record, and the encoder gives 0 for this byte
        // whatever the input held.
        record[17] = 0;  // not part of the record's fields
        FUZZ_CHECK(encode_trace_record(decode_trace_record(record.data())) == record);
    }
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    const std::vector<uint8_t> bytes(data, data + size);
    // Done before parsing, so the record decoders also see inputs that are no database.
    decode_record(bytes);

    palm_database db;
    std::string errors;
    if (!parse_palm_database(bytes.data(), bytes.size(), db, errors)) {
        // A refusal must come with a reason, ended as a full line.
        FUZZ_CHECK(!errors.empty() && errors.ends_with("\r\n"));
        return 0;
    }
    FUZZ_CHECK(errors.empty());
    const std::vector<uint8_t> built = build_palm_database(db);
    palm_database again;
    // errors is still empty from the check above; a rebuilt database has to parse.
    FUZZ_CHECK(parse_palm_database(built.data(), built.size(), again, errors));
    FUZZ_CHECK(same_database(db, again));
    FUZZ_CHECK(build_palm_database(again) == built);
    // Records taken out of a container reach the decoders with the sizes the parser gave them,
    // including empty ones.
    for (const palm_record& r : db.records)
        decode_record(r.data);
    return 0;
}
