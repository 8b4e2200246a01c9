// quillprep: the map data preparation commands of quilldesk for batch work,
// over the same code as the program's commands.
#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"
#include "common/interrupt_cancel.h"
#include "console_interaction.h"
#include "desk/address/address_file.h"
#include "desk/address/address_locator.h"
#include "desk/display/map_geometry.h"
#include "desk/mapdata/county_index.h"
#include "desk/document/doc_quilldesk.h"
#include "desk/dialogs/index_list_rows.h"
#include "platform/qt/qsettings_store.h"
#include "desk/mapdata/place_point.h"
#include "desk/mapdata/state_outline.h"
#include "desk/prep/boundary_processing.h"
#include "desk/prep/county_pool.h"
#include "desk/prep/index_builder.h"
#include "desk/prep/place_processing.h"
#include "desk/prep/tiger_import.h"
#include "desk/routes/route_leg.h"
#include "desk/routes/route_search.h"
#include "geocode_command.h"
#include "gpx_conversion.h"
#include "desk/routes/route_streets.h"
#include "map_file_info.h"
#include "render_command.h"

namespace fs = std::filesystem;
using namespace quill;

namespace {

using options = quillprep_options;

// The window the view command's scale is given for.
constexpr int32_t view_window_width = 1024, view_window_height = 768;

int run_import(tiger_import_kind kind, const std::string& chosen, const options& o, console_interaction& ui)
{
    street_layers layers;
    std::string report;
    // import_tiger's one-file import always replaces the layer files; with
    // --append the county is added to them.
    const import_outcome outcome =
        kind == tiger_import_kind::one_file && o.append
            ? import_counties({chosen}, o.tiger_dir, true, layers, report, ui, default_county_threads())
            : import_tiger(kind, chosen, o.tiger_dir, layers, report, ui);
    ui.show_errors(import_report_title(outcome), "", report);
    switch (outcome) {
    case import_outcome::done: return 0;
    case import_outcome::cancelled: return 128 + SIGINT;
    case import_outcome::failed: break;
    }
    return 1;
}

// The county index of the data directory, as a map document holds it;
// false, with the reason shown, when it cannot be read.
bool load_index(county_list& index, const options& o, console_interaction& ui)
{
    std::string errors;
    if (load_county_index(index, o.data_dir + county_index_file_name, errors))
        return true;
    ui.show_message(errors);
    return false;
}

int run_get_points(const std::string& input, const options& o, console_interaction& ui)
{
    county_list index;
    if (!load_index(index, o, ui))
        return 1;
    if (index.empty()) {
        ui.show_message("Must read US Route Indices first");
        return 1;
    }
    return process_points(input, o.data_dir + points_file_name, index, ui) ? 0 : 1;
}

int run_county_boundaries(const std::string& area, const std::string& geo, const options& o,
                          console_interaction& ui)
{
    county_list index;
    if (!load_index(index, o, ui) || !process_county_boundaries(area, geo, index, ui))
        return 1;
    const long written = save_county_index(index, o.data_dir + county_index_file_name, ui);
    return written == long(index.count()) ? 0 : 1;
}

int run_export_index(const std::string& path, const options& o, console_interaction& ui)
{
    county_list index;
    if (!load_index(index, o, ui) || !export_county_indices(index, path, ui))
        return 1;
    std::printf("%s: %d counties\n", path.c_str(), index.count());
    return 0;
}

// A coordinate argument: degrees when it has a decimal point, else micro-degrees.
bool coordinate(const std::string& text, int32_t& value)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0')
        return false;
    const double micro = std::round(text.find('.') != std::string::npos ? v * 1e6 : v);
    // Beyond 32 bits a value would wrap around to another place.
    if (!(micro >= INT32_MIN && micro <= INT32_MAX))
        return false;
    value = int32_t(micro);
    return true;
}

bool coordinate_box(const std::vector<std::string>& words, size_t first, geo_box& box)
{
    return coordinate(words[first], box.left) && coordinate(words[first + 1], box.top) &&
           coordinate(words[first + 2], box.right) && coordinate(words[first + 3], box.bottom);
}

// The display settings that --cutoff and --layers-off change.
void apply_view_options(const options& o, quill_settings& settings)
{
    if (o.cutoff >= 0)
        settings.display_cutoff = int32_t(o.cutoff);
    if (!o.layers_off.empty()) {
        for (bool& on : settings.layer_on)
            on = true;
        for (const char* p = o.layers_off.c_str(); *p; ++p)
            if (*p >= '1' && *p <= '7')
                settings.layer_on[*p - '1'] = false;
    }
}

