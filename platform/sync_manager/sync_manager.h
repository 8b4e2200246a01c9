#ifndef QUILL_SYNC_MANAGER_H
#define QUILL_SYNC_MANAGER_H
/* The handheld side of a sync, as the conduit sees it: one C function per
 * call the conduit makes, with the same arguments and results as the host's
 * libraries. The handheld is a folder of database files (<name>.pdb); the
 * host (quillsync, or a test) points the library at that folder, runs the
 * conduit, and reads back the log. */
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && defined(QUILL_SYNC_MANAGER_BUILD)
#define SYNC_MANAGER_API __declspec(dllexport)
#elif defined(_WIN32)
#define SYNC_MANAGER_API __declspec(dllimport)
#else
#define SYNC_MANAGER_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. 0 is success. */
enum {
    SYNC_ERR_NONE = 0,
    SYNC_ERR_FILE_NOT_FOUND = 0x4003,
    SYNC_ERR_FILE_NOT_OPEN = 0x4004,
    SYNC_ERR_RECORD_BUSY = 0x4006,
    SYNC_ERR_ROM_BASED = 0x4008,
    SYNC_ERR_READ_ONLY = 0x4009,
    SYNC_ERR_COMM_NOT_INIT = 0x400A,
    SYNC_ERR_REMOTE_BAD_ARG = 0x400F,
    /* A database file that cannot be parsed; the log says why. */
    SYNC_ERR_DAMAGED_DATABASE = 0x4010,
    /* The database could not be saved when it was closed. */
    SYNC_ERR_WRITE_FAILED = 0x4011
};

/* Open modes: bits the host checks. Reading the trace database uses 0xA0,
 * writing PlaceDB and WaypointDB 0x60. */
enum {
    SYNC_MODE_READ = 0x80,
    SYNC_MODE_WRITE = 0x40,
    SYNC_MODE_EXCLUSIVE = 0x20
};

/* The record descriptor passed by address to the read and write calls:
 * 28 bytes, packed, native (little-endian) integers. On a 64-bit build the
 * buffer pointer takes the 8 bytes at offset 20, its own field and the
 * reserved one after it. */
#pragma pack(push, 1)
typedef struct raw_record {
    uint8_t handle;        /*  0 */
    uint32_t record_id;    /*  1 */
    uint16_t record_index; /*  5 */
    uint8_t attributes;    /*  7 */
    uint16_t category;     /*  8 */
    uint32_t conduit_id;   /* 10 */
    uint32_t record_size;  /* 14 */
    uint16_t total_bytes;  /* 18 */
    uint8_t* buffer;       /* 20 */
#if UINTPTR_MAX == 0xFFFFFFFFu
    uint32_t reserved;     /* 24 */
#endif
} raw_record;
#pragma pack(pop)

/* Sync calls (ordinal in the host's library in brackets). */
SYNC_MANAGER_API long sync_register_conduit(uint32_t* conduit_handle);                        /* 22 */
SYNC_MANAGER_API long sync_unregister_conduit(uint32_t conduit_handle);                       /* 23 */
SYNC_MANAGER_API long sync_open_database(const char* name, int card, uint8_t* handle, uint8_t mode); /* 26 */
SYNC_MANAGER_API long sync_close_database(uint8_t handle);                                    /* 28 */
SYNC_MANAGER_API long SyncGetDBRecordCount(uint8_t handle, uint16_t* count);
SYNC_MANAGER_API long sync_read_record_by_index(raw_record* record);                          /* 36 */
SYNC_MANAGER_API long sync_write_record(raw_record* record);                                  /* 32 */
SYNC_MANAGER_API long sync_delete_all_records(uint8_t handle);                                /* 41 */
/* Marks every record as synchronised (clears the dirty bits) and stamps the
 * backup date; the conduit calls it after reading or emptying a database. */
SYNC_MANAGER_API long sync_reset_sync_flags(uint8_t handle);                                  /* 40 */
/* The log library's add-entry call (ordinal 52). */
SYNC_MANAGER_API long log_add_entry(const char* text, long level, long flags);

/* Host side: set up the stand-in and read what the conduit left. */
SYNC_MANAGER_API void sync_host_set_handheld_dir(const char* directory);
/* The result the next register calls give (0 by default). */
SYNC_MANAGER_API void sync_host_set_register_result(long code);
/* Makes the call with this name ("open", "read", "write", "delete_all",
 * "count", "reset") fail with code after `after` successful calls of it;
 * a code of 0 removes the fault. For exercising the conduit's error paths. */
SYNC_MANAGER_API void sync_host_inject_fault(const char* call, long code, unsigned after);
/* Closes (and saves) every database still open, clears faults and the log. */
SYNC_MANAGER_API void sync_host_reset(void);
SYNC_MANAGER_API void sync_host_clear_log(void);
SYNC_MANAGER_API size_t sync_host_open_count(void);
SYNC_MANAGER_API size_t sync_host_log_count(void);
SYNC_MANAGER_API const char* sync_host_log_entry(size_t index);

#ifdef __cplusplus
}
#endif

#endif
