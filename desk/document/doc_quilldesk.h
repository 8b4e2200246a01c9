#pragma once
// The map document: owns everything a map window shows (county index, the
// streets and places in view, state outlines, the selection, trail, waypoints)
// and the view box, and handles the map commands. Free of Qt: its windows
// and the user are reached through small interfaces.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/geo_types.h"
#include "common/progress.h"
#include "common/road_layer.h"
#include "common/user_interaction.h"
#include "common/command_ids.h"
#include "desk/mapdata/county_index_entry.h"
#include "desk/mapdata/place_point.h"
#include "desk/mapdata/quill_settings.h"
#include "desk/mapdata/state_outline.h"
#include "desk/mapdata/street_arena.h"
#include "desk/mapdata/street_layers.h"
#include "desk/mapdata/tiger_street.h"
#include "desk/routes/breadcrumb.h"
#include "desk/routes/route.h"
#include "desk/routes/waypoint.h"
#include "desk/serial/breadcrumb_sink.h"
#include "platform/settings_store.h"

namespace quill {

// Micro-degree bounds that scrolling, moving and zooming out never leave.
struct view_limits_box {
    int32_t min_x = -219152447;
    int32_t min_y = -16521073;
    int32_t max_x = -60797017;
    int32_t max_y = 73492139;
};

// Mouse modes of the map view that the tool commands set.
constexpr int tool_select = 0;
constexpr int tool_zoom_in = 1;
constexpr int tool_zoom_dragging = 2;
constexpr int tool_grab = 3;
constexpr int tool_grab_add = 4;
constexpr int tool_distance = 7;
constexpr int tool_distance_dragging = 8;
constexpr int tool_add_waypoint = 9;
constexpr int tool_drag_scroll = 10;
constexpr int tool_drag_scrolling = 11;
constexpr int no_map_view = -1;

// The windows of a document, as the document sees them.
class document_views {
public:
    virtual ~document_views() = default;
    virtual void update_all_views() = 0;
    // m_toolMode of the document's map view, or no_map_view.
    virtual int map_view_mode() const = 0;
    virtual void set_map_view_mode(int mode) = 0;
    // Activates the document's serial monitor window, creating it if needed.
    virtual void show_serial_monitor() = 0;
    // Timer 102 (every 100 ms) on the monitor's window, where it polls the port.
    virtual void start_monitor_timer() = 0;
    virtual void stop_monitor_timer() = 0;
};

class serial_port;

// Also receives the handheld's points into the trail.
class doc_quilldesk : public breadcrumb_sink {
public:
    doc_quilldesk(quill_settings& settings, settings_store& store, user_interaction& ui);
    ~doc_quilldesk() override;
    doc_quilldesk(const doc_quilldesk&) = delete;
    doc_quilldesk& operator=(const doc_quilldesk&) = delete;

    int32_t picked_state = 25;
    trail_list trail;
    waypoint_list waypoints;
    int32_t layers_shown = 7;
    geo_box view_box{-93694906, 42086915, -93585816, 41987465};
    view_limits_box view_limits;
    uint32_t trail_color = 255;  // 0x00BBGGRR
    // Where the streets of each loaded layer live (declared first, so that
    // it outlives layers).
    std::array<street_arena, layer_count> layer_memory;
    street_layers layers;     // loaded for the view, index = layer - 1
    // Counts the starts and ends of loads: odd while a load is refilling
    // layers, so that nothing holds on to a street across one.
    uint64_t layers_version = 0;
    street_layers selection;  // copies, index = layer - 1
    county_list counties;     // the county index in file order
    state_outline_list state_outlines;
    place_list places;  // of the counties in view, refilled by every load that matches one
    route_set routes;   // of the last route search
    std::optional<geo_point> gps_position;  // the last position from gpsd, shown as a marker
    std::optional<geo_point> found_address;  // the address Find Address last showed, marked
    document_views* views = nullptr;           // not owned
    quill::serial_port* serial_port = nullptr;  // not owned; the application's one port

    // Life of the document.
    bool on_new_document();
    // Opens a trail file and shows the map around the trail. A line that does
    // not parse is reported and the document opens with the breadcrumbs
    // before it; false only when the file cannot be read at all.
    bool on_open_document(const std::string& path);
    // Writes the trail to path (replacing the file whole); false, after
    // telling the user, when it cannot be written.
    bool on_save_document(const std::string& path);

    // Loading (the view box is the one the streets are matched against).
    // An import that was killed while it put its layer files in place is
    // completed first, so that the map is a whole one.
    void open_county_index();
    // The outline file the settings choose (none for state_boundaries 0).
    void load_outlines(std::string& error_text);
    // After the settings changed: what the map folders hold read again when
    // folders_changed, the outlines the settings now choose, and the view
    // loaded anew.
    void reload_map(bool folders_changed);
    // prior_errors: earlier errors to show with this load's, or null.
    void load_view(const geo_box& box, const std::string* prior_errors);
    bool load_layer(int layer, street_list& list, const county_list& matched, std::string& error_text,
                    long& total, long cutoff, progress_sink* progress);

    // The last view box and trail colour, section "View".
    void load_view_settings();
    void load_trail_color();
    void save_view_settings();

    // View commands; each reloads and updates the views.
    void scroll_west();
    void scroll_east();
    void scroll_north();
    void scroll_south();
    void move_view(int32_t dx, int32_t dy);
    void zoom_out();
    // Shows the union of the state's counties (not clamped to the limits) and
    // remembers the state in picked_state. Without any county of that state
    // the view stays as it is and the user is told; answers whether it moved.
    bool show_state(int32_t state);

    // Selection.
    void grab_subset(const geo_box& box, bool add);
    void add_to_selection(const tiger_street& street, int layer);  // layer 1..7
    void clear_selection();
    bool has_selection() const;
    int selection_count() const;
    void corridor_expansion();
    void convert_selection_to_waypoints();
    void clear_waypoints();

    // The streets around one leg of the waypoint trail, for the route search.
    void gather_candidates(const geo_point& leg_start, const geo_point& leg_end, street_layers& candidates,
                           bool memory_only);

    // Opens the monitor window and the port for this document; tells the
    // user when the port cannot be opened.
    void start_gps();
    void stop_gps();
    void add_breadcrumb(std::time_t time, int32_t latitude, int32_t longitude) override;

    // Runs the commands whose work is the document's own (view, tool,
    // selection, waypoint and GPS commands); false for any other id. The rest
    // of the document's table (dialogs, file exchange, map preparation) is
    // run by the shell on this document. shift: the Shift key is held.
    bool handle_command(int id, bool shift = false);
    // The check mark and enabled state of every command of the document's
    // table; handled is false for ids outside it.
    command_state state_of(int id) const;

    // Tells every window of the document to redraw.
    void update_all_views();

    user_interaction& ui() const { return ui_; }
    quill_settings& settings() { return settings_; }
    const quill_settings& settings() const { return settings_; }

private:
    void finish_interrupted_import();
    void reload_and_update();
    enum class scroll_axis { x, y };
    // The four scroll commands; sign +1 is east or north, -1 west or south.
    void scroll(scroll_axis axis, int sign);
    int map_mode() const { return views ? views->map_view_mode() : no_map_view; }
    void set_map_mode(int mode);

    quill_settings& settings_;
    settings_store& store_;
    user_interaction& ui_;
};

}  // namespace quill
