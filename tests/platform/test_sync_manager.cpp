/*
 * Drives the sync calls against a handheld whose databases are .pdb files in a temporary folder. A
 * test creates a database, opens it for a handle, works on records through that handle and closes
 * it, then often loads the file again to see what was kept. The host's state is shared by the
 * whole process rather than held in an object, so the fixture resets it before and after each
 * test.
 */
#include "platform/sync_manager/sync_manager.h"

#include "platform/palm_database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

namespace quill {
namespace {

class sync_manager : public testing::Test {
protected:
    void SetUp() override
    {
        sync_host_reset();
        sync_host_set_handheld_dir(dir.path().c_str());
    }
    void TearDown() override
    {
        sync_host_reset();
        // Without a folder a later open fails with SYNC_ERR_COMM_NOT_INIT, so nothing can reach
        // the folder of a finished test.
        sync_host_set_handheld_dir("");
    }

    void make_database(const std::string& name, std::vector<std::vector<uint8_t>> records)
    {
        palm_database db;
        db.set_name(name);
        // Records start out dirty, which lets a test see the flag being cleared later.
        for (auto& data : records)
            db.records.push_back({palm_record_dirty, db.fresh_unique_id(), std::move(data)});
        std::string error;
        ASSERT_TRUE(write_palm_database(dir.file(name + ".pdb"), db, error)) << error;
    }
    palm_database load(const std::string& name)
    {
        palm_database db;
        std::string error;
        // An ASSERT macro cannot be used in a function that returns a value, so a failed read is
        // recorded and the test goes on with whatever was loaded.
        EXPECT_TRUE(read_palm_database(dir.file(name + ".pdb"), db, error)) << error;
        return db;
    }
    // An id of 0 asks for a new record and any other id names the one to replace. The call stores
    // the id it used in the record, and last_id passes it on to the test. total_bytes has 16 bits,
    // so keep the data under 65536 bytes.
    long write(uint8_t handle, const std::vector<uint8_t>& bytes, uint32_t id = 0)
    {
        raw_record r{};
        r.handle = handle;
        r.record_id = id;
        r.record_size = uint32_t(bytes.size());
        r.total_bytes = uint16_t(bytes.size());
        std::vector<uint8_t> copy = bytes;
        r.buffer = copy.data();
        const long code = sync_write_record(&r);
        last_id = r.record_id;
        return code;
    }

