/*
 * Finds the first target on the route that claims a command; state_of reports that target's
 * answer, and run calls it only when enabled.
 */
#include "desk/app/command_router.h"

namespace quill {

command_target* command_router::handler_of(int id, command_state& state) const
{
    for (command_target* target : m_route) {
        if (!target)
            continue;
        state = target->command_state_of(id);
        if (state.handled)
            return target;
    }
    state = {};
    return nullptr;
}

command_state command_router::state_of(int id) const
{
    command_state state;
    handler_of(id, state);
    return state;
}

bool command_router::run(int id, bool shift) const
{
    command_state state;
    command_target* target = handler_of(id, state);
    // A target that claims the command but disables it still ends the search.
    if (!target || !state.enabled)
        return false;
    target->run_command(id, shift);
    return true;
}

}  // namespace quill
