#pragma once
// One stop on a command's route: it either has a handler for an id (and then
// says whether the item is enabled and checked) or it passes the id on.
#include "common/command_ids.h"

namespace quill {

class command_target {
public:
    virtual ~command_target() = default;
    // handled false: no handler here, the next target is asked.
    virtual command_state command_state_of(int id) = 0;
    // Runs the command; only called after command_state_of said handled.
    virtual void run_command(int id, bool shift) = 0;
};

}  // namespace quill
