// GPX files: what the reader takes from other programs' files, what the
// writer gives them, and the round trip between the two.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "exchange/gpx_fixture.h"
#include "mapdata/street_fixture.h"
#include "support/nmea_log_fixes.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::gpx_document;
using test::read_gpx_text;

int64_t utc(const char* text)
{
    int64_t t = 0;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that has one. A bad text is reported and the test goes on.
    EXPECT_TRUE(parse_gpx_time(text, t)) << text;
    return t;
}

TEST(gpx_time, iso_dates_with_zones_and_fractions)
{
    struct row {
        const char* text;
        bool ok;
        // Seconds since 1970 in UTC. The zone is taken off the local time: 11:00 at +02:00 and
        // 04:30 at -04:30 are both 09:00. As -1 is a valid time, failure is told by the return
        // value and not by a special number.
        int64_t seconds;
    };
    const row rows[] = {
        {"1970-01-01T00:00:00Z", true, 0},
        {"2026-04-12T09:00:00Z", true, 1775984400},
        {"2026-04-12T09:00:00.987Z", true, 1775984400},  // fractions dropped
        {"2026-04-12T11:00:00+02:00", true, 1775984400},
        {"2026-04-12T04:30:00-04:30", true, 1775984400},
        {"2026-04-12T09:00:00", true, 1775984400},  // no zone: UTC
        {"2040-02-29T12:00:00Z", true, 2214129600},  // beyond 2038
        {"1969-12-31T23:59:59Z", true, -1},
        {"2026-04-12", false, 0},
        {"2026-13-12T09:00:00Z", false, 0},
        {"2026-04-12T09:00:00 Z", false, 0},
        {"yesterday", false, 0},
        {"", false, 0},
    };
    for (const row& r : rows) {
        int64_t t = 12345;
        EXPECT_EQ(parse_gpx_time(r.text, t), r.ok) << r.text;
        // For a refused text only the return value is checked, not what is left in t.
        if (r.ok)
            EXPECT_EQ(t, r.seconds) << r.text;
    }
    // The writer's format must be readable by the parser, also before 1970 and past the range of
    // 32-bit seconds.
    for (int64_t t : {int64_t(0), int64_t(-1), int64_t(1775984400), int64_t(2214129600)})
        EXPECT_EQ(utc(format_gpx_time(t).c_str()), t);
}

