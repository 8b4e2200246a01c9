/*
 * Moves GPX files into and out of a map document, through two command handlers that hold the
 * application by reference. An import reads the file into a gpx_contents, asks its questions and
 * only then changes the document, so a refusal leaves trail, waypoints and view as they were. An
 * export asks for a file name and writes straight from the document.
 */
#include "desk/app/gpx_commands.h"

#include <QFileInfo>

#include "common/text_format.h"
#include "desk/app/app_quilldesk.h"
#include "desk/app/map_document.h"
#include "desk/exchange/gpx_file.h"
#include "desk/exchange/qt/gpx_writer.h"

namespace quill {

namespace {

const char gpx_filter[] = "GPS Exchange Format (*.gpx)\n*.gpx\n";

geo_box bounds_of(const gpx_contents& contents)
{
    // The box starts inside out, so the first point taken sets all four edges. Longitudes 10 and
    // 30 with latitudes 5 and 7 give left 10, right 30, bottom 5, top 7. With no points it would
    // stay inside out, but import_gpx turns empty files away first.
    geo_box box{2147483647, -2147483647, -2147483647, 2147483647};
    const auto take = [&box](const gpx_point& p) {
        box.left = std::min(box.left, p.lon);
        box.right = std::max(box.right, p.lon);
        box.bottom = std::min(box.bottom, p.lat);
        box.top = std::max(box.top, p.lat);
    };
    // Waypoints count only when there is no track, so one far from the track does not widen the
    // view.
    if (!contents.track.empty())
        for (const gpx_point& p : contents.track)
            take(p);
    else
        for (const gpx_waypoint& w : contents.waypoints)
            take(w);
    return box;
}

void put_into(doc_quilldesk& doc, const gpx_contents& contents)
{
    // A file with waypoints alone leaves the present trail in place. After the clear, last starts
    // as null and then carries each appended breadcrumb into the next call.
    if (!contents.track.empty()) {
        doc.trail.clear();
        breadcrumb* last = nullptr;
        for (const gpx_point& p : contents.track)
            last = append_breadcrumb(doc.trail, std::make_unique<breadcrumb>(p.time, p.lat, p.lon), last);
    }
    for (const gpx_waypoint& w : contents.waypoints)
        append_waypoint(doc.waypoints, w.lat, w.lon, w.comment)->time = w.time;
    doc.load_view(bounds_of(contents), nullptr);
}

}  // namespace

bool is_gpx_file(const QString& path)
{
    // Only the part after the last dot counts, in either case: trip.GPX matches, trip.gpx.bak does
    // not.
    return QFileInfo(path).suffix().compare("gpx", Qt::CaseInsensitive) == 0;
}

bool import_gpx(const std::string& path, doc_quilldesk& doc, user_interaction& ui)
{
    gpx_contents contents;
    std::string errors;
    const bool whole = read_gpx_file(path, contents, errors);
    const size_t points = contents.track.size(), waypoints = contents.waypoints.size();
    if (!whole) {
        if (points == 0 && waypoints == 0) {
            ui.show_message(errors);
            return false;
        }
        // Half a file goes in only when the user says so.
        if (!ui.ask_yes_no(errors + format_text("Import the %zu track points and %zu waypoints read before it?",
                                                points, waypoints)))
            return false;
    } else if (points == 0 && waypoints == 0) {
        ui.show_message("The GPX file " + path + " holds no track point, waypoint or route.");
        return false;
    }
    // A file without track points, or a map without a trail, replaces nothing and needs no
    // question.
    if (points > 0 && doc.trail.first() &&
        !ui.ask_yes_no(format_text("Replace the trail of %d breadcrumbs with the %zu track points of the file?",
                                   doc.trail.count(), points)))
        return false;
    put_into(doc, contents);
    if (contents.untimed > 0)
        ui.show_message(format_text("%ld points of the file had no time; each took the time of the point before "
                                    "it (or of the file).",
                                    contents.untimed));
    return true;
}

void register_gpx_commands(app_quilldesk& app)
{
    app.register_document_handler(cmd_import_gpx, [&app](map_document& document) {
        std::string path = app.settings().trail_dir() + "/";
        if (!app.ui().choose_open_file(path, gpx_filter))
            return;
        if (import_gpx(path, document.doc(), app.ui()))
            document.update_all_views();
    });
    app.register_document_handler(cmd_export_gpx, [&app](map_document& document) {
        doc_quilldesk& doc = document.doc();
        // completeBaseName drops only the last suffix, so a map titled trip.2.csv is offered as
        // trip.2.gpx.
        std::string path = app.settings().trail_dir() + "/" + QFileInfo(document.title()).completeBaseName().toStdString() + ".gpx";
        if (!app.ui().choose_save_file(path, gpx_filter, ".gpx"))
            return;
        std::string errors;
        if (!write_gpx_file(path, doc.trail, doc.waypoints, doc.selection, current_time(), errors))
            app.ui().show_message(errors);
    });
}

}  // namespace quill
