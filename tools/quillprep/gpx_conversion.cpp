/*
 * Converts between GPX tracks and trail files by way of a trail_list in memory. Both directions
 * read the whole input and refuse one without points before they write, so a bad input leaves the
 * output path alone. Reasons go to standard error, the summary to standard output.
 */
#include "gpx_conversion.h"

#include <cstdio>

#include "console_interaction.h"
#include "desk/exchange/gpx_file.h"
#include "desk/exchange/qt/gpx_writer.h"
#include "desk/routes/trail_file.h"

namespace quill {

namespace {

// Returns the failing exit status so callers can return the call itself; the "\r\n" line ends of
// the messages are turned into "\n" first.
int fail(const std::string& errors)
{
    std::fputs(console_text(errors).c_str(), stderr);
    return 1;
}

}  // namespace

int gpx_to_trail(const std::string& gpx_path, const std::string& trail_path)
{
    gpx_contents contents;
    std::string errors;
    if (!read_gpx_file(gpx_path, contents, errors))
        return fail(errors);
    if (contents.track.empty())
        return fail("The GPX file " + gpx_path + " holds no track point.\r\n");
    trail_list trail;
    breadcrumb* last = nullptr;
    // Each call gets the breadcrumb the previous one returned, which keeps the order of the track.
    for (const gpx_point& p : contents.track)
        last = append_breadcrumb(trail, std::make_unique<breadcrumb>(p.time, p.lat, p.lon), last);
    if (!save_trail_file(trail_path, trail, errors))
        return fail(errors);
    std::printf("%s: %zu breadcrumbs\n", trail_path.c_str(), contents.track.size());
    if (contents.untimed > 0)
        std::printf("%ld points had no time; each took the time of the point before it (or of the file)\n",
                    contents.untimed);
    if (!contents.waypoints.empty())
        std::printf("%zu %s not part of a trail and left out\n", contents.waypoints.size(),
                    contents.waypoints_from_routes ? "route points are" : "waypoints are");
    return 0;
}

int trail_to_gpx(const std::string& trail_path, const std::string& gpx_path)
{
    std::FILE* file = std::fopen(trail_path.c_str(), "rb");
    if (!file)
        return fail("Unable to open " + trail_path + "\r\n");
    trail_list trail;
    std::string errors;
    const bool whole = read_trail(file, trail_path, trail, errors);
    // Closed before the result is looked at, so a failed read does not leak the file.
    std::fclose(file);
    if (!whole)
        return fail(trail_path + ": " + errors);
    if (!trail.first())
        return fail("The trail file " + trail_path + " holds no breadcrumb.\r\n");
    // Only the track is exported: the waypoints and street layers handed over are empty.
    if (!write_gpx_file(gpx_path, trail, waypoint_list(), street_layers(), current_time(), errors))
        return fail(errors);
    std::printf("%s: %d track points\n", gpx_path.c_str(), trail.count());
    return 0;
}

}  // namespace quill