    test::temp_dir dir;
    uint32_t last_id = 0;
};

TEST_F(sync_manager, opens_by_name_and_mode)
{
    make_database("PlaceDB", {});
    uint8_t handle = 0;
    // The order of the rows matters: the fifth opens PlaceDB and leaves it open, which makes the
    // sixth fail as busy. That failure must not disturb the handle, which is used for closing
    // below.
    struct {
        const char* name;
        uint8_t mode;
        long expected;
    } cases[] = {
        {"Missing", 0x60, SYNC_ERR_FILE_NOT_FOUND},
        {"../PlaceDB", 0x60, SYNC_ERR_REMOTE_BAD_ARG},
        {"", 0xA0, SYNC_ERR_REMOTE_BAD_ARG},
        {"PlaceDB", 0x00, SYNC_ERR_REMOTE_BAD_ARG},
        {"PlaceDB", 0x60, SYNC_ERR_NONE},
        {"PlaceDB", 0xA0, SYNC_ERR_RECORD_BUSY},  // already open
    };
    for (const auto& c : cases)
        EXPECT_EQ(sync_open_database(c.name, 0, &handle, c.mode), c.expected) << c.name << " " << int(c.mode);
    EXPECT_EQ(sync_host_open_count(), 1u);
    EXPECT_EQ(sync_close_database(handle), SYNC_ERR_NONE);
    EXPECT_EQ(sync_close_database(handle), SYNC_ERR_FILE_NOT_OPEN);
    sync_host_set_handheld_dir("");
    EXPECT_EQ(sync_open_database("PlaceDB", 0, &handle, 0x60), SYNC_ERR_COMM_NOT_INIT);
}

TEST_F(sync_manager, writes_fresh_unique_ids_and_keeps_them_on_close)
{
    make_database("WaypointDB", {{1}, {2}});
    uint8_t handle = 0;
    ASSERT_EQ(sync_open_database("WaypointDB", 0, &handle, 0x60), SYNC_ERR_NONE);
    std::set<uint32_t> ids;
    for (uint8_t i = 0; i < 3; ++i) {
        ASSERT_EQ(write(handle, {i, i}), SYNC_ERR_NONE);
        EXPECT_NE(last_id, 0u);
        ids.insert(last_id);
    }
    EXPECT_EQ(ids.size(), 3u);
    // A known id replaces that record.
    ASSERT_EQ(write(handle, {9}, *ids.begin()), SYNC_ERR_NONE);
    // Starts at a value that cannot be right, so a call that stores nothing is noticed.
    uint16_t count = 99;
    EXPECT_EQ(SyncGetDBRecordCount(handle, &count), SYNC_ERR_NONE);
    EXPECT_EQ(count, 5);
    ASSERT_EQ(sync_close_database(handle), SYNC_ERR_NONE);

    const palm_database db = load("WaypointDB");
    ASSERT_EQ(db.records.size(), 5u);
    std::set<uint32_t> all;
    for (const palm_record& r : db.records)
        all.insert(r.unique_id);
    EXPECT_EQ(all.size(), 5u) << "no id is given twice, old ones included";
    // Two old records come first, so the three new ones are at 2, 3 and 4. The smallest new id
    // belonged to index 2, whose data {0, 0} became {9} in place, while index 4 still holds {2,
    // 2}.
    EXPECT_EQ(db.records[2].data, std::vector<uint8_t>{9});
    EXPECT_EQ(db.records[4].data, (std::vector<uint8_t>{2, 2}));
}

TEST_F(sync_manager, reads_by_index_into_the_callers_buffer)
{
    // One record fills the 20-byte buffer exactly and the other is a byte too long, which tests
    // both sides of the limit.
    make_database("QuillTraceDB", {std::vector<uint8_t>(20, 7), std::vector<uint8_t>(21, 8)});
    uint8_t handle = 0;
    ASSERT_EQ(sync_open_database("QuillTraceDB", 0, &handle, 0xA0), SYNC_ERR_NONE);
    uint8_t buffer[20] = {};
    raw_record r{};
    r.handle = handle;
    // Going in, this is the room in the buffer; the length of the record comes back in
    // record_size.
    r.total_bytes = 20;
    r.buffer = buffer;
    ASSERT_EQ(sync_read_record_by_index(&r), SYNC_ERR_NONE);
    EXPECT_EQ(uint32_t(r.record_size), 20u);
    EXPECT_EQ(uint32_t(r.record_id), 1u);
    EXPECT_EQ(r.attributes, palm_record_dirty);
    EXPECT_EQ(buffer[19], 7);
    r.record_index = 1;
    EXPECT_EQ(sync_read_record_by_index(&r), SYNC_ERR_REMOTE_BAD_ARG) << "21 bytes do not fit 20";
    // Two records have the indexes 0 and 1, so 2 is the first one past the end.
    r.record_index = 2;
    EXPECT_EQ(sync_read_record_by_index(&r), SYNC_ERR_REMOTE_BAD_ARG);
    EXPECT_EQ(write(handle, {1}), SYNC_ERR_READ_ONLY);
    EXPECT_EQ(sync_delete_all_records(handle), SYNC_ERR_READ_ONLY);
    // Marking the records synchronised works on a database opened for reading.
    EXPECT_EQ(sync_reset_sync_flags(handle), SYNC_ERR_NONE);
    ASSERT_EQ(sync_close_database(handle), SYNC_ERR_NONE);
    const palm_database db = load("QuillTraceDB");
    EXPECT_EQ(db.records.size(), 2u);
    // Read back from disk: closing saved the cleared flags even though the database was opened for
    // reading.
    EXPECT_EQ(db.records[0].attributes & palm_record_dirty, 0);
    EXPECT_NE(db.backup_time, 0u);
}

TEST_F(sync_manager, deletes_all_records)
{
    make_database("PlaceDB", {{1}, {2}, {3}});
    uint8_t handle = 0;
    ASSERT_EQ(sync_open_database("PlaceDB", 0, &handle, 0x60), SYNC_ERR_NONE);
    EXPECT_EQ(sync_delete_all_records(handle), SYNC_ERR_NONE);
    uint16_t count = 99;
    SyncGetDBRecordCount(handle, &count);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(sync_close_database(handle), SYNC_ERR_NONE);
    EXPECT_TRUE(load("PlaceDB").records.empty());
    EXPECT_EQ(sync_delete_all_records(handle), SYNC_ERR_FILE_NOT_OPEN);
    count = 99;
    SyncGetDBRecordCount(handle, &count);
    EXPECT_EQ(count, 0) << "a failed count leaves 0";
}

TEST_F(sync_manager, reports_a_damaged_database_in_the_log)
{
    // Forty bytes are too few for the 78-byte header of a Palm database.
    test::write_file_bytes(dir.file("PlaceDB.pdb"), std::string(40, 'x'));
    uint8_t handle = 0;
    EXPECT_EQ(sync_open_database("PlaceDB", 0, &handle, 0x60), SYNC_ERR_DAMAGED_DATABASE);
    ASSERT_EQ(sync_host_log_count(), 1u);
    EXPECT_NE(std::string(sync_host_log_entry(0)).find("Handheld database PlaceDB is damaged"), std::string::npos);
    EXPECT_EQ(sync_host_open_count(), 0u);
}

TEST_F(sync_manager, injected_faults_hit_the_named_call_after_its_count)
{
    make_database("PlaceDB", {});
    uint8_t handle = 0;
    ASSERT_EQ(sync_open_database("PlaceDB", 0, &handle, 0x60), SYNC_ERR_NONE);
    // The last argument is the number of calls let through first: with 1, the first write succeeds
    // and the second fails.
    sync_host_inject_fault("write", SYNC_ERR_RECORD_BUSY, 1);
    EXPECT_EQ(write(handle, {1}), SYNC_ERR_NONE);
    EXPECT_EQ(write(handle, {2}), SYNC_ERR_RECORD_BUSY);
    uint32_t conduit = 0;
    sync_host_set_register_result(0x4004);
    EXPECT_EQ(sync_register_conduit(&conduit), 0x4004);
    log_add_entry("a line", -1, 0);
    // Entry 0 is the line just added, so neither the injected fault nor the refused registration
    // logged anything.
    EXPECT_STREQ(sync_host_log_entry(0), "a line");
}

}  // namespace
}  // namespace quill
