#pragma once
// The document commands that exchange files with the handheld: export and
// import of the subset (Place.dat) and of the waypoints (waypoint.dat), all
// starting in the handheld user's exchange folder.
namespace quill {

class app_quilldesk;

void register_exchange_commands(app_quilldesk& app);

}  // namespace quill
