// The four entry points the sync host looks up by name.
#include "conduit/conduit_api.h"
#include "conduit/conduit_log.h"
#include "conduit/conduit_sync.h"
#include "platform/sync_manager/sync_manager.h"

#include <cstring>

using namespace quill;

extern "C" long OpenConduit(void* host, sync_properties& properties)
{
    if (!host) {
        conduit_log("Quillmap Conduit closing.");
        return -1;
    }
    uint32_t conduit_handle = 0;
    if (const long code = sync_register_conduit(&conduit_handle)) {
        conduit_log("Quillmap Conduit unable to register.");
        conduit_log("Quillmap Conduit closing.");
        return code;
    }
    conduit_log("Quillmap Conduit Open & Registered");
    // Each step logs its own failures; a failed step does not stop the next.
    run_sync_steps(properties);
    sync_unregister_conduit(conduit_handle);
    conduit_log("Quillmap Conduit closing.");
    return 0;
}

extern "C" long GetConduitName(char* name)
{
    // The host's buffer carries no length; the name is four bytes with its terminator.
    if (name)
        std::memcpy(name, "VUZ", 4);
    return 0;
}

extern "C" long GetConduitVersion() { return 0x101; }

extern "C" long ConfigureConduit(conduit_preferences& preferences)
{
    preferences.action_this_sync = 0;
    preferences.action_default = 2;
    return 0;
}
