// The document's part of the command table: what it runs itself and what
// each of its menu items and buttons shows.
#include "desk/document/doc_quilldesk.h"
#include "desk/serial/serial_port.h"

namespace quill {

// True means the id belongs to this table, not that the work succeeded: cmd_start_gps answers true
// even when the port cannot be opened. The tool commands go through set_map_mode, which ignores
// them while there is no map view.
bool doc_quilldesk::handle_command(int id, bool shift)
{
    switch (id) {
    case cmd_zoom_in: set_map_mode(tool_zoom_in); return true;
    case cmd_zoom_out: zoom_out(); return true;
    case cmd_scroll_west: scroll_west(); return true;
    case cmd_scroll_east: scroll_east(); return true;
    case cmd_scroll_north: scroll_north(); return true;
    case cmd_scroll_south: scroll_south(); return true;
    case cmd_start_gps: start_gps(); return true;
    case cmd_stop_gps: stop_gps(); return true;
    case cmd_read_county_index: open_county_index(); return true;
    case cmd_grab_subset: set_map_mode(shift ? tool_grab_add : tool_grab); return true;
    case cmd_distance: set_map_mode(tool_distance); return true;
    // A toggle: choosing the command while its tool is on goes back to tool_select, which is why
    // state_of leaves the item enabled when checked.
    case cmd_add_waypoint:
        set_map_mode(map_mode() == tool_add_waypoint ? tool_select : tool_add_waypoint);
        return true;
    // A drag under way has its own mode, 11 against 10 here, so choosing the command then puts the
    // mode back to 10.
    case cmd_drag_scroll:
        if (map_mode() != tool_drag_scroll)
            set_map_mode(tool_drag_scroll);
        return true;
    case cmd_select: set_map_mode(tool_select); return true;
    case cmd_corridor_expansion: corridor_expansion(); return true;
    case cmd_convert_selection: convert_selection_to_waypoints(); return true;
    case cmd_clear_waypoints: clear_waypoints(); return true;
    case cmd_combine_states: return true;  // kept in the menu, does nothing
    default: return false;
    }
}

command_state doc_quilldesk::state_of(int id) const
{
    // Without a map view this is no_map_view (-1), which matches none of the tool modes below;
    // cmd_grab_subset alone tests for it by name.
    const int mode = map_mode();
    auto plain = [](bool enabled) { return command_state{true, enabled, false}; };
    // A tool that is on shows pressed and cannot be chosen again.
    auto tool_on = [](bool on) { return command_state{true, !on, on}; };
    switch (id) {
    case cmd_index_range_streets:
    case cmd_zoom_out:
    case cmd_state:
    case cmd_scroll_south:
    case cmd_scroll_north:
    case cmd_scroll_east:
    case cmd_scroll_west:
    case cmd_find_street:
    case cmd_read_county_index:
    case cmd_get_points:
    case cmd_build_indices:
    case cmd_street_list:
    case cmd_process_state_boundaries:
    case cmd_process_county_boundaries:
    case cmd_export_county_indices:
    case cmd_import_tiger_county:
    case cmd_import_tiger_append_directory:
    case cmd_import_tiger_directory:
    case cmd_city_list:
    case cmd_combine_states:
    case cmd_import_subset:
    case cmd_find_city:
    case cmd_find_address:
    case cmd_import_waypoints:
    case cmd_import_gpx:
        return plain(true);
    case cmd_export_gpx: return plain(trail.first() || waypoints.first() || has_selection());
    // The port is the application's one port, so a link started from another document also
    // disables Start and enables Stop here. With no port at all Start stays enabled, and start_gps
    // then just shows the monitor window.
    case cmd_start_gps: return plain(!(serial_port && serial_port->is_open()));
    case cmd_stop_gps: return plain(serial_port && serial_port->is_open());
    case cmd_show_routes: return plain(!routes.empty());
    case cmd_export_subset:
    case cmd_selection_list:
    case cmd_convert_selection:
    case cmd_corridor_expansion:
        return plain(has_selection());
    case cmd_view_trail:
    case cmd_file_save:
    case cmd_file_save_as:
        return plain(!trail.empty());
    case cmd_clear_waypoints:
    case cmd_view_waypoints:
    case cmd_export_waypoints:
    case cmd_route_from_waypoints:
        return plain(!waypoints.empty());
    case cmd_select: return tool_on(mode == tool_select);
    case cmd_zoom_in: return tool_on(mode == tool_zoom_in || mode == tool_zoom_dragging);
    // Without a map view the item shows checked and disabled, the same as while either grab mode
    // is on.
    case cmd_grab_subset: return tool_on(mode == tool_grab || mode == tool_grab_add || mode == no_map_view);
    // Unlike the tools that use tool_on, this one and the two below stay enabled while checked.
    // Choosing Distance during a measuring drag, for example, sets mode 8 back to 7.
    case cmd_distance: return {true, true, mode == tool_distance || mode == tool_distance_dragging};
    case cmd_add_waypoint: return {true, true, mode == tool_add_waypoint};
    case cmd_drag_scroll: return {true, true, mode == tool_drag_scroll || mode == tool_drag_scrolling};
    default: return {};
    }
}

}  // namespace quill
