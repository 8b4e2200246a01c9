/*
 * Loads the conduit library once per suite and gives each test a fresh pair of folders with three
 * empty databases. A test puts its input files in `qm` and its records in the handheld databases,
 * calls run(), then compares `log`, the files and records_of() with what it expects. The sync host
 * keeps its state outside the fixture object, so SetUp and TearDown both reset it.
 */
#pragma once
// A sync host for tests: a user's exchange folder and a handheld folder in a
// temporary directory, the built QuillCond loaded with dlopen, and the log
// of each run.
#include "conduit/conduit_api.h"
#include "platform/palm_database.h"
#include "platform/sync_manager/sync_manager.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace quill::test {

class conduit_host : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // RTLD_NOW resolves undefined functions at load, so a missing one fails here with
        // dlerror's text and not in the middle of a test.
        library = dlopen(QUILL_CONDUIT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        open_conduit = reinterpret_cast<open_conduit_fn>(dlsym(library, "OpenConduit"));
        get_name = reinterpret_cast<get_conduit_name_fn>(dlsym(library, "GetConduitName"));
        get_version = reinterpret_cast<get_conduit_version_fn>(dlsym(library, "GetConduitVersion"));
        configure = reinterpret_cast<configure_conduit_fn>(dlsym(library, "ConfigureConduit"));
    }
    static void TearDownTestSuite()
    {
        if (library)
            dlclose(library);
        library = nullptr;
    }

    void SetUp() override
    {
        // dlsym answers null for a missing export; this check stops the test before a null
        // function is called.
        ASSERT_TRUE(open_conduit && get_name && get_version && configure) << "an export is missing";
        // Both folders end in a slash because file names are simply appended to them.
        qm = dir.dir() + "Ann/qm/";
        handheld = dir.dir() + "Ann/handheld/";
        std::filesystem::create_directories(qm);
        std::filesystem::create_directories(handheld);
        for (const char* name : {"PlaceDB", "WaypointDB", "QuillTraceDB"})
            put_database(name, {});
        std::strcpy(properties.Path, qm.c_str());
        std::strcpy(properties.localname, "trail.csv");
        properties.m_RemoteName[0] = "QuillTraceDB";
        sync_host_reset();
        sync_host_set_handheld_dir(handheld.c_str());
    }
    void TearDown() override
    {
        sync_host_reset();
        sync_host_set_handheld_dir("");
    }

    // Records get the dirty flag and a fresh id, as if just written on the handheld, so a test can
    // see whether a sync cleared the flag.
    void put_database(const std::string& name, const std::vector<std::vector<uint8_t>>& records)
    {
        palm_database db;
        db.set_name(name);
        db.set_creator("QMap");
        for (const auto& data : records)
            db.records.push_back({palm_record_dirty, db.fresh_unique_id(), data});
        std::string error;
        ASSERT_TRUE(write_palm_database(handheld + name + ".pdb", db, error)) << error;
    }
    std::vector<std::vector<uint8_t>> records_of(const std::string& name)
    {
        palm_database db;
        std::string error;
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(read_palm_database(handheld + name + ".pdb", db, error)) << error;
        std::vector<std::vector<uint8_t>> out;
        for (const palm_record& r : db.records)
            out.push_back(r.data);
        return out;
    }

    // Runs one sync and answers OpenConduit's result; the log is in `log`.
    long run(bool with_host = true)
    {
        sync_host_clear_log();
        int host_object = 0;
        const long result = open_conduit(with_host ? &host_object : nullptr, properties);
        // The entries are copied here, so a test that calls open_conduit directly must ask the
        // host for them.
        log.clear();
        for (size_t i = 0; i < sync_host_log_count(); ++i)
            log.push_back(sync_host_log_entry(i));
        EXPECT_EQ(sync_host_open_count(), 0u) << "every opened database is closed";
        return result;
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(qm + name); }

    static inline void* library = nullptr;
    static inline open_conduit_fn open_conduit = nullptr;
    static inline get_conduit_name_fn get_name = nullptr;
    static inline get_conduit_version_fn get_version = nullptr;
    static inline configure_conduit_fn configure = nullptr;

    temp_dir dir;
    std::string qm;
    std::string handheld;
    sync_properties properties;
    std::vector<std::string> log;
};

}  // namespace quill::test
