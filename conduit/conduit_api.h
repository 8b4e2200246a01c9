#pragma once
// What the sync host and QuillCond pass each other: the sync properties the
// host fills for each sync, the preference record of ConfigureConduit, and
// the four exports, all by plain C name.
#include <cstddef>
#include <cstdint>

namespace quill {

constexpr size_t sync_text_size = 256;
constexpr size_t sync_remote_name_slots = 4;

// The fields sit at fixed byte offsets in the host's record.
#pragma pack(push, 4)
struct sync_properties {
    int32_t sync_kind = 0;                    // 0
    char Path[sync_text_size] = {};           // 4: exchange folder, ending in a separator
    char localname[sync_text_size] = {};      // 260: trail file name
    char user_name[sync_text_size] = {};      // 516
    const char* m_RemoteName[sync_remote_name_slots] = {};  // 772: entry 0 names the trace database
};
#pragma pack(pop)
static_assert(offsetof(sync_properties, Path) == 4);
static_assert(offsetof(sync_properties, localname) == 260);
static_assert(offsetof(sync_properties, m_RemoteName) == 772);

// The host's preference record; ConfigureConduit sets the two fields.
struct conduit_preferences {
    char host_fields[516] = {};
    int32_t action_this_sync = -1;  // 516
    int32_t action_default = -1;    // 520
};
static_assert(offsetof(conduit_preferences, action_this_sync) == 516);
static_assert(offsetof(conduit_preferences, action_default) == 520);

}  // namespace quill

#if defined(_WIN32)
#define QUILL_CONDUIT_EXPORT __declspec(dllexport)
#else
#define QUILL_CONDUIT_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
QUILL_CONDUIT_EXPORT long OpenConduit(void* host, quill::sync_properties& properties);
QUILL_CONDUIT_EXPORT long GetConduitName(char* name);
QUILL_CONDUIT_EXPORT long GetConduitVersion();
QUILL_CONDUIT_EXPORT long ConfigureConduit(quill::conduit_preferences& preferences);
}

// Types of the exports, for a host that looks them up by name.
using open_conduit_fn = long (*)(void*, quill::sync_properties&);
using get_conduit_name_fn = long (*)(char*);
using get_conduit_version_fn = long (*)();
using configure_conduit_fn = long (*)(quill::conduit_preferences&);
