/*
 * Turns the trail, waypoints and selected streets into a GPX document in two passes. The first
 * pass only reads: it puts each position and time, and the clock's time, to the range tests and
 * stops at the first one refused, before any output file is opened. The second streams the XML
 * straight into a replacing file, so the document is never built whole in memory. Small helpers
 * turn micro-degrees, seconds and 8-bit names into the QStrings the XML writer takes, and the
 * commit at the end decides whether the new file counts.
 */
#include "desk/exchange/qt/gpx_writer.h"

#include <QStringDecoder>
#include <QXmlStreamWriter>

#include "common/text_format.h"
#include "desk/exchange/gpx_file.h"
#include "desk/exchange/iso_time.h"
#include "platform/qt/replacing_qfile.h"

namespace quill {

namespace {

constexpr QStringView gpx_1_1 = u"http://www.topografix.com/GPX/1/1";

QString degrees_text(int32_t micro)
{
    return QString::fromStdString(gpx_degrees(micro));
}

// Map texts are 8-bit; comments typed in the program may be UTF-8. XML
// takes no control characters.
QString xml_text(const std::string& bytes)
{
    // The bytes are tried as UTF-8 first, and one bad sequence sends the whole text to Latin-1,
    // not just the bad byte. The byte E9 followed by a plain letter is no UTF-8, so it comes out
    // as U+00E9.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (utf8.hasError())
        text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    // Each control character becomes one space, so words stay apart. Tabs and line breaks go the
    // same way, although XML itself would take them.
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = u' ';
    return text;
}

QString time_text(int64_t seconds)
{
    return QString::fromStdString(format_iso_time(seconds));
}

// Serves waypoints and trail points alike; trail points pass a null name, and an empty one writes
// no element either. The attributes must follow the start element directly, before any child, and
// time goes before name because the GPX 1.1 schema fixes that order.
void write_point(QXmlStreamWriter& xml, const char* element, const breadcrumb& point, const std::string* name)
{
    xml.writeStartElement(element);
    xml.writeAttribute("lat", degrees_text(point.lat));
    xml.writeAttribute("lon", degrees_text(point.lon));
    xml.writeTextElement("time", time_text(point.time));
    if (name && !name->empty())
        xml.writeTextElement("name", xml_text(*name));
    xml.writeEndElement();
}

// The first point that the GPX reader would refuse, named as the user knows
// it; empty when there is none.
std::string unreadable_point(const trail_list& trail, const waypoint_list& waypoints,
                             const street_layers& selection, int64_t now)
{
    const auto named = [](const char* what, int number, int64_t time) {
        return format_text("%s %d (%s)", what, number, format_iso_time(time).c_str());
    };
    // Numbers run from 1 in list order, and start again at 1 for the trail.
    int number = 0;
    for (const waypoint& w : waypoints) {
        ++number;
        if (const std::string fault = gpx_point_fault(w.lat, w.lon, &w.time); !fault.empty())
            return named("waypoint", number, w.time) + ": " + fault;
    }
    // In a street node y is the latitude and x the longitude. The null time skips the time test,
    // as route points are written without one.
    for (const street_list& list : selection)
        for (const tiger_street& street : list)
            for (size_t i = 0; i < street.nodes.size(); ++i)
                if (const std::string fault = gpx_point_fault(street.nodes[i].y, street.nodes[i].x, nullptr);
                    !fault.empty())
                    return format_text("node %zu of the street %s: ", i + 1, street.name) + fault;
    number = 0;
    for (const breadcrumb& crumb : trail) {
        ++number;
        if (const std::string fault = gpx_point_fault(crumb.lat, crumb.lon, &crumb.time); !fault.empty())
            return named("breadcrumb", number, crumb.time) + ": " + fault;
    }
    // The clock's time goes into the metadata, so it has to pass the same test as a time of the
    // data.
    if (!iso_time_in_range(now))
        return "the clock's time " + format_iso_time(now) + " lies outside the years 0000 to 9999";
    return {};
}

}  // namespace

bool write_gpx_file(const std::string& path, const trail_list& trail, const waypoint_list& waypoints,
                    const street_layers& selection, int64_t now, std::string& error_text)
{
    // What GPX import would refuse is not written at all: a file that the
    // program itself cannot read back helps nobody.
    if (const std::string point = unreadable_point(trail, waypoints, selection, now); !point.empty()) {
        error_text += path + " not written: " + point + "\r\n";
        return false;
    }
    // Opened only after the check above, so refused data never touches the file at path.
    replacing_qfile output;
    if (!output.open(path, error_text))
        return false;
    QXmlStreamWriter xml(&output.device());
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    // Declared before the start element, the namespace lands on the gpx element that comes next.
    // Elements below it then need no prefix.
    xml.writeDefaultNamespace(gpx_1_1.toString());
    xml.writeStartElement("gpx");
    xml.writeAttribute("version", "1.1");
    xml.writeAttribute("creator", "quilldesk");
    xml.writeStartElement("metadata");
    xml.writeTextElement("time", time_text(now));
    xml.writeEndElement();
    // The schema wants metadata, then wpt, rte and trk in this order, so the three blocks can't be
    // swapped.
    for (const waypoint& w : waypoints)
        write_point(xml, "wpt", w, &w.comment);
    for (const street_list& list : selection)
        for (const tiger_street& street : list) {
            xml.writeStartElement("rte");
            if (street.name[0])
                xml.writeTextElement("name", xml_text(street.name));
            for (const geo_point& node : street.nodes) {
                xml.writeStartElement("rtept");
                xml.writeAttribute("lat", degrees_text(node.y));
                xml.writeAttribute("lon", degrees_text(node.x));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
    // An empty trail leaves out trk altogether instead of writing an empty segment.
    if (trail.first()) {
        xml.writeStartElement("trk");
        xml.writeStartElement("trkseg");
        for (const breadcrumb& crumb : trail)
            write_point(xml, "trkpt", crumb, nullptr);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // The XML writer remembers a failed write, so one look at the end covers the whole document;
    // commit needs that answer to know whether to keep the output.
    return output.commit(!xml.hasError(), error_text);
}

}  // namespace quill
