/*
 * Converts between GPX documents and the program's lists of points. On the way in, gpx_reader
 * walks the XML one token at a time; its handlers turn coordinates and times into integers and
 * collect points, and finish() hands over the lists. A handler starts on its element's start tag
 * and must leave the reader on the matching end tag, or the loops above it lose their level.
 * Faults end in fail(), which records just the first one. On the way out, write_gpx_file streams
 * waypoints, streets and trail into a QSaveFile, so an existing file changes only at commit.
 */
#include "desk/exchange/qt/gpx_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <cstdio>

namespace quill {

namespace {

constexpr QStringView gpx_1_1 = u"http://www.topografix.com/GPX/1/1";
constexpr QStringView gpx_1_0 = u"http://www.topografix.com/GPX/1/0";

// Text kept of a name or description; the rest of a longer one is skipped
// so that a damaged file cannot make one string grow without bound.
constexpr qsizetype text_keep_max = 4096;

// Days from 1970-01-01 to a Gregorian date, with years counted from March so that a leap day comes
// last. For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
// 135080 - 719468 is 0.
int64_t days_from_civil(int64_t y, int m, int d)
{
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down; yoe then
    // stays within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months count from March as 0, and (153 * month + 2) / 5 gives the days before each: March 0,
    // April 31, May 61.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of days_from_civil, working in the same eras of 400 years (146097 days) that begin
// on 1 March.
void civil_from_days(int64_t z, int64_t& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, doe 146096, this
    // is (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would give 400, a year
    // outside the era.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

// Digits at text[at .. at + count), as a number; false if any is not a digit.
bool digits(std::string_view text, size_t at, size_t count, int& value)
{
    // Checking the whole range first lets callers ask for fields past the end of a short text and
    // simply get false.
    if (at + count > text.size())
        return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// A decimal number of degrees (the GPX coordinate type: no exponent) to
// micro-degrees, rounded half away from zero, exactly; false when the text
// is not such a number or lies beyond limit degrees.
bool micro_degrees(QStringView text, int64_t limit, int32_t& value)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int64_t whole = 0;
    int digits = 0;
    // isDigit() also accepts digits of other scripts, whose codes less '0' are not their values,
    // hence the ASCII test.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++digits) {
        whole = whole * 10 + (text[i].unicode() - '0');
        // Stopping here also keeps a long run of digits from overflowing whole.
        if (whole > limit)
            return false;
    }
    int64_t fraction = 0;  // micro-degrees
    int places = 0;
    bool round_up = false;
    if (i < text.size() && text[i] == u'.') {
        for (++i; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++digits, ++places) {
            const int d = text[i].unicode() - '0';
            // Six places are kept and the seventh alone decides the rounding; later ones are only
            // checked to be digits. "-12.3456785" gives whole 12, fraction 345678 and round_up, so
            // -12345679.
            if (places < 6)
                fraction = fraction * 10 + d;
            else if (places == 6)
                round_up = d >= 5;
        }
    }
    // Digits on either side of the point count, so "5." and ".5" pass while "" and "." do not.
    // Leftover characters, such as an exponent, are refused.
    if (digits == 0 || i != text.size())
        return false;
    // Pads a short fraction to six places: "1.5" has fraction 5, which becomes 500000.
    for (int p = std::min(places, 6); p < 6; ++p)
        fraction *= 10;
    const int64_t micro = whole * 1000000 + fraction + (round_up ? 1 : 0);
    // The test on whole lets 90.5 through for a limit of 90; this one refuses it. The largest
    // value left, 180000000, fits 32 bits.
    if (micro > limit * 1000000)
        return false;
    value = int32_t(negative ? -micro : micro);
    return true;
}

// A missing attribute has an empty value, which micro_degrees refuses because it holds no digit.
bool coordinate(const QXmlStreamAttributes& attributes, QLatin1StringView name, int64_t limit, int32_t& value)
{
    return micro_degrees(attributes.value(name), limit, value);
}

// The text of the element the reader stands on (its start), to its end;
// at most text_keep_max characters are kept.
QString element_text(QXmlStreamReader& xml)
{
    QString text;
    // The start tag is already read, so depth begins at 1. Text inside nested elements is joined
    // to the result.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: ++depth; break;
        case QXmlStreamReader::EndElement: --depth; break;
        case QXmlStreamReader::Characters:
            // Only the storing stops at the limit; the loop still reads to the end tag, where
            // next_child needs the reader to be.
            if (text.size() < text_keep_max)
                text += xml.text().left(text_keep_max - text.size());
            break;
        default: break;
        }
    }
    return text;
}

// A name as a waypoint comment: one line, at most the limit in bytes, cut
// between characters.
std::string comment_of(const QString& text)
{
    QString line = text.simplified();
    QByteArray bytes = line.toUtf8();
    if (size_t(bytes.size()) <= gpx_comment_limit)
        return bytes.toStdString();
    qsizetype end = qsizetype(gpx_comment_limit);
    // bytes[end] is the first byte to be dropped. If it continues a character, the cut moves back
    // to that character's first byte: with a two-byte character at 254 and 255, end goes from 255
    // to 254 and the whole character is left out.
    while (end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80)
        --end;  // not inside a character
    return std::string(bytes.constData(), size_t(end));
}

// Reads one document into contents through a single call of read(). Track points go straight into
// contents_, while waypoints and route points wait in separate lists because the choice between
// them needs the whole file. Both references must outlive the reader.
class gpx_reader {
public:
    gpx_reader(QIODevice& input, gpx_contents& contents, std::string& error_text)
        : xml_(&input), contents_(contents), error_text_(error_text)
    {
    }

