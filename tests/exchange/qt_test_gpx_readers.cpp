// The two GPX readers side by side: the quick scanner of UTF-8 documents
// and Qt's XML reader give the same contents and refuse the same faults,
// the quick one naming the line of the fault.
#include <gtest/gtest.h>

#include "exchange/gpx_fixture.h"

namespace quill {
namespace {

using test::gpx_document;
using test::read_gpx_text_with_qt;

// taken is kept apart from ok: it is false when the scanner leaves a document to another reader,
// which says nothing about whether that document is well formed.
struct quick_result {
    bool ok = false, taken = false;
    gpx_contents contents;
    std::string errors;
};

quick_result read_quick(const std::string& text)
{
    quick_result r;
    r.ok = read_gpx_quick(text, r.contents, r.errors, r.taken);
    return r;
}

// Puts name in each message, since one test calls this for many documents. A failed ASSERT returns
// from this function only, so the calling loop goes on to its next row.
void expect_same(const gpx_contents& a, const gpx_contents& b, const char* name)
{
    EXPECT_EQ(a.track, b.track) << name;
    EXPECT_EQ(a.untimed, b.untimed) << name;
    EXPECT_EQ(a.waypoints_from_routes, b.waypoints_from_routes) << name;
    ASSERT_EQ(a.waypoints.size(), b.waypoints.size()) << name;
    for (size_t i = 0; i < a.waypoints.size(); ++i) {
        // The cast narrows this comparison to the gpx_point part, the time and the position; the
        // comment is not in it and is compared on the next line.
        EXPECT_EQ(static_cast<const gpx_point&>(a.waypoints[i]), b.waypoints[i]) << name << " " << i;
        EXPECT_EQ(a.waypoints[i].comment, b.waypoints[i].comment) << name << " " << i;
    }
}

const std::string gpx_open = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">";
// Leaves trk and trkseg open for point_end to close. A fault row that uses it has one finished,
// timed point before the fault.
const std::string point = "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><time>2026-04-12T09:00:00Z</time></trkpt>";
const std::string point_end = "</trkseg></trk></gpx>";

struct row {
    const char* name;
    std::string text;
    int fault_line;  // 0: read whole
};

// Two tests share this one vector, and the second finds rows by name, so a row renamed here must
// be renamed there too.
const std::vector<row>& documents()
{
    static const std::vector<row> rows = {
        // Read whole.
        {"entities and character references",
         gpx_document("<wpt lat=\"1\" lon=\"2\"><name>A &amp; B &lt;&gt; &quot;&apos; &#233;&#xe9;&#x1F600;</name></wpt>"), 0},
        {"CDATA, comments and instructions in the text",
         gpx_document("<wpt lat=\"1\" lon=\"2\"><name>x<![CDATA[<y> & ]]>z<!-- c --><?pi data?>w</name>"
                      "<time>2026-04-12T09:00:00Z<!-- c --></time></wpt>"), 0},
        {"a time split by a reference", gpx_document("<wpt lat=\"1\" lon=\"2\"><time>2026-04-12T09:00:00&#x5A;</time></wpt>"), 0},
        {"prefixed GPX elements",
         "<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\"><g:trk><g:trkseg><g:trkpt lat=\"1\" lon=\"2\"/>"
         "</g:trkseg></g:trk></g:gpx>", 0},
        {"default namespace redeclared", gpx_document("<trk xmlns=\"urn:other\"><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>"
                                                       "<trk><trkseg><trkpt lat=\"3\" lon=\"4\"/></trkseg></trk>"), 0},
        {"default namespace undeclared", gpx_document("<wpt lat=\"1\" lon=\"2\" xmlns=\"\"/><wpt lat=\"3\" lon=\"4\"/>"), 0},
        {"single quotes, entities and white space in attributes",
         gpx_document("<wpt lat = '&#x31;.5' lon\n=\t\"&#50;\"\r\n/><wpt lat=' 1 ' lon='\t2\n'/>"), 0},
        {"xml prefix and prefixed attributes", gpx_document("<wpt xml:lang=\"en\" xmlns:p=\"urn:p\" p:lat=\"9\" lat=\"1\" lon=\"2\"/>"), 0},
        {"byte order mark and line ends", "\xef\xbb\xbf<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\r\n" + gpx_open +
                                              "\r<wpt lat=\"1\" lon=\"2\"><name>a\r\nb\rc</name></wpt>\r\n</gpx>\r\n", 0},
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>" + gpx_open + point + point_end, 0},
        {"comments and instructions around the root", "<!-- a --><?pi x?>\n" + gpx_open + point + point_end + "\n<!-- b -->\n<?pi?>\n", 0},
        {"UTF-8 names beyond ASCII", gpx_document("<\xc3\xa9l \xc3\xa9=\"1\">\xe2\x82\xac</\xc3\xa9l><wpt lat=\"1\" lon=\"2\"><name>\xe2\x82\xac</name></wpt>"), 0},
        // Faults, each on the line named.
        {"end tag mismatch", gpx_open + "\n" + point + "\n</trkseg></trak>", 3},
        {"cut short in a tag", gpx_open + "\n" + point + "\n<trkpt lat=\"", 3},
        {"cut short in an element", gpx_open + "\n" + point + "\n", 3},
        {"an undeclared entity", gpx_open + "\n\n<wpt lat=\"1\" lon=\"2\"><name>&nbsp;</name></wpt></gpx>", 3},
        {"a bare ampersand", gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>A & B</name></wpt></gpx>", 2},
        {"a character reference to nothing allowed", gpx_open + "\n\n\n<wpt lat=\"1\" lon=\"2\"><name>&#0;</name></wpt></gpx>", 4},
        {"a character reference beyond Unicode", gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>&#x110000;</name></wpt></gpx>", 2},
        {"a surrogate reference", gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>&#xD800;</name></wpt></gpx>", 2},
        {"'--' in a comment", gpx_open + "\n<!-- a -- b -->" + point_end, 2},
        {"'<' in an attribute value", gpx_open + "\n<wpt lat=\"1<\" lon=\"2\"/></gpx>", 2},
        {"an attribute given twice", gpx_open + "\n\n<wpt lat=\"1\" lat='1' lon=\"2\"/></gpx>", 3},
        {"a namespaced attribute given twice",
         gpx_open + "\n<wpt xmlns:a=\"urn:x\" xmlns:b=\"urn:x\" a:k=\"1\" b:k=\"2\" lat=\"1\" lon=\"2\"/></gpx>", 2},
        {"attributes without space between", gpx_open + "\n<wpt lat=\"1\"lon=\"2\"/></gpx>", 2},
        {"an undeclared prefix", gpx_open + "\n<x:wpt lat=\"1\" lon=\"2\"/></gpx>", 2},
        {"a prefix bound to nothing", gpx_open + "\n<wpt xmlns:x=\"\" lat=\"1\" lon=\"2\"/></gpx>", 2},
        {"']]>' in text", gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>a ]]> b</name></wpt></gpx>", 2},
        {"a second root", gpx_open + point + point_end + "\n<gpx/>", 2},
        {"text after the root", gpx_open + point + point_end + "\n\nx", 3},
        {"an XML declaration not at the start", "\n<?xml version=\"1.0\"?>" + gpx_open + point_end, 2},
        {"XML version 1.1", "<?xml version=\"1.1\"?>" + gpx_open + point + point_end, 1},
        {"standalone neither yes nor no", "<?xml version=\"1.0\" standalone=\"maybe\"?>" + gpx_open + point_end, 1},
        {"CDATA outside the root", "<![CDATA[x]]>" + gpx_open + point_end, 1},
        {"not UTF-8", gpx_open + "\n\n<wpt lat=\"1\" lon=\"2\"><name>\xe9</name></wpt></gpx>", 3},
        {"a control character", gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>\x01</name></wpt></gpx>", 2},
        {"U+FFFF", gpx_open + "\n<wpt lat=\"1\" lon=\"2\"><name>\xef\xbf\xbf</name></wpt></gpx>", 2},
        {"a name character that may not start a name", gpx_open + "\n<\xc2\xb7x/></gpx>", 2},
        {"a multi-line start tag with a bad latitude", gpx_open + "\n<wpt\nlat=\"91\"\nlon=\"2\"/></gpx>", 4},
        {"a time that does not parse", gpx_open + "\n" + point + "<trkpt lat=\"1\" lon=\"2\">\n<time>noon</time></trkpt>" + point_end, 3},
        // Found by fuzzing: a byte that is not UTF-8 late in the file (Qt's
        // reader refuses the block it lies in before reading it), and a fault
        // inside a point, which is not kept.
        {"not UTF-8 after some points", gpx_open + point + "\n<trkpt lat=\"1\" lon=\"2\"/>\n<trkpt lat=\"3\" lon=\"4\"\xff/>" + point_end, 3},
        {"a fault inside a point", gpx_open + point + "\n<trkpt lat=\"3\" lon=\"4\"><time>2026-04-12T09:00:00Z</time><x a='1' a='2'/></trkpt>" + point_end, 2},
    };
    return rows;
}

// The line number is checked for the quick reader alone; Qt's reader is held to the verdict, the
// contents and the points before the fault.
TEST(gpx_readers, give_the_same_contents_and_refuse_the_same_faults_on_the_line_of_the_fault)
{
    for (const row& r : documents()) {
        const quick_result quick = read_quick(r.text);
        const auto qt = read_gpx_text_with_qt(r.text);
        // Comes before the verdict, as ok and errors tell about the document only when the scanner
        // took it on.
        ASSERT_TRUE(quick.taken) << r.name;
        EXPECT_EQ(quick.ok, r.fault_line == 0) << r.name << ": " << quick.errors;
        EXPECT_EQ(qt.ok, r.fault_line == 0) << r.name << ": " << qt.errors;
        if (r.fault_line == 0) {
            expect_same(quick.contents, qt.contents, r.name);
            continue;
        }
        const std::string line = "GPX file invalid at line " + std::to_string(r.fault_line) + ": ";
        // rfind from position 0 can match only at the start of the string, so it gives 0 when the
        // message begins with line and npos otherwise.
        EXPECT_EQ(quick.errors.rfind(line, 0), 0u) << r.name << ": " << quick.errors;
        // Up to the fault both keep the same points, Qt's perhaps fewer.
        ASSERT_LE(qt.contents.track.size(), quick.contents.track.size()) << r.name;
        // std::equal reads as many points from the quick track as Qt's holds, so the size check
        // above has to come first.
        EXPECT_TRUE(std::equal(qt.contents.track.begin(), qt.contents.track.end(), quick.contents.track.begin())) << r.name;
    }
}

// Two readers that agree could still be wrong alike, so the values the harder documents hold are
// written out here.
TEST(gpx_readers, the_quick_one_reads_what_it_should_of_tricky_documents)
{
    const auto& rows = documents();
    const auto contents_of = [&](const char* name) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const row& r) { return std::string(r.name) == name; });
        return read_quick(it->text).contents;
    };
    // &#233; and &#xe9; are one letter in decimal and in hexadecimal, two bytes each in UTF-8;
    // &#x1F600; takes four. at() throws on an empty list, which fails the test.
    EXPECT_EQ(contents_of("entities and character references").waypoints.at(0).comment,
              "A & B <> \"' \xc3\xa9\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(contents_of("CDATA, comments and instructions in the text").waypoints.at(0).comment, "x<y> & zw");
    // 2026-04-12T09:00:00Z in seconds since 1970; the closing Z is written as &#x5A;.
    EXPECT_EQ(contents_of("a time split by a reference").waypoints.at(0).time, 1775984400);
    EXPECT_EQ(contents_of("prefixed GPX elements").track.size(), 1u);
    // The first trk is in urn:other together with what it holds, so its point is passed over. The
    // second has no time to take and gets 0, and its degrees are stored times a million.
    EXPECT_EQ(contents_of("default namespace redeclared").track, (std::vector<gpx_point>{{0, 3000000, 4000000}}));
    EXPECT_EQ(contents_of("default namespace undeclared").waypoints.size(), 1u);
    const auto spaced = contents_of("single quotes, entities and white space in attributes").waypoints;
    ASSERT_EQ(spaced.size(), 2u);
    EXPECT_EQ(spaced[0].lat, 1500000);
    EXPECT_EQ(spaced[0].lon, 2000000);
    EXPECT_EQ(spaced[1].lon, 2000000);
    EXPECT_EQ(contents_of("xml prefix and prefixed attributes").waypoints.at(0).lat, 1000000);
    // XML takes "\r\n" and a lone "\r" each as one line end, and a line end becomes one space in a
    // comment.
    EXPECT_EQ(contents_of("byte order mark and line ends").waypoints.at(0).comment, "a b c");
}

TEST(gpx_readers, other_encodings_and_document_types_go_to_qts_reader)
{
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + gpx_open +
                               "<wpt lat=\"1\" lon=\"2\"><name>Caf\xe9</name></wpt></gpx>";
    const std::string doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY place \"Home\">]>\n" + gpx_open +
                                "<wpt lat=\"1\" lon=\"2\"><name>&place;</name></wpt></gpx>";
    std::string utf16 = "\xff\xfe";
    // The text is ASCII, so each character in UTF-16LE is its own byte followed by a zero byte.
    for (char c : gpx_open + "<wpt lat=\"1\" lon=\"2\"><name>W</name></wpt></gpx>")
        utf16 += std::string{c, '\0'};
    for (const std::string& text : {latin1, doctype, utf16}) {
        // The quick scanner must decline rather than refuse: the same text is then read with
        // success through test::read_gpx_text.
        EXPECT_FALSE(read_quick(text).taken);
        const auto r = test::read_gpx_text(text);
        ASSERT_TRUE(r.ok) << r.errors;
        ASSERT_EQ(r.contents.waypoints.size(), 1u);
    }
    // The one byte \xe9 of ISO-8859-1 comes out as the two bytes of UTF-8.
    EXPECT_EQ(test::read_gpx_text(latin1).contents.waypoints[0].comment, "Caf\xc3\xa9");
    EXPECT_EQ(test::read_gpx_text(doctype).contents.waypoints[0].comment, "Home");
    EXPECT_EQ(test::read_gpx_text(utf16).contents.waypoints[0].comment, "W");
}

// Where Qt's reader is more lenient than XML (found by fuzzing): the quick
// one refuses, on the line of the fault.
TEST(gpx_readers, the_quick_one_refuses_what_qts_lets_through)
{
    // The NUL is added with std::string(1, '\0'), because a zero inside a literal would end the
    // text there and lose the "x" after it.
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
        const quick_result quick = read_quick(r.text);
        // These documents are UTF-8 without a document type, so the scanner has to take them on
        // and refuse them itself.
        EXPECT_TRUE(quick.taken) << r.name;
        EXPECT_FALSE(quick.ok) << r.name;
        EXPECT_EQ(quick.errors.rfind("GPX file invalid at line " + std::to_string(r.line) + ": ", 0), 0u)
            << r.name << ": " << quick.errors;
    }
}

}  // namespace
}  // namespace quill
