#pragma once
// The document commands of trails, waypoints and routes that open dialogs:
// View Trail, View Waypoints, Route from Waypoints and the current routes.
namespace quill {

class app_quilldesk;

void register_route_commands(app_quilldesk& app);

}  // namespace quill
