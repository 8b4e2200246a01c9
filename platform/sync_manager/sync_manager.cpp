/*
 * Answers the conduit's sync calls from a folder of database files. One process-wide state holds
 * the folder, the open databases by handle, the injected faults and the log. Opening reads a whole
 * file into memory, the record calls work on that copy, and closing or a host reset writes it back
 * if it was changed. The host must set the folder before the first open. Nothing here locks, so
 * calls must come one at a time.
 */
#include "platform/sync_manager/sync_manager.h"

#include "common/text_format.h"
#include "platform/file_names.h"
#include "platform/palm_database.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The size holds for both pointer widths: 20 bytes of fields plus an 8-byte pointer, or plus a
// 4-byte pointer and the 4 reserved bytes.
static_assert(sizeof(raw_record) == 28, "the record descriptor is 28 bytes");
static_assert(offsetof(raw_record, record_index) == 5 && offsetof(raw_record, record_size) == 14 &&
                  offsetof(raw_record, total_bytes) == 18 && offsetof(raw_record, buffer) == 20,
              "record descriptor offsets");

namespace {

using namespace quill;

// The in-memory copy of one file. The record calls change only db and set modified, which tells
// save() that the file must be written.
struct open_database {
    std::string name;
    std::string path;
    uint8_t mode = 0;
    bool modified = false;
    palm_database db;
};

// A code of 0 means no fault; after is the number of calls still let through.
struct fault {
    long code = 0;
    unsigned after = 0;
};

struct stand_in {
    std::string handheld_dir;
    long register_result = 0;
    // Not restarted by sync_host_reset, so a later conduit gets a new number.
    uint32_t next_conduit_handle = 1;
    std::map<uint8_t, std::unique_ptr<open_database>> open;
    std::map<std::string, fault> faults;
    std::vector<std::string> log;
};

// Built on the first call, so it does not depend on the order in which globals are initialised.
stand_in& state()
{
    static stand_in s;
    return s;
}

// Answers the injected code once its call has succeeded `after` times.
long injected(const char* call)
{
    // With after = 2 the first two calls get 0 while the count drops to 0; the third and later
    // ones get the code, until the fault is replaced or the state reset.
    auto it = state().faults.find(call);
    if (it == state().faults.end() || it->second.code == 0)
        return 0;
    if (it->second.after > 0) {
        --it->second.after;
        return 0;
    }
    return it->second.code;
}

void note(const std::string& text) { state().log.push_back(text); }

// The pointer is good only until the database is closed or the host resets.
open_database* find_open(uint8_t handle)
{
    auto it = state().open.find(handle);
    return it == state().open.end() ? nullptr : it->second.get();
}

uint32_t now_palm() { return palm_time_from_unix(int64_t(std::time(nullptr))); }

long save(open_database& d)
{
    // An unchanged database is not rewritten, so its file keeps its modification time and number.
    if (!d.modified)
        return SYNC_ERR_NONE;
    d.db.modification_time = now_palm();
    ++d.db.modification_number;
    std::string error;
    if (!write_palm_database(d.path, d.db, error)) {
        note("Handheld database " + d.name + " not saved: " + error);
        return SYNC_ERR_WRITE_FAILED;
    }
    d.modified = false;
    return SYNC_ERR_NONE;
}

}  // namespace

