/*
 * Moves the user settings between memory and the settings store, and converts the stored texts to
 * numbers and back. Loading passes each member's present value as the default, so the object must
 * be initialised before load_settings runs. Numbers kept as text are written and parsed without
 * regard to the locale where possible, then brought into the range of their member. The handheld's
 * memory is held as a byte budget but stored as a size in kilobytes.
 */
#include "desk/mapdata/quill_settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "common/text_format.h"
#include "platform/install_paths.h"

namespace quill {

quill_settings::quill_settings()
    : tiger_dir(bundled_map_dir()), data_dir(bundled_map_dir()), pilot_dir(default_pilot_dir())
{
}

bool quill_settings::layer_switch(int layer) const
{
    // The range tests must come first: they keep layer 0 or 8 from indexing outside the array.
    return layer >= first_layer && layer <= last_layer && layer_on[layer - 1];
}

std::string quill_settings::trail_dir() const
{
    // No separator is added after pilot_dir, so it must end with one: "/p/" and "UserName" give
    // "/p/UserName/qm".
    return pilot_dir + pilot_name + "/qm";
}

int32_t budget_for_kilobytes(long kilobytes, int32_t current)
{
    // Matches exactly, without rounding: 1024 gives 983040, while 1000 returns current.
    for (const device_memory_size& size : device_memory_sizes)
        if (size.kilobytes == kilobytes)
            return size.budget;
    return current;
}

int32_t kilobytes_for_budget(int32_t budget)
{
    for (const device_memory_size& size : device_memory_sizes)
        if (size.budget == budget)
            return size.kilobytes;
    // A budget outside the table does not survive storing: 500000 is saved as 1024 and loads back
    // as 983040.
    return 1024;
}

namespace {

size_t skip_blanks(const std::string& text)
{
    size_t i = 0;
    // The cast matters: isspace is undefined for a negative char, which bytes above 127 can be.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    return i;
}

// "%f" in the C locale whatever the program's locale is: the stored text
// must read back everywhere.
std::string fixed_text(double value)
{
    // Ample for a font size such as "1000.000000"; a double with hundreds of digits does not fit
    // and takes the fallback below.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (error != std::errc())
        return format_text("%f", value);
    return std::string(buffer, end);
}

bool read_flag(const settings_store& store, const char* section, const std::string& key, bool current)
{
    // A stored number other than 0 counts as on.
    return store.get_int(section, key, current ? 1 : 0) != 0;
}

}  // namespace

float font_size_points(double points)
{
    // Tested first because clamp compares, and every comparison with NaN is false, so NaN would
    // pass through.
    if (std::isnan(points))
        return 0;
    return float(std::clamp(points, -max_font_points, max_font_points));
}

bool read_leading_long(const std::string& text, long& value)
{
    const char* start = text.c_str() + skip_blanks(text);
    char* end = nullptr;
    const long read = std::strtol(start, &end, 10);
    // strtol leaves end at start when it finds no digits, which tells "abc" from a real "0".
    // Trailing text is ignored: "12abc" gives 12.
    if (end == start)
        return false;
    value = read;
    return true;
}

long text_to_long(const std::string& text)
{
    // strtol saturates where atol would overflow.
    return std::strtol(text.c_str() + skip_blanks(text), nullptr, 10);
}

double text_to_double(const std::string& text)
{
    size_t i = skip_blanks(text);
    bool negative = false;
    // from_chars does not accept a leading plus, so the sign is taken off here and applied at the
    // end.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    double value = 0;
    // Decimal point, never the locale's comma.
    auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (end == text.data() + i)
        return 0;
    // from_chars leaves value unchanged when out of range, so the exponent's sign decides:
    // "1e-400" gives 0 and "1e400" gives HUGE_VAL.
    if (error == std::errc::result_out_of_range) {
        // As strtod: too large is HUGE_VAL, too small is 0.
        const std::string_view number(text.data() + i, size_t(end - (text.data() + i)));
        const size_t e = number.find_first_of("eE");
        value = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-' ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

void load_settings(const settings_store& store, quill_settings& s)
{
    const char* settings = settings_section;
    const char* view = view_section;

    // The stored size is looked up in the table; a size not listed there leaves the budget as it
    // was.
    s.device_memory =
        budget_for_kilobytes(store.get_int(settings, "PilotMemory", kilobytes_for_budget(s.device_memory)),
                             s.device_memory);
    s.first_time = read_flag(store, settings, "FirstTime", s.first_time);
    s.splash_screen = read_flag(store, settings, "SplashScreen", s.splash_screen);
    s.data_dir = store.get_text(settings, "BinaryDataDir", s.data_dir);
    s.tiger_dir = store.get_text(settings, "BinaryTigerDir", s.tiger_dir);
    s.pilot_dir = store.get_text(settings, "PilotDir", s.pilot_dir);
    s.pilot_name = store.get_text(settings, "PilotName", s.pilot_name);
    s.maintenance = read_flag(store, settings, "Maintenance", s.maintenance);
    // Set by hand when a route search should hold less (or more) memory.
    s.route_memory_mb = saturate_int32(store.get_int(settings, "RouteMemoryMB", s.route_memory_mb));

    for (int layer = first_layer; layer <= last_layer; ++layer)
        s.layer_on[layer - 1] = read_flag(store, view, format_text("Layer%d", layer), s.layer_on[layer - 1]);
    s.road_labels = read_flag(store, view, "RoadLabels", s.road_labels);
    s.show_points = read_flag(store, view, "Points", s.show_points);
    s.crumb_ends_only = read_flag(store, view, "CrumbEnds", s.crumb_ends_only);
    s.connected_waypoints = read_flag(store, view, "ConnectedWaypoints", s.connected_waypoints);
    s.state_boundaries = saturate_int32(store.get_int(view, "StateBoundaries", s.state_boundaries));
    s.crumb_label_every = saturate_int32(store.get_int(view, "CrumbLabels", s.crumb_label_every));
    // Kept as text, so it is parsed as a long first and then narrowed, since a long can be wider
    // than the member.
    s.display_cutoff =
        saturate_int32(text_to_long(store.get_text(view, "DisplayCutoff", format_text("%ld", long(s.display_cutoff)))));
    for (int layer = first_layer; layer <= last_layer; ++layer) {
        float& size = s.font_size[layer - 1];
        // The clamp runs before the value becomes a float: a stored "5000" loads as 1000 and "nan"
        // as 0.
        size = font_size_points(text_to_double(store.get_text(view, format_text("FontLayer%d", layer), fixed_text(size))));
    }
}

// Keys and value kinds must match those in load_settings. Maintenance and RouteMemoryMB are read
// there but not written here, so saving does not put the members' values over what the user set by
// hand.
void save_settings(settings_store& store, const quill_settings& s)
{
    const char* settings = settings_section;
    const char* view = view_section;

    store.set_int(settings, "PilotMemory", kilobytes_for_budget(s.device_memory));
    store.set_int(settings, "FirstTime", s.first_time ? 1 : 0);
    store.set_int(settings, "SplashScreen", s.splash_screen ? 1 : 0);
    store.set_text(settings, "BinaryDataDir", s.data_dir);
    store.set_text(settings, "BinaryTigerDir", s.tiger_dir);
    store.set_text(settings, "PilotDir", s.pilot_dir);
    store.set_text(settings, "PilotName", s.pilot_name);

    for (int layer = first_layer; layer <= last_layer; ++layer)
        store.set_int(view, format_text("Layer%d", layer), s.layer_on[layer - 1] ? 1 : 0);
    store.set_int(view, "RoadLabels", s.road_labels ? 1 : 0);
    store.set_int(view, "Points", s.show_points ? 1 : 0);
    store.set_int(view, "CrumbEnds", s.crumb_ends_only ? 1 : 0);
    store.set_int(view, "ConnectedWaypoints", s.connected_waypoints ? 1 : 0);
    store.set_int(view, "StateBoundaries", s.state_boundaries);
    store.set_int(view, "CrumbLabels", s.crumb_label_every);
    // Written as text because loading fetches this key with get_text.
    store.set_text(view, "DisplayCutoff", format_text("%ld", long(s.display_cutoff)));
    for (int layer = first_layer; layer <= last_layer; ++layer)
        store.set_text(view, format_text("FontLayer%d", layer), fixed_text(s.font_size[layer - 1]));
}

}  // namespace quill