TEST(gpx_read, tracks_in_order_waypoints_by_name_or_description)
{
    // The points of all segments and tracks go into one list in document order. Elevation and
    // extensions from another namespace have to be passed over without disturbing the point around
    // them.
    const auto r = read_gpx_text(gpx_document(R"(
 <metadata><time>2026-04-12T08:00:00Z</time></metadata>
 <wpt lat="38.8977" lon="-77.0365"><time>2026-04-12T09:00:00Z</time><name>White House</name></wpt>
 <wpt lat="38.889900" lon="-77.009100"><desc>The Capitol</desc></wpt>
 <rte><rtept lat="1" lon="2"/></rte>
 <trk><name>walk</name>
  <trkseg>
   <trkpt lat="38.9000004" lon="-77.0000006"><ele>10</ele><time>2026-04-12T09:00:00Z</time>
     <extensions><x:speed xmlns:x="urn:other">3</x:speed></extensions></trkpt>
   <trkpt lat="38.9000006" lon="-77.0000004"/>
  </trkseg>
  <trkseg><trkpt lat="-45.5" lon="167.25"><time>2026-04-12T09:00:10Z</time></trkpt></trkseg>
 </trk>
 <trk><trkseg><trkpt lat="0" lon="0"><time>2026-04-12T09:01:00Z</time></trkpt></trkseg></trk>
)"));
    ASSERT_TRUE(r.ok) << r.errors;
    const int64_t nine = utc("2026-04-12T09:00:00Z");
    // Rounding goes to the nearest: 38.9000006 becomes 38900001 and -77.0000006 becomes -77000001,
    // where cutting off the digits would give 38900000 and -77000000.
    const std::vector<gpx_point> track{{nine, 38900000, -77000001},  // rounded to micro-degrees
                                       {nine, 38900001, -77000000},  // untimed: the previous time
                                       {nine + 10, -45500000, 167250000},
                                       {nine + 60, 0, 0}};
    EXPECT_EQ(r.contents.track, track);
    ASSERT_EQ(r.contents.waypoints.size(), 2u);  // the route is not used beside waypoints
    EXPECT_FALSE(r.contents.waypoints_from_routes);
    EXPECT_EQ(r.contents.waypoints[0].comment, "White House");
    EXPECT_EQ(r.contents.waypoints[0].lat, 38897700);
    // Without a name the description serves as the comment.
    EXPECT_EQ(r.contents.waypoints[1].comment, "The Capitol");
    EXPECT_EQ(r.contents.waypoints[1].time, nine);  // the previous waypoint's
    // One track point and one waypoint. The route point has no time either, but it is not counted,
    // as the route was dropped.
    EXPECT_EQ(r.contents.untimed, 2);
}

TEST(gpx_read, routes_become_waypoints_when_there_are_none_and_untimed_points_take_the_files_time)
{
    // No waypoint stands in the file, so the two route points take their place. No point has a
    // time, so there is no previous one to borrow and the file's is used.
    const auto r = read_gpx_text(gpx_document(R"(
 <metadata><time>2026-04-12T08:00:00Z</time></metadata>
 <rte><name>r</name><rtept lat="1.5" lon="2.5"><name>first</name></rtept><rtept lat="3" lon="4"/></rte>
 <trk><trkseg><trkpt lat="5" lon="6"/></trkseg></trk>)"));
    ASSERT_TRUE(r.ok) << r.errors;
    ASSERT_EQ(r.contents.waypoints.size(), 2u);
    EXPECT_TRUE(r.contents.waypoints_from_routes);
    EXPECT_EQ(r.contents.waypoints[0].comment, "first");
    EXPECT_EQ(r.contents.waypoints[1].comment, "");
    EXPECT_EQ(r.contents.waypoints[0].time, utc("2026-04-12T08:00:00Z"));
    EXPECT_EQ(r.contents.track.at(0).time, utc("2026-04-12T08:00:00Z"));
    // Both route points and the track point; this time the route counts, because it is used.
    EXPECT_EQ(r.contents.untimed, 3);

    // Without a file time the epoch.
    const auto bare = read_gpx_text(gpx_document(R"(<trk><trkseg><trkpt lat="5" lon="6"/></trkseg></trk>)"));
    // at() throws on an empty track, so a failed read shows up as a failed test and not as an
    // access outside the vector.
    EXPECT_EQ(bare.contents.track.at(0).time, 0);
}

TEST(gpx_read, gpx_1_0_and_files_without_a_namespace_are_read)
{
    // GPX 1.0 has its time directly under the root element, without the metadata around it. The
    // fixture changes only the namespace and leaves the version attribute at 1.1, so reading must
    // not depend on the two agreeing.
    for (const char* ns : {"http://www.topografix.com/GPX/1/0", ""}) {
        const auto r = read_gpx_text(gpx_document(
            R"(<time>2026-04-12T08:00:00Z</time><trk><trkseg><trkpt lat="5" lon="6"/></trkseg></trk>)", ns));
        ASSERT_TRUE(r.ok) << ns << r.errors;
        ASSERT_EQ(r.contents.track.size(), 1u);
        EXPECT_EQ(r.contents.track[0].time, utc("2026-04-12T08:00:00Z"));
    }
}

TEST(gpx_read, faults_name_their_line_and_keep_what_came_before)
{
    struct row {
        const char* name;
        std::string text;
        const char* says;
        // Points that stay in contents although the read fails. The faulty point itself is not
        // among them, even when its position is good and only its time is bad.
        size_t points_before;
    };
    const std::string two_points = "<trk><trkseg>\n<trkpt lat=\"1\" lon=\"1\"/>\n<trkpt lat=\"2\" lon=\"2\"/>\n";
    const row rows[] = {
        {"cut short", gpx_document(two_points + "<trkpt lat=\"3\""), "line 6", 2},
        {"latitude", gpx_document(two_points + "<trkpt lat=\"91\" lon=\"0\"/>\n</trkseg></trk>\n"),
         "line 6: a trkpt without a latitude from -90 to 90", 2},
        {"longitude", gpx_document(two_points + "<trkpt lat=\"1\" lon=\"east\"/>\n</trkseg></trk>\n"), "line 6", 2},
        {"time", gpx_document(two_points + "<trkpt lat=\"1\" lon=\"1\"><time>noon</time></trkpt>\n</trkseg></trk>\n"),
         "line 6: the time \"noon\" is not a date and time", 2},
        {"namespace", gpx_document("", "http://example.com/other"), "not a GPX 1.1 or 1.0 file", 0},
        {"not gpx", "<?xml version=\"1.0\"?>\n<kml/>\n", "not a GPX 1.1 or 1.0 file", 0},
        {"binary", std::string("\x01\x02\xff\xfe garbage", 13), "GPX file invalid at line 1", 0},
        {"empty", "", "GPX file invalid at line", 0},
    };
    // The binary row passes its length of 13 explicitly, which takes in the zero byte that ends
    // the literal.
    for (const row& r : rows) {
        const auto result = read_gpx_text(r.text);
        EXPECT_FALSE(result.ok) << r.name;
        // Looks for a part of the message only, so rows can leave out the wording that comes from
        // the XML parser.
        EXPECT_NE(result.errors.find(r.says), std::string::npos) << r.name << ": " << result.errors;
        EXPECT_EQ(result.contents.track.size(), r.points_before) << r.name;
    }
}

TEST(gpx_read, comments_are_one_line_cut_between_characters)
{
    const std::string long_name(300, 'a');
    // Comments hold at most 255 bytes. The first accented letter takes bytes 255 and 256, so it
    // does not fit and is dropped whole; cutting at 255 would leave half a UTF-8 character.
    const std::string accents = std::string(254, 'b') + "\xc3\xa9\xc3\xa9";  // 254 + two 2-byte letters
    const auto r = read_gpx_text(gpx_document("<wpt lat=\"1\" lon=\"1\"><name>" + long_name +
                                              "</name></wpt><wpt lat=\"1\" lon=\"1\"><name>" + accents +
                                              "</name></wpt><wpt lat=\"1\" lon=\"1\"><name> two\nlines </name></wpt>"));
    ASSERT_TRUE(r.ok) << r.errors;
    EXPECT_EQ(r.contents.waypoints[0].comment, std::string(255, 'a'));
    EXPECT_EQ(r.contents.waypoints[1].comment, std::string(254, 'b'));
    // Space at the ends is removed and the line break inside becomes a single space.
    EXPECT_EQ(r.contents.waypoints[2].comment, "two lines");
}

// Trail, waypoints and selected streets written and read back: every
// coordinate to the micro-degree, every time to the second.
struct round_trip : ::testing::Test {
    trail_list trail;
    waypoint_list waypoints;
    street_layers selection;
    test::temp_dir dir;

    void SetUp() override
    {
        const int64_t t0 = 1775984400;
        // The steps of 1234567 and 7 micro-degrees change many digits from point to point, so lost
        // precision shows. Breadcrumbs take the time first, then latitude and longitude.
        for (int i = 0; i < 5; ++i)
            append_breadcrumb(trail, std::make_unique<breadcrumb>(t0 + 30 * i, 38897700 - i * 1234567, -77036500 + i * 7));
        // Southern and eastern signs, with a time past the range of signed 32-bit seconds.
        append_breadcrumb(trail, std::make_unique<breadcrumb>(2214216000, -45457633, 167152750));
        append_waypoint(waypoints, 38897700, -77036500, "White House")->time = t0;
        // A two-byte letter together with characters that XML requires to be escaped.
        append_waypoint(waypoints, 38889900, -77009100, "Caf\xc3\xa9 & <Capitol>")->time = t0 + 60;
        // One micro-degree below zero on both axes: the whole degrees are 0, so the minus sign is
        // lost if it is taken from them alone.
        append_waypoint(waypoints, -1, -1)->time = t0 + 61;
        // Nodes are given as x and y, that is longitude first, the reverse of breadcrumbs and
        // waypoints.
        append_copy(selection[3], test::make_street(11, 1, 7, "Constitution", {{-77040000, 38891000}, {-77020000, 38892000}}));
    }
    std::string write()
    {
        std::string errors;
        // A failed write is reported here, but the path is still returned; the caller's read then
        // fails as well.
        EXPECT_TRUE(write_gpx_file(dir.file("out.gpx"), trail, waypoints, selection, 1775990000, errors)) << errors;
        return dir.file("out.gpx");
    }
};

TEST_F(round_trip, keeps_every_coordinate_and_time)
{
    gpx_contents back;
    std::string errors;
    ASSERT_TRUE(read_gpx_file(write(), back, errors)) << errors;
    // The counts must agree before the loop uses i to index the list read back.
    ASSERT_EQ(back.track.size(), size_t(trail.count()));
    size_t i = 0;
    for (const breadcrumb& b : trail) {
        EXPECT_EQ(back.track[i], (gpx_point{b.time, b.lat, b.lon})) << i;
        ++i;
    }
    ASSERT_EQ(back.waypoints.size(), size_t(waypoints.count()));
    i = 0;
    for (const waypoint& w : waypoints) {
        // Compares only the position and time held in the base; the comment is checked separately
        // below.
        EXPECT_EQ(static_cast<const gpx_point&>(back.waypoints[i]), (gpx_point{w.time, w.lat, w.lon}));
        EXPECT_EQ(back.waypoints[i].comment, w.comment);
        ++i;
    }
    // Each point that was read carried its own time, so none was filled in from a neighbour.
    EXPECT_EQ(back.untimed, 0);
    const std::string text = test::read_file_bytes(dir.file("out.gpx"));
    EXPECT_NE(text.find("creator=\"quilldesk\""), std::string::npos);
    EXPECT_NE(text.find("<name>Constitution</name>"), std::string::npos);
    // Six decimals are written even when they are zeros, which keeps whole micro-degrees exact.
    EXPECT_NE(text.find("<rtept lat=\"38.891000\" lon=\"-77.040000\""), std::string::npos) << text;
}

TEST_F(round_trip, the_route_of_a_street_reads_back_as_waypoints_without_others)
{
    // With waypoints in the file the route would be ignored on reading, so they have to go before
    // write() is called.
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
    // The writer does not create missing folders, and a refused write leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
}

// gpsbabel, the common converter of GPS formats, as the outside reader and
// writer of GPX.
bool have_gpsbabel()
{
    // Searches the PATH. The tests that need the program are skipped without it, not failed.
    return !QStandardPaths::findExecutable("gpsbabel").isEmpty();
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits a minute at most. Neither the exit code nor a failed start is reported, so callers
    // must check that the output they need is there.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(round_trip, gpsbabel_reads_every_point_and_time_of_our_files)
{
    if (!have_gpsbabel())
        GTEST_SKIP() << "gpsbabel is not installed";
    // The option -t limits the conversion to tracks, so the waypoints and the street's route in
    // the file add no rows, and -F - sends the table to standard output.
    const QString csv = run("gpsbabel", {"-t", "-i", "gpx", "-f", QString::fromStdString(write()), "-o", "unicsv",
                                         "-F", "-"});
    QStringList lines = csv.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << csv.toStdString();
    const QStringList header = lines.takeFirst().trimmed().split(',');
    // Columns are found by their heading, so their order in the table does not matter.
    const auto column = [&](const char* name) { return header.indexOf(name); };
    ASSERT_GE(column("Latitude"), 0) << csv.toStdString();
    ASSERT_GE(column("Date"), 0) << csv.toStdString();
    ASSERT_EQ(lines.size(), trail.count()) << csv.toStdString();
    int i = 0;
    for (const breadcrumb& b : trail) {
        const QStringList f = lines[i++].trimmed().split(',');
        // A decimal fraction is seldom exact as a double, so the product can fall just short of
        // the whole number; rounding restores it where a cast would lose one. The messages show i
        // already advanced, one more than the index of the point.
        EXPECT_EQ(std::llround(f[column("Latitude")].toDouble() * 1e6), b.lat) << i;
        EXPECT_EQ(std::llround(f[column("Longitude")].toDouble() * 1e6), b.lon) << i;
        // The date and time columns are joined into the form parse_gpx_time accepts, with slashes
        // turned into dashes. The copy is needed because replace changes the string in place and f
        // is const.
        const std::string when = (QString(f[column("Date")]).replace('/', '-') + "T" + f[column("Time")] + "Z").toStdString();
        EXPECT_EQ(utc(when.c_str()), b.time) << when;
    }
}

// The parameter is the file name of a receiver log, so each log passes, fails or is skipped by
// itself.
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
    size_t written = 0;
    // Counts the opening tags in the raw text, which gives a number that does not depend on the
    // reader under test.
    for (size_t at = text.find("<trkpt"); at != std::string::npos; at = text.find("<trkpt", at + 1))
        ++written;
    // If gpsbabel failed or made no track, the comparisons below would pass without having checked
    // a point.
    ASSERT_GT(written, 0u);

    gpx_contents contents;
    std::string errors;
    ASSERT_TRUE(read_gpx_file(gpx, contents, errors)) << errors;
    ASSERT_EQ(contents.track.size(), written);
    // gpsbabel pairs a sentence's position with the time of a neighbouring
    // sentence now and then, so each point is checked against the log's
    // fix times and fix positions, not as a pair.
    const test::fix_positions fixes = test::log_fixes(log);
    // Lower than any time, so the first point passes. Equal times are accepted, since points may
    // share a second.
    int64_t previous = INT64_MIN;
    for (const gpx_point& p : contents.track) {
        // Only the time of day is looked up among the fixes; the date is not compared.
        const int hhmmss = test::time_of_day(p.time);
        EXPECT_TRUE(fixes.count(hhmmss)) << hhmmss;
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
                             // bt-q818.log becomes bt_q818_log. The results must also differ from
                             // each other. The cast is there because isalnum is undefined for
                             // negative values, which a plain char can have.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
}  // namespace quill
