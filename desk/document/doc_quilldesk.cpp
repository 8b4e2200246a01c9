/*
 * Fills the map document and keeps it current. Opening reads the county index, takes view_box from
 * the settings or the trail's bounds, and ends in load_view, which matches counties to the box and
 * loads streets and places from them; index and box must therefore be ready before it runs.
 * Outline errors are handed to load_view, so that they appear in one message with its own. The GPS
 * methods share one port among documents: attaching this document sends received points to its
 * trail through add_breadcrumb.
 */
#include "desk/document/doc_quilldesk.h"

#include <cstdio>

#include "common/text_format.h"
#include "desk/mapdata/county_index.h"
#include "desk/document/first_view.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/routes/route_search.h"
#include "desk/routes/trail_file.h"
#include "desk/serial/serial_port.h"
#include "platform/folder_lock.h"
#include "platform/install_paths.h"
#include "platform/replacing_file_set.h"

namespace quill {

doc_quilldesk::doc_quilldesk(quill_settings& settings, settings_store& store, user_interaction& ui)
    : settings_(settings), store_(store), ui_(ui)
{
}

doc_quilldesk::~doc_quilldesk()
{
    // The link that fed this document's trail stops with it, so no reader
    // keeps filling a text that nobody takes.
    if (serial_port && serial_port->attached() == this) {
        serial_port->close_port();
        serial_port->detach();
    }
    // The next new document opens where this one was.
    save_view_settings();
}

// The county index is read before the view settings because bundled_first_view is given the
// counties, and the settings come before load_view because they set the box it loads.
bool doc_quilldesk::on_new_document()
{
    places.clear();
    routes.clear();
    open_county_index();
    load_view_settings();
    std::string error_text;
    load_outlines(error_text);
    load_view(view_box, error_text.empty() ? nullptr : &error_text);
    return true;
}

// Setting 0 shows no outlines, 1 the low-detail file and any other value the high-detail one. The
// list is cleared first, so switching to 0 also removes outlines loaded earlier.
void doc_quilldesk::load_outlines(std::string& error_text)
{
    state_outlines.clear();
    if (settings_.state_boundaries == 0)
        return;
    const char* outlines = settings_.state_boundaries == 1 ? states_low_detail_file_name : states_high_detail_file_name;
    load_state_outlines(state_outlines, settings_.data_dir + outlines, error_text);
}

void doc_quilldesk::reload_map(bool folders_changed)
{
    if (folders_changed)
        open_county_index();
    std::string error_text;
    load_outlines(error_text);
    load_view(view_box, error_text.empty() ? nullptr : &error_text);
}

// When the file cannot be opened the method returns before touching the trail or the view, but
// places and routes are already cleared.
bool doc_quilldesk::on_open_document(const std::string& path)
{
    places.clear();
    routes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string trail_errors;
    const bool whole = read_trail(file, path, trail, trail_errors);
    std::fclose(file);
    if (!whole)
        ui_.show_message(trail_errors);
    else if (trail.empty())
        ui_.show_message(path + " holds no breadcrumbs.");

    open_county_index();
    // Read here because load_view_settings, which also reads the colour, runs below only for an
    // empty trail.
    load_trail_color();
    // Without a breadcrumb the trail has no box: the window opens where a
    // new one would, so that it can be scrolled and zoomed.
    if (trail.empty())
        load_view_settings();
    else
        view_box = trail_bounds(trail);
    // A trail is shown over the low-detail outlines whatever the setting.
    std::string error_text;
    load_state_outlines(state_outlines, settings_.data_dir + states_low_detail_file_name, error_text);
    load_view(view_box, &error_text);
    return true;
}

bool doc_quilldesk::on_save_document(const std::string& path)
{
    std::string error_text;
    if (save_trail_file(path, trail, error_text))
        return true;
    ui_.show_message(error_text);
    return false;
}

void doc_quilldesk::open_county_index()
{
    finish_interrupted_import();
    std::string error_text;
    bool loaded;
    {
        // The inner block ends the wait cursor before any error is shown.
        wait_cursor busy(ui_);
        loaded = load_county_index(counties, settings_.data_dir + county_index_file_name, error_text);
    }
    if (!loaded)
        ui_.show_errors("Indices", "", error_text);
}

void doc_quilldesk::finish_interrupted_import()
{
    // An import at work holds the lock and finishes its change itself.
    const std::string folder = settings_.tiger_dir.empty() ? std::string(".") : settings_.tiger_dir;
    // If the lock is taken, the method gives up at once instead of waiting, and the index is then
    // read as it stands.
    folder_lock lock;
    if (!lock.try_lock(folder))
        return;
    std::string why;
    if (!complete_interrupted_change(folder, why))
        ui_.show_message("The last import into " + folder + " was interrupted and cannot be completed: " + why);
}

// Loads layers from 1 upwards until the running total reaches the display cut-off, then the
// places. A failed layer ends the layer loop but not the load: places are still read, and the
// errors are shown once at the end, after the wait cursor is gone.
void doc_quilldesk::load_view(const geo_box& box, const std::string* prior_errors)
{
    ui_.begin_wait_cursor();
    std::unique_ptr<progress_sink> progress = ui_.open_progress(false);
    progress->set_status("Matching Indices");

    bool failed = false;
    std::string error_text;
    if (prior_errors && !prior_errors->empty()) {
        failed = true;
        error_text = *prior_errors;
    }

    view_box = box;
    // Paired with the increment after the loading: a version of 4 is 5 while lists are refilled
    // and 6 afterwards. An early return between the two would leave it odd, and the next load
    // would then look finished while still at work.
    ++layers_version;
    county_list matched;
    if (match_counties(counties, view_box, matched) == 0) {
        // Nothing to show here; layers_shown and the places stay as they were.
        for (street_list& list : layers)
            list.clear();
    } else {
        layers_shown = 1;
        long total = 0;
        const long cutoff = settings_.display_cutoff;
        for (int k = first_layer; k <= last_layer; ++k) {
            if (!load_layer(k, layers[k - 1], matched, error_text, total, cutoff, progress.get())) {
                // The layers above k keep what they held.
                failed = true;
                break;
            }
            // With a cut-off of 5000, a total of 3000 after layer 1 continues with layers_shown at
            // 1. If layer 2 brings it to 6000 and layer 1 holds streets, layer 2 is emptied again,
            // layers 3 to 7 are emptied and layers_shown stays 1.
            if (total < cutoff) {
                layers_shown = k;
                continue;
            }
            // The cut-off is reached with layer k: drop it again unless it is
            // the only one with streets (layers 1 and 7 always stay), and drop
            // everything less important.
            if (k >= 2 && k <= 6) {
                bool earlier_streets = false;
                for (int j = first_layer; j < k; ++j)
                    earlier_streets = earlier_streets || !layers[j - 1].empty();
                if (earlier_streets)
                    layers[k - 1].clear();
            }
            // These lists were not reached by this load and may still hold streets of the previous
            // view.
            for (int j = k + 1; j <= last_layer; ++j)
                layers[j - 1].clear();
            break;
        }
        if (!load_places(places, settings_.data_dir + points_file_name, matched, error_text))
            failed = true;
    }
    ++layers_version;

    ui_.end_wait_cursor();
    if (failed)
        ui_.show_message(error_text);
}

bool doc_quilldesk::load_layer(int layer, street_list& list, const county_list& matched, std::string& error_text,
                               long& total, long cutoff, progress_sink* progress)
{
    // Must come before the arena is renewed, or the list would still hold streets whose memory is
    // gone.
    list.clear();
    // Nothing in the list lives in its arena any more.
    street_arena* memory = &list == &layers[size_t(layer - 1)] ? &layer_memory[size_t(layer - 1)] : nullptr;
    // Null when the caller passes a list other than the document's own for this layer. Renewing
    // the arena then would take the memory from under the streets still in layers.
    if (memory)
        memory->renew();
    // A layer switched off counts as loaded: it stays empty and leaves total unchanged, so
    // load_view goes on to the next one.
    if (!settings_.layer_switch(layer))
        return true;
    return read_layer_streets(settings_.tiger_dir, layer_file_name(layer), layer, view_box, list, matched,
                              error_text, total, cutoff, progress, memory);
}

void doc_quilldesk::load_view_settings()
{
    if (bundled_first_view(store_, settings_, counties, bundled_map_dir(), view_box)) {
        load_trail_color();
        return;
    }
    // The current edge is handed over as the default text. Clamping keeps a stored number too
    // large for 32 bits from wrapping: where long has 64 bits, 3000000000 becomes 2147483647
    // instead of a negative edge.
    auto read = [this](const char* key, int32_t current) {
        const long value = text_to_long(store_.get_text(view_section, key, format_text("%ld", long(current))));
        return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
    };
    view_box.left = read("Left", view_box.left);
    view_box.right = read("Right", view_box.right);
    view_box.top = read("Top", view_box.top);
    view_box.bottom = read("Bottom", view_box.bottom);
    load_trail_color();
}

void doc_quilldesk::load_trail_color()
{
    trail_color = uint32_t(text_to_long(store_.get_text(view_section, "ColorTrace", format_text("%ld", long(trail_color)))));
}

void doc_quilldesk::save_view_settings()
{
    store_.set_text(view_section, "Left", format_text("%ld", long(view_box.left)));
    store_.set_text(view_section, "Right", format_text("%ld", long(view_box.right)));
    store_.set_text(view_section, "Top", format_text("%ld", long(view_box.top)));
    store_.set_text(view_section, "Bottom", format_text("%ld", long(view_box.bottom)));
    store_.set_text(view_section, "ColorTrace", format_text("%ld", long(trail_color)));
}

void doc_quilldesk::update_all_views()
{
    if (views)
        views->update_all_views();
}

void doc_quilldesk::reload_and_update()
{
    load_view(view_box, nullptr);
    update_all_views();
}

// Without a map view the request is dropped silently.
void doc_quilldesk::set_map_mode(int mode)
{
    if (views && views->map_view_mode() != no_map_view)
        views->set_map_view_mode(mode);
}

// The monitor window is shown before the port is looked at, so it appears even if there is no port
// or opening fails. The timer starts only once the port is open.
void doc_quilldesk::start_gps()
{
    if (views)
        views->show_serial_monitor();
    if (!serial_port)
        return;
    std::string error_text;
    if (!serial_port->open_port(error_text)) {
        ui_.show_message(error_text);
        return;
    }
    if (views)
        views->start_monitor_timer();
    // Points the handheld sends now go to this document's trail.
    serial_port->detach();
    serial_port->attach(this);
}

void doc_quilldesk::stop_gps()
{
    if (views)
        views->stop_monitor_timer();
    if (!serial_port)
        return;
    // Stop GPS from any document ends the link, and with it the ticks of
    // the document that owns it.
    auto* owner = dynamic_cast<doc_quilldesk*>(serial_port->attached());
    // This document's own timer was already stopped above. The owner has to be looked up before
    // detach() ends the attachment that names it.
    if (owner && owner != this && owner->views)
        owner->views->stop_monitor_timer();
    serial_port->close_port();
    serial_port->detach();
}

// Appends and redraws without loading: view_box stays where it is, even if the point lies outside
// it.
void doc_quilldesk::add_breadcrumb(std::time_t time, int32_t latitude, int32_t longitude)
{
    append_breadcrumb(trail, std::make_unique<breadcrumb>(int64_t(time), latitude, longitude));
    // The windows show a received point at once.
    update_all_views();
}

void doc_quilldesk::gather_candidates(const geo_point& leg_start, const geo_point& leg_end,
                                      street_layers& candidates, bool memory_only)
{
    const candidate_files files{&counties, settings_.tiger_dir, view_box};
    // The quill:: prefix is needed because the member of the same name hides the free function
    // that does the work.
    quill::gather_candidates(layers, files, leg_start, leg_end, candidates, memory_only, ui_);
}

}  // namespace quill
