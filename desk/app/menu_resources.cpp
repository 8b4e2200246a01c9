/*
 * Holds the menus, toolbar and shortcut keys as tables of command ids and texts. Small builder
 * functions make the popups that several windows share; menu_resource puts them together once, on
 * its first call, and hands out references to the finished lists. The tables fix order, wording
 * and keys, while the id alone links an entry to its command. In the texts an ampersand marks the
 * mnemonic letter and a tab sets off the shortcut shown beside the item.
 */
#include "desk/app/menu_resources.h"

#include "common/command_ids.h"

namespace quill {

namespace {

// One separator entry serves all the menus. It is a constant that needs no code to run at startup,
// so the tables can copy it whenever they are first built.
const menu_item sep{separator_id, ""};

menu_popup help_popup()
{
    return {"&Help", {{cmd_help_finder, "&Help Topics"}, {cmd_contents, "Contents"}, {cmd_app_about, "&About"}}};
}

menu_popup window_popup()
{
    return {"&Window",
            {{cmd_window_new, "&New Window"},
             {cmd_window_cascade, "&Cascade"},
             {cmd_window_tile, "&Tile"},
             {cmd_window_arrange, "&Arrange Icons"}}};
}

// Shared by the map, overview and monitor menus. The menu without a document has its own Serial
// Port popup, which offers Monitor alone.
menu_popup gps_popup()
{
    return {"Serial Port",
            {{cmd_start_gps, "Start GPS"},
             {cmd_stop_gps, "Stop GPS"},
             sep,
             {cmd_gpsd_connect, "Connect to gpsd"},
             {cmd_gpsd_disconnect, "Disconnect"},
             {cmd_follow_gps, "Follow GPS"}}};
}

// The common end of the File menu for windows with a document. It does not begin with a separator,
// so each caller adds one before appending it. The Recent File entry marks the place of the recent
// file list.
std::vector<menu_item> file_tail()
{
    return {{cmd_file_print, "&Print...\tCtrl+P"},
            {cmd_file_print_preview, "Print Pre&view"},
            {cmd_file_print_setup, "P&rint Setup..."},
            {cmd_configuration, "&Configuration"},
            {cmd_serial_configuration, "S&erial Configuration"},
            sep,
            {cmd_file_recent, "Recent File"},
            sep,
            {cmd_app_exit, "E&xit"}};
}

// Builds the menu of both window kinds so that they cannot drift apart. The overview differs in
// two places: it lacks Import Waypoints, and its Trail item has no mnemonic.
std::vector<menu_popup> map_menu(bool overview)
{
    // The File items are collected in a vector first, because one of them is optional and sits in
    // the middle. The order of the push_back calls is the order on screen. A map window ends up
    // with 22 entries, separators included: 7 here, 6 added one by one and 9 from file_tail. An
    // overview has 21.
    std::vector<menu_item> file{{cmd_file_new, "&New\tCtrl+N"},
                                {cmd_file_open, "&Open...\tCtrl+O"},
                                {cmd_file_close, "&Close"},
                                // The trail is the map document's file.
                                {cmd_file_save, "&Save\tCtrl+S"},
                                {cmd_file_save_as, "Save &As..."},
                                {cmd_import_subset, "&Import Subset"},
                                {cmd_export_subset, "Export &Subset"}};
    if (!overview)
        file.push_back({cmd_import_waypoints, "&Import Waypoints"});
    file.push_back({cmd_export_waypoints, "Export &Waypoints"});
    file.push_back({cmd_export_map, "Export &Map..."});
    file.push_back({cmd_import_gpx, "Import GPX..."});
    file.push_back({cmd_export_gpx, "Export GPX..."});
    file.push_back(sep);
    for (const menu_item& item : file_tail())
        file.push_back(item);
    return {
        {"&File", file},
        {"&Edit",
         {{cmd_edit_cut, "Cu&t\tCtrl+X"},
          {cmd_edit_copy, "&Copy\tCtrl+C"},
          {cmd_edit_paste, "&Paste\tCtrl+V"},
          sep,
          {cmd_find_street, "&Find Street\tCtrl+F"},
          {cmd_find_address, "Find &Address..."},
          {cmd_find_city, "Find Ci&ty"},
          {cmd_grab_subset, "&Grab Subset"},
          {cmd_add_waypoint, "Add &Waypoint"},
          {cmd_clear_waypoints, "Clear Waypoints"},
          {cmd_convert_selection, "Convert &Selection to Waypoints"},
          {cmd_corridor_expansion, "Corridor Expansion"},
          sep,
          {cmd_select, "Select"},
          {cmd_drag_scroll, "Drag Scroll"},
          sep,
          {cmd_route_from_waypoints, "Route from Waypoints"}}},
        {"&View",
         {{cmd_view_toolbar, "&Toolbar"},
          {cmd_view_status_bar, "&Status Bar"},
          {cmd_city_list, "City List"},
          {cmd_street_list, "Street List"},
          {cmd_selection_list, "S&election List"},
          {cmd_view_trail, overview ? "Trail" : "T&rail"},
          {cmd_view_waypoints, "&Waypoints"},
          sep,
          {cmd_zoom_in, "Zoom In"},
          {cmd_zoom_out, "Zoom Out"},
          {cmd_state, "State"},
          {cmd_distance, "Distance"}}},
        window_popup(),
        gps_popup(),
        help_popup(),
    };
}

// These ids also stand in the File and View menus of a map window, some with other wording here,
// since the popup has no View title above it to give the sense. The maintenance menu starts with
// the same items, so a change here shows in both.
std::vector<menu_item> context_items()
{
    return {{cmd_selection_list, "View S&election List"},
            {cmd_street_list, "View Street List"},
            {cmd_view_waypoints, "View &Waypoints"},
            {cmd_city_list, "View City List"},
            {cmd_export_subset, "Export Subset"},
            {cmd_export_waypoints, "Export Waypoints"}};
}

}  // namespace

// All the tables are built on the first call, whichever id is asked for, and then live until the
// program ends. Callers may therefore keep the reference, and later calls cost only the switch.
const std::vector<menu_popup>& menu_resource(int id)
{
    // Written out in full instead of using file_tail, because Close, Save and the print commands
    // need a document and only Print Setup remains.
    static const std::vector<menu_popup> no_document{
        {"&File",
         {{cmd_file_new, "&New\tCtrl+N"},
          {cmd_file_open, "&Open...\tCtrl+O"},
          sep,
          {cmd_file_print_setup, "P&rint Setup..."},
          {cmd_configuration, "&Configuration"},
          {cmd_serial_configuration, "S&erial Configuration"},
          sep,
          {cmd_file_recent, "Recent File"},
          sep,
          {cmd_app_exit, "E&xit"}}},
        {"&View", {{cmd_view_toolbar, "&Toolbar"}, {cmd_view_status_bar, "&Status Bar"}}},
        {"Serial Port", {{cmd_monitor, "Monitor"}}},
        help_popup(),
    };
    static const std::vector<menu_popup> map = map_menu(false);
    static const std::vector<menu_popup> overview = map_menu(true);
    // The lambda runs once, on the spot. It lets the list be put together with loops and still be
    // stored as const. Unlike the map menus, the Edit popup here has Undo and no search or
    // waypoint commands.
    static const std::vector<menu_popup> monitor = [] {
        std::vector<menu_item> file{{cmd_file_new, "&New\tCtrl+N"},
                                    {cmd_file_open, "&Open...\tCtrl+O"},
                                    {cmd_file_close, "&Close"},
                                    {cmd_file_save, "&Save\tCtrl+S"},
                                    {cmd_file_save_as, "Save &As..."},
                                    sep};
        for (const menu_item& item : file_tail())
            file.push_back(item);
        file.push_back(sep);
        return std::vector<menu_popup>{
            {"&File", file},
            {"&Edit",
             {{cmd_edit_undo, "&Undo\tCtrl+Z"},
              sep,
              {cmd_edit_cut, "Cu&t\tCtrl+X"},
              {cmd_edit_copy, "&Copy\tCtrl+C"},
              {cmd_edit_paste, "&Paste\tCtrl+V"}}},
            {"&View", {{cmd_view_toolbar, "&Toolbar"}, {cmd_view_status_bar, "&Status Bar"}}},
            window_popup(),
            gps_popup(),
            help_popup(),
        };
    }();
    static const std::vector<menu_popup> context{{"Process", context_items()}};
    // The six context items come first and the ten preparation commands follow, 16 in one popup.
    // The double ampersand in the last text stands for a single visible one, where a lone
    // ampersand would mark a mnemonic.
    static const std::vector<menu_popup> maintenance = [] {
        std::vector<menu_item> items = context_items();
        const menu_item more[] = {{cmd_build_indices, "Build Indices"},
                                  {cmd_get_points, "Get Points"},
                                  {cmd_process_county_boundaries, "Process County Boundaries"},
                                  {cmd_process_state_boundaries, "Process State Boundaries"},
                                  {cmd_export_county_indices, "Export County Indices"},
                                  {cmd_import_tiger_county, "Import Tiger County"},
                                  {cmd_import_tiger_directory, "Import Tiger County (All in a directory)"},
                                  {cmd_import_tiger_append_directory, "Import Tiger County (Append all in a directory)"},
                                  {cmd_combine_states, "Combine States"},
                                  {cmd_index_range_streets, "View Index Range && Streets"}};
        for (const menu_item& item : more)
            items.push_back(item);
        return std::vector<menu_popup>{{"Process", items}};
    }();
    // An unknown id gets this empty list rather than an error, so a caller can loop over the
    // result without a test.
    static const std::vector<menu_popup> none;
    switch (id) {
    case menu_no_document: return no_document;
    case menu_map: return map;
    case menu_overview: return overview;
    case menu_monitor: return monitor;
    case menu_context: return context;
    case menu_maintenance: return maintenance;
    default: return none;
    }
}

const std::vector<toolbar_button>& toolbar_resource()
{
    // True marks the five mouse modes, from Select to Grab Subset, which stay pressed to show the
    // mode in use; the other buttons act once per click. The four scroll commands appear in no
    // menu above, so removing them here would leave them without a visible entry.
    static const std::vector<toolbar_button> buttons{
        {cmd_file_open, false},   {separator_id, false},   {cmd_file_print, false},  {separator_id, false},
        {cmd_select, true},       {cmd_drag_scroll, true}, {cmd_add_waypoint, true}, {cmd_distance, true},
        {cmd_grab_subset, true},  {separator_id, false},   {cmd_export_subset, false}, {separator_id, false},
        {cmd_scroll_west, false}, {cmd_scroll_south, false}, {cmd_scroll_north, false}, {cmd_scroll_east, false},
        {separator_id, false},    {cmd_zoom_in, false},    {cmd_zoom_out, false},
    };
    return buttons;
}

const std::vector<accelerator>& accelerator_table()
{
    // A command may have several keys, one entry for each: Copy answers to Ctrl+C and Ctrl+Ins.
    // Where a menu text shows a shortcut after its tab, it repeats the first key listed here, so
    // the two must be changed together. Help, context help and the pane switches have keys but no
    // menu item above.
    static const std::vector<accelerator> keys{
        {cmd_edit_copy, "Ctrl+C"},       {cmd_edit_copy, "Ctrl+Ins"},     {cmd_find_street, "Ctrl+F"},
        {cmd_file_new, "Ctrl+N"},        {cmd_file_open, "Ctrl+O"},       {cmd_file_print, "Ctrl+P"},
        {cmd_file_save, "Ctrl+S"},       {cmd_edit_paste, "Ctrl+V"},      {cmd_edit_paste, "Shift+Ins"},
        {cmd_edit_cut, "Ctrl+X"},        {cmd_edit_cut, "Shift+Del"},     {cmd_edit_undo, "Ctrl+Z"},
        {cmd_edit_undo, "Alt+Backspace"}, {cmd_help, "F1"},               {cmd_context_help, "Shift+F1"},
        {cmd_next_pane, "F6"},           {cmd_prev_pane, "Shift+F6"},
    };
    return keys;
}

}  // namespace quill
