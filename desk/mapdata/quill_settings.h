#pragma once
// The user settings of the desktop program, held in memory and kept in the
// settings store under "Settings" and "View" (the serial port keeps its own
// "Comm" keys; the document keeps the last view box).
#include <cstdint>
#include <string>

#include "common/geo_types.h"

#include "common/road_layer.h"
#include "platform/settings_store.h"

namespace quill {

constexpr const char* settings_section = "Settings";
constexpr const char* view_section = "View";

struct quill_settings {
    quill_settings();

    bool first_time = true;
    bool splash_screen = false;
    bool layer_on[layer_count] = {true, true, true, true, true, true, true};  // index = layer - 1
    bool road_labels = true;
    bool show_points = true;
    bool connected_waypoints = false;
    int32_t state_boundaries = 1;  // 0 none, 1 low detail, 2 high detail
    int32_t crumb_label_every = 5;
    float font_size[layer_count] = {14, 13, 12, 11, 10, 9, 8};  // points, index = layer - 1
    bool crumb_ends_only = false;
    int32_t device_memory = 983040;  // byte budget of the handheld map
    int32_t display_cutoff = 4000;   // streets
    int32_t route_memory_mb = 0;     // memory of a route search; 0: a quarter of the machine's, at most 4 GiB
    std::string tiger_dir;           // layer files, ends with "/"
    std::string data_dir;            // index, places and outlines, ends with "/"
    std::string pilot_dir;           // ends with "/" once discovered
    std::string pilot_name = "UserName";
    std::string last_street_search;  // not stored
    std::string last_address_search;  // not stored
    // "Maintenance": the map's context menu offers the map preparation
    // commands. Read only; the user sets it in the settings file.
    bool maintenance = false;

    // Switch of layer 1..7 (false outside that range).
    bool layer_switch(int layer) const;
    // pilot_dir + pilot_name + "/qm": where the handheld's trail files arrive.
    std::string trail_dir() const;
};

// The handheld sizes in kilobytes and their byte budgets (the size less 64 KB).
struct device_memory_size {
    int32_t kilobytes;
    int32_t budget;
};
constexpr device_memory_size device_memory_sizes[] = {
    {256, 0x30000}, {512, 0x70000}, {1024, 0xF0000}, {2048, 0x1F0000}};

// The budget of a stored size, or `current` for a size not in the table.
int32_t budget_for_kilobytes(long kilobytes, int32_t current);
// The size that holds a budget; a budget not in the table counts as 1024.
int32_t kilobytes_for_budget(int32_t budget);

// Reads every key; a missing key keeps the current member value.
void load_settings(const settings_store& store, quill_settings& settings);
// Writes every key with its own kind of value.
void save_settings(settings_store& store, const quill_settings& settings);

// The conversions of stored decimal texts: leading blanks, a sign, then the
// leading digits; 0 when there are none.
long text_to_long(const std::string& text);
double text_to_double(const std::string& text);
// The same reading of an integer; false, leaving value alone, when the text
// does not start with a number.
bool read_leading_long(const std::string& text, long& value);

// Label font sizes in points: beyond max_font_points either way a size
// saturates (a size the drawing could not turn into a font height), and a
// size that is no number at all is 0.
constexpr double max_font_points = 1000;
float font_size_points(double points);

}  // namespace quill
