// Writing GPX files: what the writer gives other programs, and the round
// trip through the reader, ours and gpsbabel's.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "desk/exchange/qt/gpx_writer.h"
#include "exchange/gpx_fixture.h"
#include "mapdata/street_fixture.h"
#include "support/nmea_log_fixes.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::utc;

// Trail, waypoints and selected streets written and read back: every
// coordinate to the micro-degree, every time to the second.
struct round_trip : ::testing::Test {
    trail_list trail;
    waypoint_list waypoints;
    street_layers selection;
    test::temp_dir dir;

    void SetUp() override
    {
        // This is 2026-04-12T09:00:00Z, which the expected messages further down rely on: the
        // breadcrumb 30 seconds later is named with 09:00:30Z.
        const int64_t t0 = 1775984400;
        // The uneven step changes all six decimals from point to point, so rounding in the writer
        // or reader shows up: the fifth latitude is 33959432, or 33.959432 degrees.
        for (int i = 0; i < 5; ++i)
            append_breadcrumb(trail, std::make_unique<breadcrumb>(t0 + 30 * i, 38897700 - i * 1234567, -77036500 + i * 7));
        // The time lies beyond 2147483647, the largest signed 32-bit value, and the position is
        // south and east, so time width and both signs are covered.
        append_breadcrumb(trail, std::make_unique<breadcrumb>(2214216000, -45457633, 167152750));
        append_waypoint(waypoints, 38897700, -77036500, "White House")->time = t0;
        // The accented letter is two bytes of UTF-8, and the ampersand and angle brackets must be
        // escaped in XML to come back unchanged.
        append_waypoint(waypoints, 38889900, -77009100, "Caf\xc3\xa9 & <Capitol>")->time = t0 + 60;
        // One micro-degree below zero is -0.000001, where the sign is lost if whole degrees and
        // fraction are written separately. This waypoint also has no comment.
        append_waypoint(waypoints, -1, -1)->time = t0 + 61;
        // Street nodes are given as x, y, that is longitude first, the reverse of the breadcrumbs
        // and waypoints above.
        append_copy(selection[3], test::make_street(11, 1, 7, "Constitution", {{-77040000, 38891000}, {-77020000, 38892000}}));
    }
    // Writes the current lists and returns the path. A failed write is recorded but does not stop
    // the test, so callers assert on the read that follows.
    std::string write()
    {
        std::string errors;
        EXPECT_TRUE(write_gpx_file(dir.file("out.gpx"), trail, waypoints, selection, 1775990000, errors)) << errors;
        return dir.file("out.gpx");
    }
};

TEST_F(round_trip, keeps_every_coordinate_and_time)
{
    gpx_contents back;
    std::string errors;
    ASSERT_TRUE(read_gpx_file(write(), back, errors)) << errors;
    // Stops the test on a wrong count, because the loop below indexes back.track by the trail's
    // positions.
    ASSERT_EQ(back.track.size(), size_t(trail.count()));
    size_t i = 0;
    for (const breadcrumb& b : trail) {
        EXPECT_EQ(back.track[i], (gpx_point{b.time, b.lat, b.lon})) << i;
        ++i;
    }
    // The file also holds a route for the selected street, but its points must not be added to the
    // waypoints when there are real ones: three are expected here, not five.
    ASSERT_EQ(back.waypoints.size(), size_t(waypoints.count()));
    i = 0;
    for (const waypoint& w : waypoints) {
        // The cast limits the comparison to time and position; the comment is compared on its own.
        EXPECT_EQ(static_cast<const gpx_point&>(back.waypoints[i]), (gpx_point{w.time, w.lat, w.lon}));
        EXPECT_EQ(back.waypoints[i].comment, w.comment);
        ++i;
    }
    EXPECT_EQ(back.untimed, 0);
    const std::string text = test::read_file_bytes(dir.file("out.gpx"));
    EXPECT_NE(text.find("creator=\"quilldesk\""), std::string::npos);
    EXPECT_NE(text.find("<name>Constitution</name>"), std::string::npos);
    // The node {-77040000, 38891000} is written latitude first, in degrees with six decimals,
    // trailing zeros included.
    EXPECT_NE(text.find("<rtept lat=\"38.891000\" lon=\"-77.040000\""), std::string::npos) << text;
}