int run_view(const std::vector<std::string>& words, const options& o, quill_settings& settings,
             console_interaction& ui)
{
    geo_box box;
    if (!coordinate_box(words, 1, box))
        return usage_error("view needs 4 numbers (LEFT TOP RIGHT BOTTOM)");
    apply_view_options(o, settings);
    // The document keeps its view box in a store of its own, so looking at a
    // box here never moves the program's next window.
    memory_settings_store document_store;
    doc_quilldesk document(settings, document_store, ui);
    document.open_county_index();
    const int shown_before = ui.messages_shown;
    document.load_view(box, nullptr);
    std::printf("layers_shown %d\n", int(document.layers_shown));
    // No window shows the box here: the scale is the one a window of the
    // usual size would take, on a copy so the rows show the box as loaded.
    detail_geometry window;
    window.layout_screen({0, 0, view_window_width, view_window_height});
    geo_box fitted = box;
    window.fit(fitted);
    std::printf("Scale as a %d x %d map window would show the box:\n", int(view_window_width),
                int(view_window_height));
    for (const std::string& row : index_list_rows(document, double(window.m_scale)))
        std::printf("%s\n", row.c_str());
    return ui.messages_shown == shown_before ? 0 : 1;
}

int run_render(const std::vector<std::string>& words, const options& o, quill_settings& settings,
               console_interaction& ui)
{
    geo_box box;
    render_request request;
    request.path = words[5];
    if (!coordinate_box(words, 1, box))
        return usage_error("render needs 4 numbers (LEFT TOP RIGHT BOTTOM) and an output file");
    if (!o.size.empty() && !parse_picture_size(o.size, request.width, request.height))
        return usage_error("--size needs WIDTHxHEIGHT, not " + o.size);
    if (o.dpi <= 0 || o.dpi > 2400)
        return usage_error("--dpi needs a number from 1 to 2400");
    request.dpi = int(o.dpi);
    // A picture of a map that could not be read would look like an empty map.
    county_list index;
    std::string errors;
    if (!load_county_index(index, o.data_dir + county_index_file_name, errors)) {
        std::fputs(console_text(errors).c_str(), stderr);
        return 1;
    }
    apply_view_options(o, settings);
    memory_settings_store document_store;
    doc_quilldesk document(settings, document_store, ui);
    document.open_county_index();
    // The outlines a map window shows with these settings.
    std::string outline_errors;
    if (settings.state_boundaries != 0) {
        const char* outlines =
            settings.state_boundaries == 1 ? states_low_detail_file_name : states_high_detail_file_name;
        load_state_outlines(document.state_outlines, o.data_dir + outlines, outline_errors);
    }
    const int shown_before = ui.messages_shown;
    document.load_view(box, outline_errors.empty() ? nullptr : &outline_errors);
    // A picture of a map read in part would pass for the whole map.
    if (ui.messages_shown != shown_before) {
        std::fprintf(stderr, "%s not written: the map could not be read whole\n", request.path.c_str());
        return 1;
    }
    return render_map_file(document, request);
}

// One leg of the route dialog from the command line: the box loaded, both
// ends snapped and the leg widened to the snapped nodes, the candidates
// gathered and the search run; prints the leg, the routes and the best one.
int run_route(const std::vector<std::string>& words, const options& o, quill_settings& settings,
              console_interaction& ui)
{
    int32_t lat1, lon1, lat2, lon2;
    geo_box box;
    if (!coordinate(words[1], lat1) || !coordinate(words[2], lon1) || !coordinate(words[3], lat2) ||
        !coordinate(words[4], lon2))
        return usage_error("route needs 4 numbers (LAT1 LON1 LAT2 LON2)");
    if (!o.box.empty() && !coordinate_box(o.box, 0, box))
        return usage_error("--box needs 4 numbers (LEFT TOP RIGHT BOTTOM)");
    if (o.box.empty()) {
        const int64_t min_x = std::min(lon1, lon2), max_x = std::max(lon1, lon2);
        const int64_t min_y = std::min(lat1, lat2), max_y = std::max(lat1, lat2);
        const int64_t dx = (max_x - min_x) / 4, dy = (max_y - min_y) / 4;
        box = {saturate_int32(min_x - dx), saturate_int32(max_y + dy), saturate_int32(max_x + dx),
               saturate_int32(min_y - dy)};
    } else if (box.left > box.right || box.bottom > box.top) {
        return usage_error("the box runs LEFT TOP RIGHT BOTTOM (west, north, east, south)");
    }
    apply_view_options(o, settings);

    memory_settings_store document_store;
    doc_quilldesk document(settings, document_store, ui);
    document.open_county_index();
    document.load_view(box, nullptr);
    const bool loaded_cleanly = ui.messages_shown == 0;

    breadcrumb leg_start(0, lat1, lon1), leg_end(0, lat2, lon2);
    const snapped_leg leg = snap_leg(document.layers, leg_start, leg_end);
    if (!leg) {
        ui.show_message("No street loaded to start or end the route at");
        return 1;
    }
    const street_node& start = leg.start;
    const street_node& end = leg.end;
    std::printf("%s:%d -> %s:%d\n", start.street->name, start.node, end.street->name, end.node);
    std::fflush(stdout);

    street_layers candidates;
    document.routes.clear();
    document.gather_candidates({leg_start.lon, leg_start.lat}, {leg_end.lon, leg_end.lat}, candidates, !o.files);
    route_search_options search;
    search.kind = o.shortest ? route_search_kind::shortest
                             : o.likely ? route_search_kind::likely : route_search_kind::exhaustive;
    search.memory_budget = route_memory_budget_for(o.memory_mb > 0 ? o.memory_mb : settings.route_memory_mb);
    std::printf("Search: %s\n", o.shortest ? "shortest route" : o.likely ? "likely streets" : "every route");
    std::fflush(stdout);
    const route_search_result result = find_routes(document.routes, *start.street, start.node, start.layer,
                                                   *end.street, end.node, candidates, search, ui);
    const std::string stopped = route_search_stop_text(result, document.routes.count());
    if (!result.found && stopped.empty())
        ui.show_message("No routes reached the destination");
    for (const route& r : document.routes.routes)
        std::printf("Streets=%d Length=%.2f miles\n", r.path.count(), double(route_length(r)));
    if (result.best) {
        std::printf("Best route: %.2f miles, %ld search steps\n", double(route_length(*result.best)),
                    result.best->step_count);
        for (const route_street& street : route_streets(*result.best))
            std::printf("    %s %.2f miles\n", street.name.c_str(), double(street.miles));
    }
    if (!stopped.empty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", stopped.c_str());
        return 3;
    }
    return result.found && loaded_cleanly ? 0 : 1;
}

