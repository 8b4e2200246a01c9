#include "desk/exchange/waypoint_file.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string_view>

#include "platform/replacing_file.h"
#include "common/text_format.h"
#include "desk/exchange/exchange_text.h"

namespace quill {

namespace {
const char unable_to_open[] = "Unable to open file";

// The text of field index (0-based) of a comma-separated line; false when
// the line has fewer fields.
bool field_of(std::string_view line, int index, std::string_view& field)
{
    size_t from = 0;
    for (int i = 0; i < index; ++i) {
        const size_t comma = line.find(',', from);
        if (comma == std::string_view::npos)
            return false;
        from = comma + 1;
    }
    const size_t end = line.find(',', from);
    field = line.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
    return true;
}
}  // namespace

bool export_waypoints(const std::string& path, const waypoint_list& waypoints, user_interaction& ui)
{
    replacing_file file;
    bool written = file.open(path);
    std::string line;
    for (const waypoint& w : waypoints) {
        if (!written)
            break;
        // The comment goes whole, as read: "%s" would end it at a NUL byte.
        line = format_text("%10ld,%10ld", long(w.lat), long(w.lon));
        if (!w.comment.empty())
            line += "," + w.comment;
        line += "\r\n";
        written = file.writer().write(line.data(), line.size());
    }
    if (written && file.commit())
        return true;
    ui.show_message(unable_to_open);
    return false;
}

bool import_waypoints(const std::string& path, waypoint_list& waypoints, user_interaction& ui)
{
    text_file file = open_for_reading(path);
    if (!file) {
        ui.show_message(unable_to_open);
        return false;
    }
    waypoint* tail = waypoints.last();
    const int64_t now = current_time();
    std::string line;
    long read = 0;
    for (;;) {
        std::unique_ptr<waypoint> w;
        try {
            w = std::make_unique<waypoint>(now, 0, 0);
        } catch (const std::bad_alloc&) {
            ui.show_message("Out of memory");
            return false;
        }
        if (!read_text_line(file.get(), waypoint_line_max, line))
            break;
        std::string_view lat, lon, comment;
        if (!field_of(line, 0, lat) || !field_of(line, 1, lon) || !parse_decimal(lat, w->lat) ||
            !parse_decimal(lon, w->lon))
            break;
        if (field_of(line, 2, comment))
            w->comment = std::string(comment);
        tail = waypoints.insert_after(std::move(w), tail);
        ++read;
    }
    // A file that gave nothing (empty, or no waypoint file at all) would
    // otherwise change nothing without a word.
    if (read == 0) {
        ui.show_message(path + " holds no waypoints.");
        return false;
    }
    return true;
}

}  // namespace quill