    bool read()
    {
        if (!find_root())
            return fail_here();
        while (next_child()) {
            const QStringView name = xml_.name();
            if (name == u"metadata")
                read_metadata();
            else if (name == u"time")
                read_file_time();  // GPX 1.0 keeps it at the top
            else if (name == u"wpt")
                read_waypoint(waypoints_, untimed_waypoints_);
            else if (name == u"rte")
                read_route();
            else if (name == u"trk")
                read_track();
            else
                xml_.skipCurrentElement();
            // The handlers return nothing; a fault shows only in failed_, and fail() has by then
            // reported it and called finish().
            if (failed_)
                return false;
        }
        // next_child answers false both at the end of the root element and on broken XML, so the
        // two are told apart here.
        if (xml_.hasError())
            return fail_here();
        finish();
        return true;
    }

private:
    // On a foreign root the reason is left in message_ for fail_here. A false without a message
    // means that the XML broke or ended before any element.
    bool find_root()
    {
        while (!xml_.atEnd()) {
            if (xml_.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView ns = xml_.namespaceUri();
            // A root without a namespace is accepted too; its children must then have none either.
            if (xml_.name() != u"gpx" || (ns != gpx_1_1 && ns != gpx_1_0 && !ns.isEmpty())) {
                message_ = "not a GPX 1.1 or 1.0 file";
                return false;
            }
            // Copied because the view belongs to the current token, while next_child compares
            // against it throughout the file.
            namespace_ = ns.toString();
            return true;
        }
        return false;
    }

    // Moves to the next child element of the current one; false at its end.
    bool next_child()
    {
        // Expects the reader on the parent's start tag or on the end tag of the previous child. A
        // child left half read would have its own end tag taken for the parent's, so unwanted ones
        // must go through skipCurrentElement().
        while (!xml_.atEnd()) {
            const auto token = xml_.readNext();
            if (token == QXmlStreamReader::EndElement)
                return false;
            if (token == QXmlStreamReader::StartElement) {
                if (xml_.namespaceUri() == namespace_)
                    return true;
                xml_.skipCurrentElement();  // extensions of other programs
            }
        }
        return false;
    }

    void read_metadata()
    {
        while (next_child()) {
            if (xml_.name() == u"time")
                read_file_time();
            else
                xml_.skipCurrentElement();
            if (failed_)
                return;
        }
    }

    // Points without a time fall back on this value, but only those read after it. If the file
    // gives several, the last one read counts.
    void read_file_time()
    {
        int64_t time;
        if (read_time(time))
            file_time_ = time;
    }

    // The time element the reader stands on. Its text is almost always one
    // piece, read in place; anything else goes the long way.
    bool read_time(int64_t& time)
    {
        // Taken before reading on, so that a message names the line where the time starts.
        const qint64 line = xml_.lineNumber();
        char ascii[48];
        size_t length = 0;
        bool one_piece = false;
        if (xml_.readNext() == QXmlStreamReader::Characters) {
            const QStringView text = xml_.text().trimmed();
            if (text.size() < qsizetype(sizeof ascii)) {
                one_piece = true;
                // A character outside ASCII becomes '?', which parse_gpx_time refuses at any
                // position.
                for (QChar c : text)
                    ascii[length++] = c.unicode() < 128 ? char(c.unicode()) : '?';
            }
            xml_.readNext();
        }
        if (one_piece && xml_.tokenType() == QXmlStreamReader::EndElement) {
            if (parse_gpx_time(std::string_view(ascii, length), time))
                return true;
            fail(line, "the time \"" + std::string(ascii, length) + "\" is not a date and time");
            return false;
        }
        if (xml_.tokenType() == QXmlStreamReader::EndElement) {
            fail(line, "a time without a date and time");
            return false;
        }
        const QString rest = element_text(xml_);
        const QString text = rest.trimmed();
        // An XML error is not reported here: it also ends the next_child loops above, and read()
        // then reports it with the parser's own message.
        if (xml_.hasError())
            return false;
        fail(line, "the time \"" + text.left(40).toStdString() + "\" is not a date and time");
        return false;
    }

    // The point the reader stands on: its position, then its children.
    bool read_position(gpx_point& point, bool& timed, QString* name, QString* description)
    {
        // Line and attributes belong to the start tag, so both are fetched before next_child moves
        // the reader on.
        const qint64 line = xml_.lineNumber();
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (!coordinate(attributes, QLatin1StringView("lat"), 90, point.lat) || !coordinate(attributes, QLatin1StringView("lon"), 180, point.lon)) {
            fail(line, "a " + xml_.name().toString().toStdString() +
                           " without a latitude from -90 to 90 and a longitude from -180 to 180");
            return false;
        }
        timed = false;
        // Track points pass null for name and description, so those elements are skipped for them
        // like any other child.
        while (next_child()) {
            const QStringView child = xml_.name();
            if (child == u"time") {
                if (!read_time(point.time))
                    return false;
                // Set only once the time has parsed, since settle_time leaves a timed point as it
                // is.
                timed = true;
            } else if (name && child == u"name") {
                *name = element_text(xml_);
            } else if (description && child == u"desc") {
                *description = element_text(xml_);
            } else {
                xml_.skipCurrentElement();
            }
        }
        return true;
    }

    // A point without a time takes the previous one's of its list, else the
    // file's (which both formats put before the points), else 1970.
    template <class Point>
    void settle_time(Point& point, bool timed, const std::vector<Point>& list, long& untimed)
    {
        // The previous point was settled before it was stored, so a run of untimed points all
        // carry the time of the last timed one before them.
        if (timed)
            return;
        point.time = list.empty() ? file_time_ : list.back().time;
        ++untimed;
    }

    // Serves both wpt and rtept; the caller picks the list and its counter. After a fault in the
    // position or time the point is dropped.
    void read_waypoint(std::vector<gpx_waypoint>& into, long& untimed)
    {
        gpx_waypoint point;
        bool timed;
        QString name, description;
        if (!read_position(point, timed, &name, &description))
            return;
        // A name of nothing but white space counts as missing, and the description takes its
        // place.
        point.comment = comment_of(name.trimmed().isEmpty() ? description : name);
        // Must come before push_back, because it looks at the last point in the list for a time.
        settle_time(point, timed, into, untimed);
        into.push_back(std::move(point));
    }

    // Points of all routes go into one list, with no mark where a route ends.
    void read_route()
    {
        while (next_child()) {
            if (xml_.name() == u"rtept")
                read_waypoint(route_points_, untimed_route_points_);
            else
                xml_.skipCurrentElement();
            if (failed_)
                return;
        }
    }

    void read_track()
    {
        while (next_child()) {
            if (xml_.name() != u"trkseg") {
                xml_.skipCurrentElement();
                continue;
            }
            // Ends at the segment's end tag, and the outer loop goes on to the next segment. As
            // all points share one list, an untimed point that opens a segment can take its time
            // from the segment before.
            while (next_child()) {
                if (xml_.name() != u"trkpt") {
                    xml_.skipCurrentElement();
                    continue;
                }
                gpx_point point;
                bool timed;
                // Leaves both loops at once: either failed_ is set or the XML is broken, and
                // read() stops on both.
                if (!read_position(point, timed, nullptr, nullptr))
                    return;
                settle_time(point, timed, contents_.track, untimed_track_);
                contents_.track.push_back(point);
            }
            if (failed_)
                return;
        }
    }

    // The waypoints, or the route points when there is no waypoint.
    void finish()
    {
        // Decided before the move below, which empties the chosen list. The untimed count covers
        // only the points handed over, not those of a list left out.
        contents_.waypoints_from_routes = waypoints_.empty() && !route_points_.empty();
        contents_.waypoints = std::move(contents_.waypoints_from_routes ? route_points_ : waypoints_);
        contents_.untimed =
            untimed_track_ + (contents_.waypoints_from_routes ? untimed_route_points_ : untimed_waypoints_);
    }

    // Reports a fault found by the parser or by find_root; the reason from find_root goes first.
    // The false lets read() return the result directly.
    bool fail_here()
    {
        if (message_.empty())
            message_ = xml_.hasError() ? xml_.errorString().toStdString() : "no gpx element";
        fail(xml_.lineNumber(), message_);
        return false;
    }

    void fail(qint64 line, const std::string& what)
    {
        // Keeps the report to one line and finish() to one run; a second run would overwrite the
        // waypoints with lists already moved from.
        if (failed_)
            return;
        failed_ = true;
        error_text_ += "GPX file invalid at line " + std::to_string(line) + ": " + what + "\r\n";
        finish();  // what was read before the fault stays available
    }

    QXmlStreamReader xml_;
    gpx_contents& contents_;
    std::string& error_text_;
    QString namespace_;
    std::string message_;
    std::vector<gpx_waypoint> waypoints_, route_points_;
    long untimed_track_ = 0, untimed_waypoints_ = 0, untimed_route_points_ = 0;
    // Stays 0, which is 1970-01-01, until a file time is read.
    int64_t file_time_ = 0;
    bool failed_ = false;
};

// Micro-degrees as degrees with six decimals, exactly.
QString degrees_text(int32_t micro)
{
    // Widened first, since the lowest 32-bit value has no positive counterpart in 32 bits.
    const int64_t v = micro;
    const int64_t a = v < 0 ? -v : v;
    // The sign is written apart because the whole part may be 0: -500000 must give "-0.500000".
    return QString::asprintf("%s%lld.%06lld", v < 0 ? "-" : "", (long long)(a / 1000000), (long long)(a % 1000000));
}

// Map texts are 8-bit; comments typed in the program may be UTF-8. XML
// takes no control characters.
QString xml_text(const std::string& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // Latin-1 gives a character for any byte, so it can only be the second choice, after UTF-8 has
    // failed.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = u' ';
    return text;
}

void write_point(QXmlStreamWriter& xml, const char* element, const breadcrumb& point, const std::string* name)
{
    xml.writeStartElement(element);
    xml.writeAttribute("lat", degrees_text(point.lat));
    xml.writeAttribute("lon", degrees_text(point.lon));
    // The GPX 1.1 schema fixes the order of a point's children, with time before name.
    xml.writeTextElement("time", QString::fromStdString(format_gpx_time(point.time)));
    if (name && !name->empty())
        xml.writeTextElement("name", xml_text(*name));
    xml.writeEndElement();
}

}  // namespace

// Reads the fixed columns, then an optional fraction and an optional zone. seconds is written only
// on success.
bool parse_gpx_time(std::string_view text, int64_t& seconds)
{
    // YYYY-MM-DDThh:mm:ss
    int year, month, day, hour, minute, second;
    // The length test stands before the first direct index, so text[4] to text[16] exist.
    if (!digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !digits(text, 5, 2, month) ||
        text[7] != '-' || !digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') ||
        !digits(text, 11, 2, hour) || text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' ||
        !digits(text, 17, 2, second))
        return false;
    // Hour 24 and second 60 are let through, and the sum below carries them on: 24:00:00 becomes
    // midnight of the next day.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 24 || minute > 59 || second > 60)
        return false;
    size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        ++at;
        const size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == first)
            return false;
    }
    int64_t offset = 0;
    if (at < text.size()) {
        if (text[at] == 'Z' || text[at] == 'z') {
            ++at;
        } else if (text[at] == '+' || text[at] == '-') {
            int oh, om;
            if (!digits(text, at + 1, 2, oh) || at + 3 >= text.size() || text[at + 3] != ':' ||
                !digits(text, at + 4, 2, om) || oh > 14 || om > 59)
                return false;
            // An offset east of UTC is positive and is subtracted below: 09:00:00+02:00 gives
            // 7200, hence 07:00:00 UTC.
            offset = (oh * 3600 + om * 60) * (text[at] == '-' ? -1 : 1);
            at += 6;
        }
    }
    if (at != text.size())
        return false;
    seconds = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
    return true;
}