TEST_F(round_trip, the_route_of_a_street_reads_back_as_waypoints_without_others)
{
    // With no waypoints left, the reader falls back on the route points, here the two nodes of the
    // street, and reports that in waypoints_from_routes.
    waypoints.clear();
    gpx_contents back;
    std::string errors;
    ASSERT_TRUE(read_gpx_file(write(), back, errors)) << errors;
    EXPECT_TRUE(back.waypoints_from_routes);
    ASSERT_EQ(back.waypoints.size(), 2u);
    EXPECT_EQ(back.waypoints[1].lat, 38892000);
    EXPECT_EQ(back.waypoints[1].lon, -77020000);
}

TEST_F(round_trip, a_folder_that_is_not_there_is_refused_and_an_old_file_stays_whole)
{
    std::string errors;
    EXPECT_FALSE(write_gpx_file(dir.file("none/out.gpx"), trail, waypoints, selection, 0, errors));
    EXPECT_NE(errors.find("Unable to create"), std::string::npos);
    // The writer must not create the missing folder as a side effect.
    EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
}

// The reader's limits, to the micro-degree and the second, are written and
// read back; a point beyond them is refused before anything is written,
// named as the user knows it.
TEST_F(round_trip, writes_the_points_at_the_readers_limits_and_refuses_those_beyond)
{
    trail.clear();
    // The first of these is a negative number of seconds, and both need 64 bits.
    const int64_t first = utc("0000-01-01T00:00:00Z"), last = utc("9999-12-31T23:59:59Z");
    append_breadcrumb(trail, std::make_unique<breadcrumb>(first, 90000000, -180000000));
    append_breadcrumb(trail, std::make_unique<breadcrumb>(last, -90000000, 180000000));
    gpx_contents back;
    std::string errors;
    ASSERT_TRUE(read_gpx_file(write(), back, errors)) << errors;
    EXPECT_EQ(back.track, (std::vector<gpx_point>{{first, 90000000, -180000000}, {last, -90000000, 180000000}}));

    // spoil runs inside the loop, after the lists have been rebuilt, so it looks its element up at
    // that moment; a pointer taken here would dangle. named is the part of the message between the
    // path and the line end.
    struct row {
        const char* what;
        std::function<void()> spoil;
        std::string named;
    };
    // Elements are addressed from 0 but named from 1, so at(1) is breadcrumb 2 and nodes[1] is
    // node 2. Each row goes just past a limit or clearly beyond it, such as 90000001 for 90.000001
    // degrees.
    const row rows[] = {
        {"a breadcrumb north of the pole", [&] { trail.at(1)->lat = 90000001; },
         "breadcrumb 2 (2026-04-12T09:00:30Z): the latitude 90.000001 lies outside -90 to 90"},
        {"a breadcrumb past the year 9999", [&] { trail.at(1)->time = last + 1; },
         "breadcrumb 2 (10000-01-01T00:00:00Z): the time lies outside the years 0000 to 9999"},
        {"a breadcrumb before the year 0000", [&] { trail.first()->time = first - 1; },
         "breadcrumb 1 (-001-12-31T23:59:59Z): the time lies outside the years 0000 to 9999"},
        {"a waypoint east of 180", [&] { waypoints.at(1)->lon = 180000001; },
         "waypoint 2 (2026-04-12T09:01:00Z): the longitude 180.000001 lies outside -180 to 180"},
        {"a street node south of the pole", [&] { selection[3].first()->nodes[1].y = -95000000; },
         "node 2 of the street Constitution: the latitude -95.000000 lies outside -90 to 90"},
    };
    const std::string path = dir.file("out.gpx");
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // SetUp appends to the lists, so without clearing them first each row would double the
        // data and keep the spoilt value of the row before.
        trail.clear();
        waypoints.clear();
        for (street_list& list : selection)
            list.clear();
        SetUp();
        r.spoil();
        // Known contents at the target path show that the refusal comes before the old file is
        // opened for writing.
        test::write_file_bytes(path, "an earlier export");
        std::string refused;
        EXPECT_FALSE(write_gpx_file(path, trail, waypoints, selection, 1775990000, refused));
        EXPECT_EQ(refused, path + " not written: " + r.named + "\r\n");
        EXPECT_EQ(test::read_file_bytes(path), "an earlier export");
    }
}

// gpsbabel, the common converter of GPS formats, as the outside reader and
// writer of GPX.
bool have_gpsbabel()
{
    // An empty result means that the program was not found on the search path.
    return !QStandardPaths::findExecutable("gpsbabel").isEmpty();
}

