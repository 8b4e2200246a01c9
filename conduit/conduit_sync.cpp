/*
 * Carries out one sync: the handheld's trace records become lines of a trail file, then the
 * streets and the waypoints of two exchange files replace the contents of two handheld databases.
 * Both uploads go through run_upload, which is told by a small record of names and functions what
 * to read, where to write and how. Each step opens its own database and hands nothing to the next.
 * run_sync_steps returns no result, so failures show only as log entries; reports_failure knows
 * them by their opening words, and those texts and its list must change together.
 */
#include "conduit/conduit_sync.h"

#include "common/text_format.h"
#include "conduit/conduit_log.h"
#include "conduit/upload_files.h"
#include "platform/file_names.h"
#include "platform/replacing_file.h"
#include "platform/sync_manager/sync_manager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

namespace quill {

namespace {

constexpr uint8_t mode_read_trace = 0xA0;
constexpr uint8_t mode_write = 0x60;

// Closes an open database on every way out of a step, an exception too.
class open_database {
public:
    // Takes a handle that is already open, so create it only after sync_open_database succeeded.
    // Copying is barred because each copy would close the same handle again.
    explicit open_database(uint8_t handle) : handle_(handle) {}
    ~open_database() { sync_close_database(handle_); }
    open_database(const open_database&) = delete;
    open_database& operator=(const open_database&) = delete;

private:
    uint8_t handle_;
};

// Moves a loaded exchange file aside, replacing an older copy.
void keep_previous(const std::string& directory, const std::string& file_name, const char* suffix,
                   const char* step)
{
    const std::string loaded = exchange_file_name(directory, file_name);
    // The suffix goes after the whole name, so a loaded place.dat is kept as "place.dat previous
    // map".
    const std::string previous = loaded + suffix;
    const std::string older = find_name_ignoring_case(directory, previous);
    // The older copy may be spelled in another letter case, and a rename would then not replace it
    // on a file system that tells case apart, so it is removed under the name found.
    if (!older.empty())
        std::remove((directory + older).c_str());
    if (std::rename((directory + loaded).c_str(), (directory + previous).c_str()) != 0)
        conduit_log(format_text("***%s: unable to rename %s", step, loaded.c_str()));
}

}  // namespace

// strnlen stops at size, so a field filled to its last byte without a terminator is not read
// beyond its end.
std::string property_text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string format_trace_line(const trace_point& p)
{
    // The widths are minimums: a third of 7 is written as five blanks and "7", while a longer
    // number is written in full. The blanks do no harm in parse_trace_line, since sscanf skips
    // them before a number.
    return format_text("%02d/%02d/%04d,%02d:%02d:%02d,%10ld,%10ld,%6ld\r\n", p.month, p.day, p.year, p.hour,
                       p.minute, p.seconds, long(p.first), long(p.second), long(p.third));
}

bool parse_trace_line(const std::string& line, trace_point& p)
{
    int month, day, year, hour, minute, second;
    long lat, lon, third = 0;
    // sscanf returns how many fields it filled. Eight reach up to the longitude, so a line that
    // ends there is accepted with third left at 0, and p is not touched when fewer are found.
    if (std::sscanf(line.c_str(), "%d/%d/%d,%d:%d:%d,%ld,%ld,%ld", &month, &day, &year, &hour, &minute, &second, &lat,
                    &lon, &third) < 8)
        return false;
    p.month = uint8_t(month);
    p.day = uint8_t(day);
    p.year = uint16_t(year);
    p.hour = uint8_t(hour);
    p.minute = uint8_t(minute);
    p.seconds = uint8_t(second);
    p.first = int32_t(lat);
    p.second = int32_t(lon);
    p.third = int32_t(third);
    return true;
}

bool reports_failure(const std::string& entry)
{
    // The colon after a step's name matters: run_upload logs "***sync_waypoints m_RemoteName=..."
    // on every opened database, which is no failure, while "***sync_waypoints: unable to rename
    // ..." is one. The match is by exact letter case.
    static const char* const failure_openings[] = {
        "***Sync action fails",  "***read_trace_database:", "***sync_place_database:", "***sync_waypoints:",
        "read_upload_map:",      "read_upload_waypoints:",  "ERROR, ",                 "Unable to ",
    };
    for (const char* opening : failure_openings)
        if (entry.starts_with(opening))
            return true;
    return false;
}

// Logs one to three entries: the error, then the step and the database unless they are empty. The
// first always opens with "***Sync action fails", which is how reports_failure picks up the call.
void report_sync_error(long code, const std::string& step, const std::string& database_name)
{
    switch (code) {
    case 0x4003: conduit_log("***Sync action fails SYNCERR_FILE_NOT_FOUND"); break;
    case 0x4004: conduit_log("***Sync action fails SYNCERR_FILE_NOT_OPEN"); break;
    case 0x4006: conduit_log("***Sync action fails SYNCERR_RECORD_BUSY"); break;
    case 0x4008: conduit_log("***Sync action fails SYNCERR_ROM_BASED"); break;
    case 0x4009: conduit_log("***Sync action fails SYNCERR_READ_ONLY"); break;
    case 0x400A: conduit_log("***Sync action fails SYNCERR_COMM_NOT_INIT"); break;
    case 0x400F: conduit_log("***Sync action fails SYNCERR_REMOTE_BAD_ARG"); break;
    // The code is written in decimal here, so 0x4005 appears in the log as 16389.
    default: conduit_log(format_text("***Sync action fails, unknown error %ld", code)); break;
    }
    if (!step.empty())
        conduit_log("***" + step);
    if (!database_name.empty())
        conduit_log("***" + database_name);
}

void read_trace_database(const sync_properties& properties)
{
    const std::string path = property_text(properties.Path, sizeof properties.Path);
    const std::string localname = property_text(properties.localname, sizeof properties.localname);
    const char* remote = properties.m_RemoteName[0];
    if (!remote || !*remote) {
        conduit_log("***read_trace_database: the host names no trace database");
        return;
    }
    const std::string database = remote;
    uint8_t handle = 0;
    if (const long code = sync_open_database(database.c_str(), 0, &handle, mode_read_trace)) {
        report_sync_error(code, "read_trace_database", database);
        return;
    }
    const open_database open(handle);
    uint16_t count = 0;
    SyncGetDBRecordCount(handle, &count);
    conduit_log(format_text("%s, records:%d, size:%d", database.c_str(), int(count), int(trace_record_size)));
    // An empty trace database leaves the trail file of an earlier sync as it is.
    if (count == 0)
        return;
    // The host's file name becomes a path component in the exchange folder.
    if (!is_single_path_component(localname)) {
        conduit_log("***read_trace_database: trail file name refused: \"" + localname + "\"");
    } else {
        // The trail replaces the earlier one only when it is whole.
        replacing_file out;
        if (!out.open(path + localname)) {
            conduit_log("Unable to open file");
        } else {
            raw_record record;
            // Fields that the loop does not set reach the Sync Manager as zero.
            std::memset(&record, 0, sizeof record);
            // count is at most 65535, so the 16-bit index can reach it and end the loop without
            // wrapping.
            for (uint16_t index = 0; index < count; ++index) {
                uint8_t buffer[trace_record_size] = {};
                record.handle = handle;
                record.record_index = index;
                record.total_bytes = trace_record_size;
                record.buffer = buffer;
                const long code = sync_read_record_by_index(&record);
                // buffer lives for one pass of the loop only, so the record must not go on
                // pointing at it.
                record.buffer = nullptr;
                if (code) {
                    report_sync_error(code, "read_trace_database", "");
                    // A record that cannot be read costs its own line only; the others are still
                    // written and committed.
                    continue;
                }
                // A short record would decode bytes the handheld never wrote.
                if (record.record_size != trace_record_size) {
                    conduit_log(format_text("***read_trace_database: record %d holds %u bytes, not %d", int(index),
                                            unsigned(record.record_size), int(trace_record_size)));
                    continue;
                }
                const std::string line = format_trace_line(decode_trace_record(buffer));
                out.writer().write(line.data(), line.size());
            }
            if (!out.commit())
                conduit_log("Unable to write file " + path + localname);
        }
    }
    sync_reset_sync_flags(handle);
}

bool clear_remote_database(uint8_t handle, const std::string& database_name)
{
    if (const long code = sync_delete_all_records(handle)) {
        report_sync_error(code, "clear_remote_database", database_name);
        return false;
    }
    return true;
}

namespace {

// Writes encoded records as new records (id 0) of one open database.
class new_record_writer {
public:
    explicit new_record_writer(uint8_t handle)
    {
        std::memset(&record_, 0, sizeof record_);
        record_.handle = handle;
    }
    // A failure is reported under step and answers false.
    bool write(std::vector<uint8_t> buffer, const char* step)
    {
        // Set anew for each record, so that an id left in record_ by the previous write cannot
        // make this one overwrite that record.
        record_.record_id = 0;
        record_.record_size = uint32_t(buffer.size());
        record_.total_bytes = uint16_t(buffer.size());
        record_.buffer = buffer.data();
        const long code = sync_write_record(&record_);
        // buffer is this call's own copy and is freed on return, while record_ lives on for the
        // next write.
        record_.buffer = nullptr;
        if (code) {
            report_sync_error(code, step, "");
            return false;
        }
        return true;
    }

private:
    raw_record record_;
};

// One exchange file and the handheld database it is loaded into.
template <class item>
struct upload {
    const char* step;  // the name the log gives the upload
    const char* database;
    const char* file_name;
    const char* previous_suffix;  // of the loaded file, kept aside
    // Fills items from the file, or answers false with the reason in error_text, which run_upload
    // then logs.
    bool (*read)(const std::string& directory, const std::string& file_name, typed_list<item>& items,
                 std::string& error_text);
    bool (*write)(uint8_t handle, const typed_list<item>& items);
};

// Reads the exchange file, empties the database and writes the file's
// records into it; true when the file was read and the database emptied.
template <class item>
bool run_upload(const sync_properties& properties, const upload<item>& kind)
{
    const std::string path = property_text(properties.Path, sizeof properties.Path);
    const std::string localname = property_text(properties.localname, sizeof properties.localname);
    uint8_t handle = 0;
    if (const long code = sync_open_database(kind.database, 0, &handle, mode_write)) {
        report_sync_error(code, kind.step, kind.database);
        return false;
    }
    const open_database open(handle);
    // The value logged as m_RemoteName is the upload's own database name, not the host's field of
    // that name, which only the trace step reads.
    conduit_log(format_text("***%s m_RemoteName=%s Path=%s localname=%s", kind.step, kind.database, path.c_str(),
                            localname.c_str()));
    typed_list<item> items;
    std::string error_text;
    // The order protects the handheld's data: the file is read completely before anything is
    // deleted, and && skips the clear when reading fails, so a missing or unreadable file leaves
    // the database as it was.
    if (kind.read(path, kind.file_name, items, error_text) && clear_remote_database(handle, kind.database)) {
        sync_reset_sync_flags(handle);
        kind.write(handle, items);
        // With the file renamed, the next sync does not find it under its own name and load it
        // again.
        keep_previous(path, kind.file_name, kind.previous_suffix, kind.step);
        return true;
    }
    // One entry, empty when only the clear failed (its failure is logged above).
    conduit_log(error_text);
    return false;
}

}  // namespace

bool write_place_database(uint8_t handle, const typed_list<upload_street>& streets)
{
    conduit_log("write place database");
    new_record_writer out(handle);
    for (const upload_street& street : streets) {
        // A street refused by one of these three checks is logged and passed over, and the rest
        // are still written. The entries open with "ERROR, " so that reports_failure counts them.
        if (street.node_count > max_street_nodes) {
            conduit_log(format_text("ERROR, street has too many nodes %s", street.name_text().c_str()));
            continue;
        }
        // Neither has a record form the handheld can draw.
        if (street.node_count == 0) {
            conduit_log(format_text("ERROR, street has no nodes %s", street.name_text().c_str()));
            continue;
        }
        // Layers 1 to 7 are written; 0 and 8 are both refused.
        if (street.layer < 1 || street.layer > 7) {
            conduit_log(format_text("ERROR, street has no road layer %s", street.name_text().c_str()));
            continue;
        }
        // Unlike a refused street, a failed write ends the loop; the records written before it
        // stay in the database.
        if (!out.write(encode_place_record(street), "write_place_database"))
            return false;
    }
    return true;
}

bool write_waypoint_database(uint8_t handle, const typed_list<upload_waypoint>& waypoints)
{
    conduit_log("Waypoint upsync");
    new_record_writer out(handle);
    // Nothing is refused here: encode_waypoint_record cuts a comment that is too long. An empty
    // list writes no record and answers true.
    for (const upload_waypoint& waypoint : waypoints)
        if (!out.write(encode_waypoint_record(waypoint), "write_waypoint_database"))
            return false;
    return true;
}

namespace {

// Runs one step; what it throws ends the step with a log line (its database
// is closed on the way out), and the sync goes on with the next step. The
// line is made without allocating: memory may have run out.
template <class step_function>
void run_step(const char* step, step_function run) noexcept
{
    // snprintf cuts a longer message to 159 characters and its terminator.
    char text[160];
    // bad_alloc derives from std::exception, so its handler has to stand first to be reached.
    try {
        run();
        return;
    } catch (const std::bad_alloc&) {
        std::snprintf(text, sizeof text, "***%s: Memory error.", step);
    } catch (const std::exception& e) {
        std::snprintf(text, sizeof text, "***%s: %s", step, e.what());
    }
    conduit_log(text);
}

}  // namespace

void run_sync_steps(const sync_properties& properties)
{
    // run_step opens its log line with the name given here and a colon, so these three names must
    // match the entries in reports_failure.
    run_step("read_trace_database", [&] { read_trace_database(properties); });
    run_step("sync_place_database", [&] { sync_place_database(properties); });
    run_step("sync_waypoints", [&] { sync_waypoints(properties); });
}

bool sync_place_database(const sync_properties& properties)
{
    // The values fill the fields of upload in their declared order, so a field added or moved
    // there must be followed here and in sync_waypoints.
    return run_upload<upload_street>(properties, {"sync_place_database", "PlaceDB", "place.dat", " previous map",
                                                  read_upload_map, write_place_database});
}

void sync_waypoints(const sync_properties& properties)
{
    run_upload<upload_waypoint>(properties, {"sync_waypoints", "WaypointDB", "waypoint.dat", " previous set",
                                             read_upload_waypoints, write_waypoint_database});
}

}  // namespace quill