// The address at a point of the tiger directory's address table.
int run_reverse(const std::vector<std::string>& words, const options& o)
{
    int32_t lat, lon;
    if (!coordinate(words[1], lat) || !coordinate(words[2], lon))
        return usage_error("reverse needs 2 numbers (LAT LON)");
    const std::string path = o.tiger_dir + address_file_name;
    if (!fs::exists(path)) {
        std::fprintf(stderr, "%s: no address table; importing the map's counties again writes one\n",
                     path.c_str());
        return 1;
    }
    address_table table;
    std::string why;
    if (!read_address_file(path, table, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    const address_locator locator(table);
    located_address found;
    if (!locator.locate({lon, lat}, found)) {
        std::fprintf(stderr, "%s: the address table holds no street\n", path.c_str());
        return 1;
    }
    std::printf("%s\nTLID %d, %.1f m\n", found.text.c_str(), int(table.chain(found.chain).tlid),
                found.metres);
    return 0;
}

// One command of a checked command line (every command has its number of
// words); answers the exit status.
int run_command(options& o, quill_settings& settings, console_interaction& ui)
{
    const std::string& command = o.words[0];
    if (command == "import-county")
        return run_import(tiger_import_kind::one_file, o.words[1], o, ui);
    if (command == "import-dir")
        return run_import(o.append ? tiger_import_kind::append_all_in_directory : tiger_import_kind::all_in_directory,
                          (fs::path(o.words[1]) / "county.bw1").string(), o, ui);
    if (command == "get-points")
        return run_get_points(o.words[1], o, ui);
    if (command == "state-boundaries")
        return process_state_boundaries(o.words[1], fs::path(o.words[1]).replace_extension("geo").string(),
                                        o.data_dir, ui)
                   ? 0
                   : 1;
    if (command == "county-boundaries")
        return run_county_boundaries(o.words[1], o.words[2], o, ui);
    if (command == "build-index") {
        // The index is built afresh when there is none yet.
        county_list index;
        std::string missing;
        load_county_index(index, o.data_dir + county_index_file_name, missing);
        return build_indices(index, o.tiger_dir, o.data_dir, ui) ? 0 : 1;
    }
    if (command == "export-index")
        return run_export_index(o.words[1], o, ui);
    if (command == "view")
        return run_view(o.words, o, settings, ui);
    if (command == "gpx-to-trail")
        return gpx_to_trail(o.words[1], o.words[2]);
    if (command == "trail-to-gpx")
        return trail_to_gpx(o.words[1], o.words[2]);
    if (command == "render")
        return run_render(o.words, o, settings, ui);
    if (command == "route")
        return run_route(o.words, o, settings, ui);
    if (command == "geocode")
        return run_geocode(o.tiger_dir, std::vector<std::string>(o.words.begin() + 1, o.words.end()), o.file);
    if (command == "reverse")
        return run_reverse(o.words, o);
    bool ok = true;  // info
    for (size_t i = 1; i < o.words.size(); ++i) {
        std::string text;
        ok = describe_map_file(o.words[i], text) && ok;
        std::fputs(text.c_str(), stdout);
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    options o;
    if (const auto status = parse_command_line(argc, argv, o))
        return *status;
    // Ctrl+C during a long step answers Cancel to its progress.
    cancel_on_interrupt();
    // The program's settings; without them the folders are the bundled map's.
    quill_settings settings;
    {
        qsettings_store store;
        load_settings(store, settings);
    }
    if (o.tiger_dir.empty())
        o.tiger_dir = as_directory(settings.tiger_dir);
    if (o.data_dir.empty())
        o.data_dir = as_directory(settings.data_dir);
    settings.tiger_dir = o.tiger_dir;
    settings.data_dir = o.data_dir;

    console_interaction ui;
    const int status = run_command(o, settings, ui);
    // A step ended by Ctrl+C ends the program as an interrupt does.
    return interrupt_requested() ? 128 + SIGINT : status;
}
