#pragma once
// The program's command ids: menus, toolbar buttons and accelerators carry
// these numbers, and every handler and state query is keyed by them.
namespace quill {

enum command_id : int {
    // Framework commands.
    cmd_file_new = 57600,
    cmd_file_open = 57601,
    cmd_file_close = 57602,
    cmd_file_save = 57603,
    cmd_file_save_as = 57604,
    cmd_file_print_setup = 57606,
    cmd_file_print = 57607,
    cmd_file_print_preview = 57609,
    cmd_file_recent = 57616,
    cmd_edit_copy = 57634,
    cmd_edit_cut = 57635,
    cmd_edit_paste = 57637,
    cmd_edit_undo = 57643,
    cmd_window_new = 57648,
    cmd_window_arrange = 57649,
    cmd_window_cascade = 57650,
    cmd_window_tile = 57651,
    cmd_app_about = 57664,
    cmd_app_exit = 57665,
    cmd_help_index = 57666,
    cmd_help_finder = 57667,
    cmd_context_help = 57669,
    cmd_help = 57670,
    cmd_default_help = 57671,
    cmd_next_pane = 57680,
    cmd_prev_pane = 57681,
    cmd_view_toolbar = 59392,
    cmd_view_status_bar = 59393,

    // The program's own commands.
    cmd_index_range_streets = 32771,
    cmd_zoom_in = 32772,
    cmd_zoom_out = 32773,
    cmd_configuration = 32783,
    cmd_contents = 32787,
    cmd_state = 32788,
    cmd_serial_configuration = 32789,
    cmd_monitor = 32790,
    cmd_start_gps = 32791,
    cmd_stop_gps = 32792,
    cmd_scroll_south = 32794,
    cmd_scroll_north = 32796,
    cmd_scroll_east = 32797,
    cmd_scroll_west = 32798,
    cmd_serial_monitor_command = 32800,
    cmd_view_trail = 32801,
    cmd_find_street = 32802,
    cmd_read_county_index = 32803,
    cmd_grab_subset = 32804,
    cmd_export_subset = 32805,
    cmd_get_points = 32806,
    cmd_build_indices = 32807,
    cmd_street_list = 32810,
    cmd_process_state_boundaries = 32811,
    cmd_send_all_points = 32812,
    cmd_distance = 32813,
    cmd_process_county_boundaries = 32818,
    cmd_export_county_indices = 32819,
    cmd_selection_list = 32820,
    cmd_import_tiger_county = 32821,
    cmd_import_tiger_append_directory = 32822,
    cmd_add_waypoint = 32823,
    cmd_clear_waypoints = 32824,
    cmd_view_waypoints = 32825,
    cmd_export_waypoints = 32826,
    cmd_import_tiger_directory = 32827,
    cmd_convert_selection = 32828,
    cmd_city_list = 32829,
    cmd_corridor_expansion = 32830,
    cmd_drag_scroll = 32831,
    cmd_route_from_waypoints = 32832,
    cmd_select = 32833,
    cmd_show_routes = 32835,
    cmd_combine_states = 32836,
    cmd_import_subset = 32837,
    cmd_find_city = 32838,
    cmd_import_waypoints = 32839,
    cmd_export_map = 32900,
};

// What a menu item or toolbar button shows for a command.
struct command_state {
    bool handled = false;  // no handler on the route: the item is disabled
    bool enabled = false;
    bool checked = false;
};

}  // namespace quill