extern "C" {

long sync_register_conduit(uint32_t* conduit_handle)
{
    if (!conduit_handle)
        return SYNC_ERR_REMOTE_BAD_ARG;
    // A refused registration uses up no number and leaves the caller's handle as it was.
    if (state().register_result != 0)
        return state().register_result;
    *conduit_handle = state().next_conduit_handle++;
    return SYNC_ERR_NONE;
}

// Registration stores nothing per conduit, so there is nothing to release.
long sync_unregister_conduit(uint32_t) { return SYNC_ERR_NONE; }

long sync_open_database(const char* name, int card, uint8_t* handle, uint8_t mode)
{
    if (const long code = injected("open"))
        return code;
    if (!name || !handle || card != 0)
        return SYNC_ERR_REMOTE_BAD_ARG;
    const std::string db_name = name;
    // The name becomes a file name in the handheld folder.
    if (!is_single_path_component(db_name) || db_name.size() >= palm_name_size)
        return SYNC_ERR_REMOTE_BAD_ARG;
    // The exclusive bit alone (0x20) is refused; 0xA0 passes by its read bit and 0x60 by its write
    // bit.
    if ((mode & (SYNC_MODE_READ | SYNC_MODE_WRITE)) == 0)
        return SYNC_ERR_REMOTE_BAD_ARG;
    stand_in& s = state();
    if (s.handheld_dir.empty())
        return SYNC_ERR_COMM_NOT_INIT;
    // One database has at most one copy in memory; with two, the later close would overwrite what
    // the earlier one saved.
    for (const auto& [h, d] : s.open)
        if (d->name == db_name)
            return SYNC_ERR_RECORD_BUSY;
    const std::string path = (std::filesystem::path(s.handheld_dir) / (db_name + ".pdb")).string();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return SYNC_ERR_FILE_NOT_FOUND;
    auto d = std::make_unique<open_database>();
    std::string why;
    if (!read_palm_database(path, d->db, why)) {
        note("Handheld database " + db_name + " is damaged: " + why);
        return SYNC_ERR_DAMAGED_DATABASE;
    }
    // Takes the lowest free handle: with 1 and 3 open the answer is 2. Handle 0 is never given
    // out, because reaching it means the 8-bit counter has wrapped after 255.
    uint8_t free_handle = 1;
    while (s.open.count(free_handle))
        if (++free_handle == 0)
            return SYNC_ERR_RECORD_BUSY;  // 255 databases open
    d->name = db_name;
    d->path = path;
    d->mode = mode;
    // Only a database that was read completely gets a handle.
    s.open[free_handle] = std::move(d);
    *handle = free_handle;
    return SYNC_ERR_NONE;
}

long sync_close_database(uint8_t handle)
{
    auto it = state().open.find(handle);
    if (it == state().open.end())
        return SYNC_ERR_FILE_NOT_OPEN;
    // The handle is released even when saving fails; the unsaved changes are then gone and the
    // result reports it.
    const long result = save(*it->second);
    state().open.erase(it);
    return result;
}

long SyncGetDBRecordCount(uint8_t handle, uint16_t* count)
{
    if (!count)
        return SYNC_ERR_REMOTE_BAD_ARG;
    *count = 0;
    if (const long code = injected("count"))
        return code;
    open_database* d = find_open(handle);
    if (!d)
        return SYNC_ERR_FILE_NOT_OPEN;
    *count = uint16_t(d->db.records.size());
    return SYNC_ERR_NONE;
}

// The caller fills in handle, record_index, total_bytes and buffer; the other fields, apart from
// conduit_id, are set only on success.
long sync_read_record_by_index(raw_record* record)
{
    if (!record)
        return SYNC_ERR_REMOTE_BAD_ARG;
    if (const long code = injected("read"))
        return code;
    open_database* d = find_open(record->handle);
    if (!d)
        return SYNC_ERR_FILE_NOT_OPEN;
    if (record->record_index >= d->db.records.size())
        return SYNC_ERR_REMOTE_BAD_ARG;
    const palm_record& r = d->db.records[record->record_index];
    // A record that does not fit the caller's buffer is refused whole.
    if (r.data.size() > record->total_bytes || (!record->buffer && !r.data.empty()))
        return SYNC_ERR_REMOTE_BAD_ARG;
    // An empty record may come with a null buffer, which memcpy must not be given even for 0
    // bytes.
    if (!r.data.empty())
        std::memcpy(record->buffer, r.data.data(), r.data.size());
    record->record_id = r.unique_id;
    // The stored byte holds flags in its upper half and the category in its lower: 0x83 becomes
    // attributes 0x80 and category 3.
    record->attributes = uint8_t(r.attributes & 0xF0);
    record->category = uint16_t(r.attributes & 0x0F);
    record->record_size = uint32_t(r.data.size());
    return SYNC_ERR_NONE;
}

// Id 0 adds a record under a fresh id, a known id replaces that record, and an unknown one is
// added under the id given. The id used goes back in the descriptor.
long sync_write_record(raw_record* record)
{
    if (!record)
        return SYNC_ERR_REMOTE_BAD_ARG;
    if (const long code = injected("write"))
        return code;
    open_database* d = find_open(record->handle);
    if (!d)
        return SYNC_ERR_FILE_NOT_OPEN;
    if (!(d->mode & SYNC_MODE_WRITE))
        return SYNC_ERR_READ_ONLY;
    if (record->record_size > record->total_bytes || (!record->buffer && record->record_size > 0))
        return SYNC_ERR_REMOTE_BAD_ARG;
    // Ids have 24 bits and categories 4; a larger category would otherwise be cut by the mask
    // below.
    if (record->record_id > 0xFFFFFFu || record->category > 0x0F)
        return SYNC_ERR_REMOTE_BAD_ARG;
    std::vector<palm_record>& records = d->db.records;
    palm_record* target = nullptr;
    if (record->record_id != 0) {
        auto it = std::find_if(records.begin(), records.end(),
                               [&](const palm_record& r) { return r.unique_id == record->record_id; });
        if (it != records.end())
            target = &*it;
    }
    if (!target) {
        // The limit applies to additions only, so records of a full database can still be
        // replaced.
        if (records.size() >= palm_max_records)
            return SYNC_ERR_REMOTE_BAD_ARG;
        palm_record fresh;
        fresh.unique_id = record->record_id != 0 ? record->record_id : d->db.fresh_unique_id();
        records.push_back(std::move(fresh));
        // Taken after push_back, which may move the whole vector.
        target = &records.back();
    }
    target->attributes = uint8_t((record->attributes & 0xF0) | (record->category & 0x0F));
    target->data.assign(record->buffer, record->buffer + record->record_size);
    record->record_id = target->unique_id;
    d->modified = true;
    return SYNC_ERR_NONE;
}

long sync_delete_all_records(uint8_t handle)
{
    if (const long code = injected("delete_all"))
        return code;
    open_database* d = find_open(handle);
    if (!d)
        return SYNC_ERR_FILE_NOT_OPEN;
    if (!(d->mode & SYNC_MODE_WRITE))
        return SYNC_ERR_READ_ONLY;
    // The file keeps its records until the database is saved.
    d->db.records.clear();
    d->modified = true;
    return SYNC_ERR_NONE;
}

// Needs no write mode: a database opened for reading is changed too, and its file is rewritten on
// close.
long sync_reset_sync_flags(uint8_t handle)
{
    if (const long code = injected("reset"))
        return code;
    open_database* d = find_open(handle);
    if (!d)
        return SYNC_ERR_FILE_NOT_OPEN;
    for (palm_record& r : d->db.records)
        r.attributes = uint8_t(r.attributes & ~palm_record_dirty);
    d->db.backup_time = now_palm();
    d->modified = true;
    return SYNC_ERR_NONE;
}

// Level and flags are ignored. These entries share one log with the notes on damaged or unsaved
// databases.
long log_add_entry(const char* text, long, long)
{
    note(text ? text : "");
    return 0;
}

// Databases already open keep the path they were opened with. Null clears the folder, and opening
// then answers SYNC_ERR_COMM_NOT_INIT.
void sync_host_set_handheld_dir(const char* directory) { state().handheld_dir = directory ? directory : ""; }

void sync_host_set_register_result(long code) { state().register_result = code; }

void sync_host_inject_fault(const char* call, long code, unsigned after)
{
    if (call)
        state().faults[call] = fault{code, after};
}

void sync_host_reset(void)
{
    stand_in& s = state();
    // Saving must come before the clear, which destroys the copies in memory. The handheld folder
    // stays set.
    for (auto& [h, d] : s.open)
        save(*d);
    s.open.clear();
    s.faults.clear();
    s.log.clear();
    s.register_result = 0;
}

void sync_host_clear_log(void) { state().log.clear(); }

size_t sync_host_open_count(void) { return state().open.size(); }
size_t sync_host_log_count(void) { return state().log.size(); }

// The text belongs to the log: copy it before another entry is added or the log is cleared. An
// index past the end gives null.
const char* sync_host_log_entry(size_t index)
{
    return index < state().log.size() ? state().log[index].c_str() : nullptr;
}

}  // extern "C"
