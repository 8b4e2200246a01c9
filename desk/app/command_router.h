#pragma once
// Routing of a command along the active view, its document, the child frame,
// the main frame and the application: the first target with a handler takes
// it; with no handler on the route the item is disabled.
#include <vector>

#include "desk/widgets/command_target.h"

namespace quill {

class command_router {
public:
    // The route in order; null entries (no active view, no document) are
    // skipped.
    explicit command_router(std::vector<command_target*> route) : m_route(std::move(route)) {}

    command_state state_of(int id) const;
    // Runs id on the first target that handles it, when that target says the
    // command is enabled; answers whether it ran.
    bool run(int id, bool shift = false) const;

private:
    command_target* handler_of(int id, command_state& state) const;

    std::vector<command_target*> m_route;
};

}  // namespace quill