std::string format_gpx_time(int64_t seconds)
{
    int64_t days = seconds / 86400, rest = seconds % 86400;
    // Division truncates toward zero, so times before 1970 leave a negative rest. For -1, days 0
    // and rest -1 become -1 and 86399, which prints as 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int64_t year;
    int month, day;
    civil_from_days(days, year, month, day);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02dZ", (long long)year, month, day,
                  int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
    return text;
}

// input must already be open. Track points are added to those already in contents, while the
// waypoints and the untimed count are replaced.
bool read_gpx(QIODevice& input, gpx_contents& contents, std::string& error_text)
{
    return gpx_reader(input, contents, error_text).read();
}

bool read_gpx_file(const std::string& path, gpx_contents& contents, std::string& error_text)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error_text += "Unable to open " + path + ": " + file.errorString().toStdString() + "\r\n";
        return false;
    }
    return read_gpx(file, contents, error_text);
}

bool write_gpx_file(const std::string& path, const trail_list& trail, const waypoint_list& waypoints,
                    const street_layers& selection, int64_t now, std::string& error_text)
{
    // Writes to a temporary file; returning without commit() discards it and leaves the earlier
    // file alone.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        error_text += "Unable to create " + path + ": " + file.errorString().toStdString() + "\r\n";
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    // Written before any element is open, so the declaration lands on the gpx element that
    // follows.
    xml.writeDefaultNamespace(gpx_1_1.toString());
    xml.writeStartElement("gpx");
    xml.writeAttribute("version", "1.1");
    xml.writeAttribute("creator", "quilldesk");
    xml.writeStartElement("metadata");
    xml.writeTextElement("time", QString::fromStdString(format_gpx_time(now)));
    xml.writeEndElement();
    // The GPX 1.1 schema wants waypoints first, then routes, then tracks.
    for (const waypoint& w : waypoints)
        write_point(xml, "wpt", w, &w.comment);
    for (const street_list& list : selection)
        for (const tiger_street& street : list) {
            xml.writeStartElement("rte");
            if (street.name[0])
                xml.writeTextElement("name", xml_text(street.name));
            for (const geo_point& node : street.nodes) {
                xml.writeStartElement("rtept");
                // In a street node y is the latitude and x the longitude. No time is written, so
                // when these points are read back they take the metadata time.
                xml.writeAttribute("lat", degrees_text(node.y));
                xml.writeAttribute("lon", degrees_text(node.x));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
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
    // After a write error commit() is not reached, so a partial document does not replace the
    // earlier file.
    if (xml.hasError() || !file.commit()) {
        error_text += "Unable to write " + path + ": " + file.errorString().toStdString() + "\r\n";
        return false;
    }
    return true;
}

}  // namespace quill
