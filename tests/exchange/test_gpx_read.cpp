// Reading GPX files: what the reader takes from other programs' files, the
// XML it takes and refuses (on the line of the fault), and the limits that
// bound what a file can make it hold.
#include <gtest/gtest.h>

#include <algorithm>

#include "exchange/gpx_fixture.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::gpx_document;
using test::read_gpx_text;
using test::utc;

TEST(gpx_read, tracks_in_order_waypoints_by_name_or_description)
{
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
    // The first two points tell rounding to the nearest from its neighbours: cutting digits off
    // would turn 38.9000006 into 38900000, and rounding down would turn -77.0000004 into
    // -77000001.
    const std::vector<gpx_point> track{{nine, 38900000, -77000001},  // rounded to micro-degrees
                                       {nine, 38900001, -77000000},  // untimed: the previous time
                                       {nine + 10, -45500000, 167250000},
                                       {nine + 60, 0, 0}};
    // Both segments and both tracks end up in one list, in the order of the file, with nothing to
    // mark where one stopped.
    EXPECT_EQ(r.contents.track, track);
    ASSERT_EQ(r.contents.waypoints.size(), 2u);  // the route is not used beside waypoints
    EXPECT_FALSE(r.contents.waypoints_from_routes);
    EXPECT_EQ(r.contents.waypoints[0].comment, "White House");
    EXPECT_EQ(r.contents.waypoints[0].lat, 38897700);
    EXPECT_EQ(r.contents.waypoints[1].comment, "The Capitol");
    EXPECT_EQ(r.contents.waypoints[1].time, nine);  // the previous waypoint's
    // One track point and one waypoint lack a time. The route's point lacks one too but is not
    // counted, because the route is left out.
    EXPECT_EQ(r.contents.untimed, 2);
}