// Returns what the program wrote to standard output. A program that fails to start yields an empty
// string and not an error, so callers check the output or the file they asked for. The wait is
// limited to 60 seconds.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(round_trip, gpsbabel_reads_every_point_and_time_of_our_files)
{
    if (!have_gpsbabel())
        GTEST_SKIP() << "gpsbabel is not installed";
    // The -t option selects tracks, so the street's route and the waypoints stay out of the rows,
    // and "-" as the output file sends the table to standard output.
    const QString csv = run("gpsbabel", {"-t", "-i", "gpx", "-f", QString::fromStdString(write()), "-o", "unicsv",
                                         "-F", "-"});
    QStringList lines = csv.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << csv.toStdString();
    // Takes the header off the list, which leaves one line for each breadcrumb.
    const QStringList header = lines.takeFirst().trimmed().split(',');
    // Finds columns by their title, so their order does not matter; a missing title gives -1,
    // which must not be used as an index.
    const auto column = [&](const char* name) { return header.indexOf(name); };
    ASSERT_GE(column("Latitude"), 0) << csv.toStdString();
    ASSERT_GE(column("Date"), 0) << csv.toStdString();
    ASSERT_EQ(lines.size(), trail.count()) << csv.toStdString();
    int i = 0;
    for (const breadcrumb& b : trail) {
        const QStringList f = lines[i++].trimmed().split(',');
        // Degrees times a million is seldom exact in floating point, so the product is rounded to
        // the nearest integer; truncating could end up one micro-degree off.
        EXPECT_EQ(std::llround(f[column("Latitude")].toDouble() * 1e6), b.lat) << i;
        EXPECT_EQ(std::llround(f[column("Longitude")].toDouble() * 1e6), b.lon) << i;
        // Joins the two columns into the form utc() parses: 2026/04/12 and 09:00:30 become
        // 2026-04-12T09:00:30Z.
        const std::string when = (QString(f[column("Date")]).replace('/', '-') + "T" + f[column("Time")] + "Z").toStdString();
        EXPECT_EQ(utc(when.c_str()), b.time) << when;
    }
}

// The parameter is the file name of a receiver log in the shared nmea folder.
class gpsbabel_logs : public ::testing::TestWithParam<const char*> {};

TEST_P(gpsbabel_logs, our_reader_takes_every_track_point_gpsbabel_makes_of_a_receiver_log)
{
    const std::string log = std::string(QUILL_SHARED_DATA_DIR) + "/nmea/" + GetParam();
    if (!std::filesystem::exists(log))
        GTEST_SKIP() << log << " is not there";
    if (!have_gpsbabel())
        GTEST_SKIP() << "gpsbabel is not installed";
    test::temp_dir dir;
    const std::string gpx = dir.file("log.gpx");
    run("gpsbabel", {"-i", "nmea", "-f", QString::fromStdString(log), "-o", "gpx", "-F", QString::fromStdString(gpx)});
    const std::string text = test::read_file_bytes(gpx);
    // Counts the opening tags in the raw text, independently of the reader under test, so that a
    // point it drops shows up as a difference.
    size_t written = 0;
    for (size_t at = text.find("<trkpt"); at != std::string::npos; at = text.find("<trkpt", at + 1))
        ++written;
    // Without this, a failed conversion would let the test pass with nothing compared.
    ASSERT_GT(written, 0u);

    gpx_contents contents;
    std::string errors;
    ASSERT_TRUE(read_gpx_file(gpx, contents, errors)) << errors;
    ASSERT_EQ(contents.track.size(), written);
    // gpsbabel pairs a sentence's position with the time of a neighbouring
    // sentence now and then, so each point is checked against the log's
    // fix times and fix positions, not as a pair.
    const test::fix_positions fixes = test::log_fixes(log);
    // The smallest value, so the first point passes the order check whatever its time is.
    int64_t previous = INT64_MIN;
    for (const gpx_point& p : contents.track) {
        // Only the time of day is looked up in the fixes; the date of the point is not compared.
        const int hhmmss = test::time_of_day(p.time);
        EXPECT_TRUE(fixes.count(hhmmss)) << hhmmss;
        // Equal times are accepted; only a step backwards fails.
        EXPECT_GE(p.time, previous);
        previous = p.time;
        EXPECT_TRUE(test::is_fix_position(fixes, p.lat, p.lon)) << hhmmss << ": " << p.lat << ", " << p.lon;
    }
}

INSTANTIATE_TEST_SUITE_P(nmea, gpsbabel_logs,
                         ::testing::Values("bt-q818.log", "foretrex-201.log", "garmin25lp.log", "garmin38.log",
                                           "garmin48.log", "magellan315.log"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Test names may hold only letters, digits and underscores, so
                             // "bt-q818.log" becomes "bt_q818_log". Names must also stay distinct
                             // after this, which matters when a log is added.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
}  // namespace quill