TEST(gpx_read, routes_become_waypoints_when_there_are_none_and_untimed_points_take_the_files_time)
{
    const auto r = read_gpx_text(gpx_document(R"(
 <metadata><time>2026-04-12T08:00:00Z</time></metadata>
 <rte><name>r</name><rtept lat="1.5" lon="2.5"><name>first</name></rtept><rtept lat="3" lon="4"/></rte>
 <trk><trkseg><trkpt lat="5" lon="6"/></trkseg></trk>)"));
    ASSERT_TRUE(r.ok) << r.errors;
    ASSERT_EQ(r.contents.waypoints.size(), 2u);
    EXPECT_TRUE(r.contents.waypoints_from_routes);
    EXPECT_EQ(r.contents.waypoints[0].comment, "first");
    // A route point without a name gets an empty comment; the name of the route itself, "r", is
    // not lent to it.
    EXPECT_EQ(r.contents.waypoints[1].comment, "");
    // No timed point comes before this one to lend its time, so the time in metadata steps in.
    EXPECT_EQ(r.contents.waypoints[0].time, utc("2026-04-12T08:00:00Z"));
    EXPECT_EQ(r.contents.track.at(0).time, utc("2026-04-12T08:00:00Z"));
    // Two route points and one track point. Taking the file's time does not make a point count as
    // timed.
    EXPECT_EQ(r.contents.untimed, 3);

    // Without a file time the epoch.
    const auto bare = read_gpx_text(gpx_document(R"(<trk><trkseg><trkpt lat="5" lon="6"/></trkseg></trk>)"));
    EXPECT_EQ(bare.contents.track.at(0).time, 0);
}

TEST(gpx_read, gpx_1_0_and_files_without_a_namespace_are_read)
{
    for (const char* ns : {"http://www.topografix.com/GPX/1/0", ""}) {
        // GPX 1.0 has the file's time directly under the root, where 1.1 has it in metadata, so
        // the reader must find it here as well for the untimed point.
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
        size_t points_before;
    };
    const std::string two_points = "<trk><trkseg>\n<trkpt lat=\"1\" lon=\"1\"/>\n<trkpt lat=\"2\" lon=\"2\"/>\n";
    // In the time split by "\r\n" the break is shown as one space, so it cannot split the message;
    // the expected text there runs on to the message's own line end.
    const row rows[] = {
        {"cut short", gpx_document(two_points + "<trkpt lat=\"3\""), "line 6", 2},
        {"latitude", gpx_document(two_points + "<trkpt lat=\"91\" lon=\"0\"/>\n</trkseg></trk>\n"),
         "line 6: a trkpt without a latitude from -90 to 90", 2},
        {"longitude", gpx_document(two_points + "<trkpt lat=\"1\" lon=\"east\"/>\n</trkseg></trk>\n"), "line 6", 2},
        {"time", gpx_document(two_points + "<trkpt lat=\"1\" lon=\"1\"><time>noon</time></trkpt>\n</trkseg></trk>\n"),
         "line 6: the time \"noon\" is not a date and time", 2},
        {"time on two lines", gpx_document(two_points + "<trkpt lat=\"1\" lon=\"1\"><time>09:00\r\nZ</time></trkpt>\n</trkseg></trk>\n"),
         "line 6: the time \"09:00 Z\" is not a date and time\r\n", 2},
        {"namespace", gpx_document("", "http://example.com/other"), "not a GPX 1.1 or 1.0 file", 0},
        {"not gpx", "<?xml version=\"1.0\"?>\n<kml/>\n", "not a GPX 1.1 or 1.0 file", 0},
        {"binary", std::string("\x01\x02\xff\xfe garbage", 13), "GPX file invalid at line 1", 0},
        {"empty", "", "GPX file invalid at line", 0},
    };
    for (const row& r : rows) {
        const auto result = read_gpx_text(r.text);
        EXPECT_FALSE(result.ok) << r.name;
        EXPECT_NE(result.errors.find(r.says), std::string::npos) << r.name << ": " << result.errors;
        // A failed read still hands over the finished points; the point at fault is not among
        // them.
        EXPECT_EQ(result.contents.track.size(), r.points_before) << r.name;
    }
}

TEST(gpx_read, comments_are_one_line_cut_between_characters)
{
    const std::string long_name(300, 'a');
    // Makes 258 bytes. Byte 255 is the first half of the first accented letter, so a cut at 255
    // would leave half a character, and the comment must stop at 254.
    const std::string accents = std::string(254, 'b') + "\xc3\xa9\xc3\xa9";  // 254 + two 2-byte letters
    const auto r = read_gpx_text(gpx_document("<wpt lat=\"1\" lon=\"1\"><name>" + long_name +
                                              "</name></wpt><wpt lat=\"1\" lon=\"1\"><name>" + accents +
                                              "</name></wpt><wpt lat=\"1\" lon=\"1\"><name> two\nlines </name></wpt>"));
    ASSERT_TRUE(r.ok) << r.errors;
    // With one-byte letters nothing forces an earlier cut, so 255 of the 300 bytes stay.
    EXPECT_EQ(r.contents.waypoints[0].comment, std::string(255, 'a'));
    EXPECT_EQ(r.contents.waypoints[1].comment, std::string(254, 'b'));
    // The line end inside becomes a space, while the spaces at both ends are dropped.
    EXPECT_EQ(r.contents.waypoints[2].comment, "two lines");
}

// There is no line end in this string or the two after it, so a fault's line is one more than the
// number of "\n" before it in the row.
const std::string gpx_open = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">";
const std::string point = "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><time>2026-04-12T09:00:00Z</time></trkpt>";
const std::string point_end = "</trkseg></trk></gpx>";

// The expected counts hold for both outcomes, so a fault row also pins down how much was kept.
struct row {
    const char* name;
    std::string text;
    int fault_line;  // 0: read whole
    size_t track, waypoints;  // read, or kept before the fault
};

// Returns the one table that two tests read: the first goes through it in order, the second picks
// rows by name, which ties the names to that test.
const std::vector<row>& documents()
{
    static const std::vector<row> rows = {
        // Read whole.
        {"entities and character references",
         gpx_document("<wpt lat=\"1\" lon=\"2\"><name>A &amp; B &lt;&gt; &quot;&apos; &#233;&#xe9;&#x1F600;</name></wpt>"), 0, 0, 1},
        {"CDATA, comments and instructions in the text",
         gpx_document("<wpt lat=\"1\" lon=\"2\"><name>x<![CDATA[<y> & ]]>z<!-- c --><?pi data?>w</name>"
                      "<time>2026-04-12T09:00:00Z<!-- c --></time></wpt>"), 0, 0, 1},
        {"a time split by a reference", gpx_document("<wpt lat=\"1\" lon=\"2\"><time>2026-04-12T09:00:00&#x5A;</time></wpt>"), 0, 0, 1},
        {"prefixed GPX elements",
         "<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\"><g:trk><g:trkseg><g:trkpt lat=\"1\" lon=\"2\"/>"
         "</g:trkseg></g:trk></g:gpx>", 0, 1, 0},
        {"default namespace redeclared", gpx_document("<trk xmlns=\"urn:other\"><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>"
                                                       "<trk><trkseg><trkpt lat=\"3\" lon=\"4\"/></trkseg></trk>"), 0, 1, 0},
        {"default namespace undeclared", gpx_document("<wpt lat=\"1\" lon=\"2\" xmlns=\"\"/><wpt lat=\"3\" lon=\"4\"/>"), 0, 0, 1},
        {"single quotes, entities and white space in attributes",
         gpx_document("<wpt lat = '&#x31;.5' lon\n=\t\"&#50;\"\r\n/><wpt lat=' 1 ' lon='\t2\n'/>"), 0, 0, 2},
        {"xml prefix and prefixed attributes", gpx_document("<wpt xml:lang=\"en\" xmlns:p=\"urn:p\" p:lat=\"9\" lat=\"1\" lon=\"2\"/>"), 0, 0, 1},
        {"byte order mark and line ends", "\xef\xbb\xbf<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\r\n" + gpx_open +
                                              "\r<wpt lat=\"1\" lon=\"2\"><name>a\r\nb\rc</name></wpt>\r\n</gpx>\r\n", 0, 0, 1},
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>" + gpx_open + point + point_end, 0, 1, 0},
        {"comments and instructions around the root", "<!-- a --><?pi x?>\n" + gpx_open + point + point_end + "\n<!-- b -->\n<?pi?>\n", 0, 1, 0},
        {"UTF-8 names beyond ASCII", gpx_document("<\xc3\xa9l \xc3\xa9=\"1\">\xe2\x82\xac</\xc3\xa9l><wpt lat=\"1\" lon=\"2\"><name>\xe2\x82\xac</name></wpt>"), 0, 0, 1},
        // Faults, each on the line named.
        {"end tag mismatch", gpx_open + "\n" + point + "\n</trkseg></trak>", 3, 1, 0},
        {"cut short in a tag", gpx_open + "\n" + point + "\n<trkpt lat=\"", 3, 1, 0},
        {"cut short in an element", gpx_open + "\n" + point + "\n", 3, 1, 0},
        {"an undeclared entity", gpx_open + "\n\n<wpt lat=\"1\" lon=\"2\"><name>&nbsp;</name></wpt></gpx>", 3, 0, 0},
        {"a bare ampersand", gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>A & B</name></wpt></gpx>", 2, 0, 0},
        {"a character reference to nothing allowed", gpx_open + "\n\n\n<wpt lat=\"1\" lon=\"2\"><name>&#0;</name></wpt></gpx>", 4, 0, 0},
        {"a character reference beyond Unicode", gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>&#x110000;</name></wpt></gpx>", 2, 0, 0},
        {"a surrogate reference", gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>&#xD800;</name></wpt></gpx>", 2, 0, 0},
        {"'--' in a comment", gpx_open + "\n<!-- a -- b -->" + point_end, 2, 0, 0},
        {"'<' in an attribute value", gpx_open + "\n<wpt lat=\"1<\" lon=\"2\"/></gpx>", 2, 0, 0},
        {"an attribute given twice", gpx_open + "\n\n<wpt lat=\"1\" lat='1' lon=\"2\"/></gpx>", 3, 0, 0},
        {"a namespaced attribute given twice",
         gpx_open + "\n<wpt xmlns:a=\"urn:x\" xmlns:b=\"urn:x\" a:k=\"1\" b:k=\"2\" lat=\"1\" lon=\"2\"/></gpx>", 2, 0, 0},
        {"attributes without space between", gpx_open + "\n<wpt lat=\"1\"lon=\"2\"/></gpx>", 2, 0, 0},
        {"an undeclared prefix", gpx_open + "\n<x:wpt lat=\"1\" lon=\"2\"/></gpx>", 2, 0, 0},
        {"a prefix bound to nothing", gpx_open + "\n<wpt xmlns:x=\"\" lat=\"1\" lon=\"2\"/></gpx>", 2, 0, 0},
        {"']]>' in text", gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>a ]]> b</name></wpt></gpx>", 2, 0, 0},
        {"a second root", gpx_open + point + point_end + "\n<gpx/>", 2, 1, 0},
        {"text after the root", gpx_open + point + point_end + "\n\nx", 3, 1, 0},
        {"an XML declaration not at the start", "\n<?xml version=\"1.0\"?>" + gpx_open + point_end, 2, 0, 0},
        {"XML version 1.1", "<?xml version=\"1.1\"?>" + gpx_open + point + point_end, 1, 0, 0},
        {"standalone neither yes nor no", "<?xml version=\"1.0\" standalone=\"maybe\"?>" + gpx_open + point_end, 1, 0, 0},
        {"CDATA outside the root", "<![CDATA[x]]>" + gpx_open + point_end, 1, 0, 0},
        {"not UTF-8", gpx_open + "\n\n<wpt lat=\"1\" lon=\"2\"><name>\xe9</name></wpt></gpx>", 3, 0, 0},
        {"a control character", gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>\x01</name></wpt></gpx>", 2, 0, 0},
        {"U+FFFF", gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>\xef\xbf\xbf</name></wpt></gpx>", 2, 0, 0},
        {"a name character that may not start a name", gpx_open + "\n<\xc2\xb7x/></gpx>", 2, 0, 0},
        {"a multi-line start tag with a bad latitude", gpx_open + "\n<wpt\nlat=\"91\"\nlon=\"2\"/></gpx>", 4, 0, 0},
        {"a time that does not parse", gpx_open + "\n" + point + "<trkpt lat=\"1\" lon=\"2\">\n<time>noon</time></trkpt>" + point_end, 3, 1, 0},
        // Found by fuzzing: a byte that is not UTF-8 after some points, and a
        // fault inside a point, which is not kept.
        {"not UTF-8 after some points", gpx_open + point + "\n<trkpt lat=\"1\" lon=\"2\"/>\n<trkpt lat=\"3\" lon=\"4\"\xff/>" + point_end, 3, 2, 0},
        {"a fault inside a point", gpx_open + point + "\n<trkpt lat=\"3\" lon=\"4\"><time>2026-04-12T09:00:00Z</time><x a='1' a='2'/></trkpt>" + point_end, 2, 1, 0},
    };
    return rows;
}

TEST(gpx_xml, documents_read_whole_or_refused_on_the_line_of_the_fault_keeping_what_came_before)
{
    for (const row& r : documents()) {
        const auto result = read_gpx_text(r.text);
        EXPECT_EQ(result.ok, r.fault_line == 0) << r.name << ": " << result.errors;
        EXPECT_EQ(result.contents.track.size(), r.track) << r.name;
        EXPECT_EQ(result.contents.waypoints.size(), r.waypoints) << r.name;
        if (r.fault_line == 0)
            continue;
        const std::string line = "GPX file invalid at line " + std::to_string(r.fault_line) + ": ";
        EXPECT_EQ(result.errors.rfind(line, 0), 0u) << r.name << ": " << result.errors;
        // Exactly one line end, so neither the document's text nor the parser's words may break
        // the message into several lines.
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << r.name << ": " << result.errors;
    }
}

// The counts in documents() would not notice a wrong text, time or position, so these rows are
// checked by value.
TEST(gpx_xml, tricky_documents_give_what_they_hold)
{
    const auto& rows = documents();
    // Reads the row afresh and returns the contents by value, so a list taken from them outlives
    // the read. The name must match a row's exactly.
    const auto contents_of = [&](const char* name) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const row& r) { return std::string(r.name) == name; });
        return read_gpx_text(it->text).contents;
    };
    EXPECT_EQ(contents_of("entities and character references").waypoints.at(0).comment,
              "A & B <> \"' \xc3\xa9\xc3\xa9\xf0\x9f\x98\x80");
    // The "<y> &" comes from CDATA, where it is plain text. The comment and the instruction split
    // the name but add nothing to it.
    EXPECT_EQ(contents_of("CDATA, comments and instructions in the text").waypoints.at(0).comment, "x<y> & zw");
    EXPECT_EQ(contents_of("a time split by a reference").waypoints.at(0).time, 1775984400);
    EXPECT_EQ(contents_of("prefixed GPX elements").track.size(), 1u);
    // The track in a foreign namespace is passed over, points and all. What is left is latitude 3
    // and longitude 4 in micro-degrees, at time 0 because the document gives none.
    EXPECT_EQ(contents_of("default namespace redeclared").track, (std::vector<gpx_point>{{0, 3000000, 4000000}}));
    // The empty xmlns takes the first wpt out of the GPX namespace; it ends with that element, so
    // the second wpt is read.
    EXPECT_EQ(contents_of("default namespace undeclared").waypoints.size(), 1u);
    const auto spaced = contents_of("single quotes, entities and white space in attributes").waypoints;
    ASSERT_EQ(spaced.size(), 2u);
    EXPECT_EQ(spaced[0].lat, 1500000);
    EXPECT_EQ(spaced[0].lon, 2000000);
    EXPECT_EQ(spaced[1].lon, 2000000);
    // Only the lat without a prefix is the waypoint's; p:lat with its 9 belongs to another
    // namespace.
    EXPECT_EQ(contents_of("xml prefix and prefixed attributes").waypoints.at(0).lat, 1000000);
    // "\r\n" is one line end and so gives one space, not two; the lone "\r" gives the other.
    EXPECT_EQ(contents_of("byte order mark and line ends").waypoints.at(0).comment, "a b c");
    EXPECT_EQ(contents_of("UTF-8 names beyond ASCII").waypoints.at(0).comment, "\xe2\x82\xac");
}

// A document in UTF-16LE after bom.
std::string utf16le(const std::string& bom)
{
    std::string text = bom;
    // The characters are ASCII, so each becomes its byte and then a zero byte, low byte first. The
    // pair is built from a list of char, as a zero in a plain literal would end the string.
    for (char c : gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>W</name></wpt></gpx>")
        text += std::string{c, '\0'};
    return text;
}

std::string in_encoding(const char* encoding, const std::string& name)
{
    return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>\n" + gpx_open +
           "<wpt lat=\"1\" lon=\"2\"><name>" + name + "</name></wpt></gpx>";
}

TEST(gpx_xml, other_encodings_and_entities_of_the_documents_own_are_read)
{
    const std::string doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY place \"Home\">]>\n" + gpx_open +
                                "<wpt lat=\"1\" lon=\"2\"><name>&place;</name></wpt></gpx>";
    // Whatever the document's encoding, the comment must come out in UTF-8. The byte \xa4 shows
    // that the declared set is the one used: it is the euro sign in ISO-8859-15 but another sign
    // in ISO-8859-1. The five KOI8-R bytes become five characters of two bytes each.
    const struct {
        std::string text;
        const char* comment;
    } rows[] = {
        {in_encoding("ISO-8859-1", "Caf\xe9"), "Caf\xc3\xa9"},
        {in_encoding("windows-1252", "\x80 5"), "\xe2\x82\xac 5"},
        {in_encoding("ISO-8859-15", "\xa4"), "\xe2\x82\xac"},
        {in_encoding("KOI8-R", "\xf0\xd2\xc1\xc7\xc1"), "\xd0\x9f\xd1\x80\xd0\xb0\xd0\xb3\xd0\xb0"},
        {doctype, "Home"},
        {utf16le("\xff\xfe"), "W"},
    };
    for (const auto& r : rows) {
        const auto result = read_gpx_text(r.text);
        ASSERT_TRUE(result.ok) << r.comment << ": " << result.errors;
        ASSERT_EQ(result.contents.waypoints.size(), 1u) << r.comment;
        EXPECT_EQ(result.contents.waypoints[0].comment, r.comment);
    }

    // Sets of several bytes a character that expat does not read, and names
    // of no set, are refused.
    for (const char* encoding : {"Shift_JIS", "UTF-32", "no-such-set"}) {
        // The name is a plain "x", so the declared encoding is the one thing to refuse.
        const auto result = read_gpx_text(in_encoding(encoding, "x"));
        EXPECT_FALSE(result.ok) << encoding;
        EXPECT_EQ(result.errors.rfind("GPX file invalid at line 1: ", 0), 0u) << encoding << ": " << result.errors;
    }
}

// Documents some XML readers let through (found by fuzzing another one):
// refused, on the line of the fault.
TEST(gpx_xml, what_xml_refuses_is_refused)
{
    // The byte \x7f may stand in XML text but not in a name. \xc9 opens a two-byte character whose
    // second byte never comes. The NUL is added as a string of its own, because a zero inside a
    // literal would end the text there.
    const struct {
        const char* name;
        std::string text;
        int line;
    } rows[] = {
        {"a delete character in an attribute name", gpx_open + "\n<wpt lat=\"1\" l\x7fn=\"2\"/></gpx>", 2},
        {"a prefix declared twice", gpx_open + "\n\n<wpt xmlns:x=\"urn:a\" xmlns:x=\"urn:b\" lat=\"1\" lon=\"2\"/></gpx>", 3},
        {"a character cut short at the end", gpx_open + point + point_end + "\n\xc9", 2},
        {"a NUL byte after \"]]\"", gpx_open + point + "\n<trkpt lat=\"1\" lon=\"2\"/>]]" + std::string(1, '\0') + "x" + point_end, 2},
    };
    for (const auto& r : rows) {
        const auto result = read_gpx_text(r.text);
        EXPECT_FALSE(result.ok) << r.name;
        EXPECT_EQ(result.errors.rfind("GPX file invalid at line " + std::to_string(r.line) + ": ", 0), 0u)
            << r.name << ": " << result.errors;
    }
}

// Elements nested in a waypoint's name, depth deep with gpx, wpt and name.
std::string nested(int depth)
{
    std::string open, close;
    // The elements gpx, wpt and name are the first three levels, so the count starts at 3:
    // nested(5) adds two x elements, and a depth of 3 or less adds none.
    for (int i = 3; i < depth; ++i) {
        open += "<x>";
        close += "</x>";
    }
    return gpx_document("<wpt lat=\"1\" lon=\"2\"><name>" + open + "deep" + close + "</name></wpt>");
}

TEST(gpx_xml, limits_bound_what_a_file_can_make_the_reader_hold)
{
    // Each entity from l1 to l9 is ten times the one before, so &l9; stands for 1,000,000,000
    // copies of "laugh": 5 GB of text from a document of less than a kilobyte.
    const std::string laughs = [] {
        std::string dtd = "<!DOCTYPE gpx [\n<!ENTITY l0 \"laugh\">\n";
        for (int i = 1; i < 10; ++i) {
            dtd += "<!ENTITY l" + std::to_string(i) + " \"";
            for (int k = 0; k < 10; ++k)
                dtd += "&l" + std::to_string(i - 1) + ";";
            dtd += "\">\n";
        }
        return "<?xml version=\"1.0\"?>\n" + dtd + "]>\n" + gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>&l9;</name></wpt></gpx>";
    }();
    const std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY e SYSTEM \"/etc/hostname\">]>\n" +
                                 gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>&e;</name></wpt></gpx>";
    // Where an external document type is named but not read, XML lets a parser pass over an
    // unknown entity, which would drop it from the name without a word. This reader has to refuse
    // it.
    const std::string undeclared = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx SYSTEM \"gpx.dtd\">\n" + gpx_open +
                                   "\n<wpt lat=\"1\" lon=\"2\"><name>&nbsp;</name></wpt></gpx>";
    // The c's alone reach the limit, and the marks around them take the comment beyond it. It
    // comes before point, so no track point is kept.
    const std::string long_comment = gpx_open + "\n<!--" + std::string(gpx_markup_limit, 'c') +
                                     " -->" + point + point_end;
    const std::string long_attribute = gpx_open + point + "\n<trkpt lat=\"1\" lon=\"2" +
                                       std::string(gpx_markup_limit, ' ') + "\"/>" + point_end;
    const struct {
        const char* name;
        std::string text;
        int line;
        const char* says;
        size_t track;
    } rows[] = {
        {"entities expanding a billion times", laughs, 15, "amplification", 0},
        {"an external entity", external, 4, "external entity", 0},
        {"an entity of an external document type", undeclared, 4, "the entity nbsp is not declared", 0},
        {"elements nested too deep", nested(gpx_depth_limit + 1), 3, "nested deeper than 256", 0},
        {"a comment too long", long_comment, 2, "longer than 16 MiB", 0},
        {"an attribute too long", long_attribute, 2, "longer than 16 MiB", 1},
    };
    for (const auto& r : rows) {
        const auto result = read_gpx_text(r.text);
        EXPECT_FALSE(result.ok) << r.name;
        EXPECT_EQ(result.errors.rfind("GPX file invalid at line " + std::to_string(r.line) + ": ", 0), 0u)
            << r.name << ": " << result.errors;
        // The line alone would let a refusal for some other reason pass, so a piece of the reason
        // is checked too.
        EXPECT_NE(result.errors.find(r.says), std::string::npos) << r.name << ": " << result.errors;
        EXPECT_EQ(result.contents.track.size(), r.track) << r.name;
    }

    // Up to the limits, and a text of any length, which is read as it comes.
    const auto deepest = read_gpx_text(nested(gpx_depth_limit));
    ASSERT_TRUE(deepest.ok) << deepest.errors;
    // Text in elements nested inside the name still belongs to the comment.
    EXPECT_EQ(deepest.contents.waypoints.at(0).comment, "deep");
    const auto long_name = read_gpx_text(gpx_document("<wpt lat=\"1\" lon=\"2\"><name>" +
                                                      std::string(gpx_markup_limit + 1, 'n') + "</name></wpt>"));
    ASSERT_TRUE(long_name.ok) << long_name.errors;
    // Reading all of a long text does not mean keeping it: the comment still ends at
    // gpx_comment_limit.
    EXPECT_EQ(long_name.contents.waypoints.at(0).comment, std::string(gpx_comment_limit, 'n'));
}

// A file comes in pieces cut anywhere: inside a tag, a reference, a
// character or a line end.
TEST(gpx_xml, pieces_cut_anywhere_read_as_the_whole)
{
    // Hides the function documents() within this test. Some of these texts are refused, for a bad
    // time, a bad latitude or a character cut short, so that messages too are compared between the
    // pieces and the whole.
    const std::string documents[] = {
        "\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n" + gpx_open + "\r\n<wpt\r\nlat=\"1.5\" lon='2'><name>Caf\xc3\xa9 &amp;\r\n&#x1F600;</name>"
        "<time>2026-04-12T09:00:00Z</time></wpt>\r\n" + point + "<trkpt lat=\"3\" lon=\"4\"/>" + point_end + "\r\n",
        gpx_open + "\n" + point + "\r\n<trkpt lat=\"3\"\r\nlon=\"4\">\n<time>\n noon\n</time></trkpt>" + point_end,
        gpx_open + "\n" + point + "\n<trkpt\nlat=\"91\"\nlon=\"2\"/>" + point_end,
        gpx_open + point + "\n\n<trkpt lat=\"3\" lon=\"4\"><name>\xe2\x82</name></trkpt>" + point_end,
        utf16le("\xff\xfe"),  // the encoding told from the first bytes
        utf16le(""),
        "\r\0\r\0",
    };
    for (const std::string& text : documents) {
        const auto whole = read_gpx_text(text);
        // Size 1 puts a cut between every two bytes; the larger sizes move the cuts and mix whole
        // parts with split ones.
        for (size_t size = 1; size <= 9; ++size) {
            // Declared before the reader, which writes into contents and errors, and made anew for
            // each size so that no points carry over.
            gpx_contents contents;
            std::string errors;
            gpx_reader reader(contents, errors);
            bool going = true;
            for (size_t at = 0; going && at < text.size(); at += size)
                going = reader.read(std::string_view(text).substr(at, size));
            // finish() is called only if no piece was refused. It has to agree as well, since a
            // reader fed in pieces cannot tell from a piece that it was the last.
            EXPECT_EQ(going && reader.finish(), whole.ok) << size << ": " << text;
            // The whole message is compared, so the line it names may not depend on where the cuts
            // fall, not even inside a "\r\n".
            EXPECT_EQ(errors, whole.errors) << size;
            EXPECT_EQ(contents.track, whole.contents.track) << size;
            ASSERT_EQ(contents.waypoints.size(), whole.contents.waypoints.size()) << size;
            for (size_t i = 0; i < contents.waypoints.size(); ++i)
                EXPECT_EQ(contents.waypoints[i].comment, whole.contents.waypoints[i].comment) << size;
        }
    }
}

TEST(gpx_file, files_are_read_in_pieces_and_faults_of_the_file_are_told)
{
    test::temp_dir dir;
    std::string body;
    // Latitudes run from 0.5 to 89.5 and start over, so they stay within 90. A line is about 70
    // bytes, which brings the body to some 350,000.
    for (int i = 0; i < 5000; ++i)
        body += "<trkpt lat=\"" + std::to_string(i % 90) + ".5\" lon=\"-77\"><time>2026-04-12T09:00:00Z</time></trkpt>\n";
    const std::string text = gpx_document("<trk><trkseg>\n" + body + "</trkseg></trk>\n");
    // Requires more than 256 KiB (262,144 bytes), so that the file stays long enough to need
    // several pieces if the loop above is changed.
    ASSERT_GT(text.size(), 4u * 64 * 1024);
    test::write_file_bytes(dir.file("big.gpx"), text);
    gpx_contents contents;
    std::string errors;
    ASSERT_TRUE(read_gpx_file(dir.file("big.gpx"), contents, errors)) << errors;
    EXPECT_EQ(contents.track, read_gpx_text(text).contents.track);
    // A fixed count, since the comparison above would also hold if both ways of reading lost the
    // same points.
    EXPECT_EQ(contents.track.size(), 5000u);

    // The missing file must fail at opening, while the directory must get past that and fail at
    // reading, hence the different words.
    const struct {
        std::string path;
        const char* says;
    } rows[] = {{dir.file("none.gpx"), "Unable to open "}, {dir.dir(), "Unable to read "}};
    for (const auto& r : rows) {
        gpx_contents none;
        std::string why;
        EXPECT_FALSE(read_gpx_file(r.path, none, why)) << r.path;
        // The message has to begin with the reason and the full path; what comes after the path is
        // left open.
        EXPECT_EQ(why.rfind(r.says + r.path, 0), 0u) << why;
    }
}

}  // namespace
}  // namespace quill
