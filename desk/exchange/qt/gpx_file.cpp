/*
 * Reads GPX into track points and waypoints, and writes trails, waypoints and streets as GPX 1.1.
 * One template holds the rules of the format and pulls events from either of two sources, the
 * quick scanner or Qt's XML reader. Bytes in memory go to the scanner first; when it declines the
 * document, the contents are cleared and Qt reads from the start. Missing times are filled in as
 * points arrive, while the choice between waypoints and route points waits for the end or the
 * first fault. Names and texts come as views, to be used before the source's next read.
 */
#include "desk/exchange/qt/gpx_file.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <cstdio>

#include "desk/exchange/xml_scanner.h"
#include "platform/file_access.h"

namespace quill {

namespace {

// The same namespace in two encodings: the Qt writer takes UTF-16, while the reading rules compare
// the UTF-8 names that both sources give.
constexpr QStringView gpx_1_1 = u"http://www.topografix.com/GPX/1/1";
constexpr std::string_view gpx_1_1_utf8 = "http://www.topografix.com/GPX/1/1";
constexpr std::string_view gpx_1_0_utf8 = "http://www.topografix.com/GPX/1/0";

// Bytes kept of a name or description; the rest of a longer one is skipped
// so that a damaged file cannot make one string grow without bound.
constexpr size_t text_keep_max = 4096;

using xml_token = xml_scanner::token;

int64_t days_from_civil(int64_t y, int m, int d)
{
    // January and February count as the end of the year before, which puts the leap day last.
    // 2000-02-29 becomes year 1999 of era 4: yoe 399, doy 337 + 28 = 365, doe 146096, the last day
    // of the era, and the result is 11016.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int64_t& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The leap days inside the era are taken out before dividing by 365. For day 11016, doe is
    // 146096 and (146096 - 100 + 4 - 1) / 365 gives 399; without the last term it would give 400
    // and the date would be wrong.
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
    if (at + count > text.size())
        return false;
    // After a failure value may hold part of a number, so callers use it only when the result is
    // true.
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Without XML's white space at either end.
std::string_view trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// At most limit bytes of UTF-8 text, cut between characters.
std::string_view cut_utf8(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    // text[end] is the first byte dropped; if it continues a character, that character's start
    // must go too. With a limit of 255 and a two-byte character at 254 and 255, end moves back to
    // 254 and the character is left out whole.
    size_t end = limit;
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;  // not inside a character
    return text.substr(0, end);
}

// A decimal number of degrees (the GPX coordinate type: no exponent) to
// micro-degrees, rounded half away from zero, exactly; false when the text
// is not such a number or lies beyond limit degrees.
bool micro_degrees(std::string_view text, int64_t limit, int32_t& value)
{
    text = trimmed(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const auto digit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    int64_t whole = 0;
    int count = 0;
    for (; digit(i); ++i, ++count) {
        whole = whole * 10 + (text[i] - '0');
        // Tested at each digit, so that whole cannot overflow however many digits the text has;
        // leading zeros do no harm.
        if (whole > limit)
            return false;
    }
    int64_t fraction = 0;  // micro-degrees
    int places = 0;
    bool round_up = false;
    if (i < text.size() && text[i] == '.') {
        for (++i; digit(i); ++i, ++count, ++places) {
            const int d = text[i] - '0';
            // Six places are kept and the seventh alone settles the rounding, as no digit after it
            // can carry the value over the half: 0.0000005 gives 1, 0.00000049 gives 0.
            if (places < 6)
                fraction = fraction * 10 + d;
            else if (places == 6)
                round_up = d >= 5;
        }
    }
    // count takes in the digits on both sides of the point, so "5." and ".5" pass, while "." and
    // an empty text do not. Anything left over, such as an exponent, is refused.
    if (count == 0 || i != text.size())
        return false;
    // Fills up the missing places: 52.5 leaves fraction at 5 after one place, which grows to
    // 500000, and the result is 52500000.
    for (int p = std::min(places, 6); p < 6; ++p)
        fraction *= 10;
    const int64_t micro = whole * 1000000 + fraction + (round_up ? 1 : 0);
    // whole may equal the limit, so the rest is checked here: 90.0000004 rounds to 90000000 and
    // passes, 90.0000005 gives 90000001 and is refused. With limits up to 180 the result fits an
    // int32_t.
    if (micro > limit * 1000000)
        return false;
    value = int32_t(negative ? -micro : micro);
    return true;
}

// A name as a waypoint comment: one line, at most the limit in bytes, cut
// between characters.
std::string comment_of(std::string_view text)
{
    // simplified() makes one space of each line break or run of white space. The cut comes after
    // the conversion back, because the limit counts UTF-8 bytes, not QChars.
    const QByteArray line = QString::fromUtf8(text.data(), qsizetype(text.size())).simplified().toUtf8();
    return std::string(cut_utf8(std::string_view(line.constData(), size_t(line.size())), gpx_comment_limit));
}

// Qt's XML reader as a source of the events the GPX rules take, with names
// and texts in UTF-8; what else it reports is passed over.
class qt_xml_events {
public:
    // The device is held by pointer, so it must stay open and alive for as long as events are
    // read.
    explicit qt_xml_events(QIODevice& input) : xml_(&input) {}

    xml_token read_next()
    {
        for (;;) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::StartElement:
                attributes_ = xml_.attributes();
                return take_name(xml_token::start_element);
            case QXmlStreamReader::EndElement:
                return take_name(xml_token::end_element);
            case QXmlStreamReader::Characters:
                text_ = xml_.text().toUtf8();
                return token_ = xml_token::text;
            case QXmlStreamReader::EndDocument:
                return token_ = xml_token::end_of_document;
            case QXmlStreamReader::Invalid:
                return token_ = xml_token::invalid;
            default:
                // Comments, processing instructions and the document type come here and lead to
                // another turn; the atEnd() test keeps the loop from running on once the reader
                // has stopped.
                if (xml_.atEnd())
                    return token_ = xml_.hasError() ? xml_token::invalid : xml_token::end_of_document;
                break;
            }
        }
    }
    xml_token token_type() const { return token_; }
    bool at_end() const { return xml_.atEnd(); }
    bool has_error() const { return xml_.hasError(); }
    std::string error_string() const { return xml_.errorString().toStdString(); }
    int64_t line_number() const { return xml_.lineNumber(); }
    std::string_view name() const { return view(name_); }
    std::string_view namespace_uri() const { return view(namespace_uri_); }
    std::string_view text() const { return view(text_); }
    std::string_view attribute(std::string_view qualified_name)
    {
        // value_ owns the bytes behind the returned view and the next call replaces them, so a
        // caller must be done with one attribute before asking for another. An absent attribute
        // gives an empty view.
        value_ = attributes_.value(QLatin1StringView(qualified_name.data(), qsizetype(qualified_name.size()))).toUtf8();
        return view(value_);
    }

private:
    static std::string_view view(const QByteArray& bytes) { return {bytes.constData(), size_t(bytes.size())}; }
    xml_token take_name(xml_token token)
    {
        name_ = xml_.name().toUtf8();
        namespace_uri_ = xml_.namespaceUri().toUtf8();
        return token_ = token;
    }

    QXmlStreamReader xml_;
    QXmlStreamAttributes attributes_;
    QByteArray name_, namespace_uri_, text_, value_;
    xml_token token_ = xml_token::none;
};

// The rules of GPX over a source of XML events: Qt's reader, or the quick
// scanner of UTF-8 documents.
template <class xml_events>
class gpx_reader {
public:
    // Only references are kept, so all three arguments must outlive the reader. One reader serves
    // one document: finish() moves the gathered lists out.
    gpx_reader(xml_events& xml, gpx_contents& contents, std::string& error_text)
        : xml_(xml), contents_(contents), error_text_(error_text)
    {
    }

    // The handlers return nothing, so failed_ is looked at after each child. A fault in the XML
    // itself does not set it there: the source stops, every loop runs out, and the test after the
    // root reports it, once.
    bool read()
    {
        if (!find_root())
            return fail_here();
        while (next_child()) {
            const std::string_view name = xml_.name();
            if (name == "metadata")
                read_metadata();
            else if (name == "time")
                read_file_time();  // GPX 1.0 keeps it at the top
            else if (name == "wpt")
                read_waypoint(waypoints_, untimed_waypoints_);
            else if (name == "rte")
                read_route();
            else if (name == "trk")
                read_track();
            else
                skip_current_element();
            if (failed_)
                return false;
        }
        // What follows the root must be well-formed too.
        while (!xml_.at_end())
            xml_.read_next();
        if (xml_.has_error() || unsupported())
            return fail_here();
        finish();
        return true;
    }

    // The source left the document to another reader: nothing was read.
    bool unsupported() const { return xml_.token_type() == xml_token::unsupported; }

private:
    bool find_root()
    {
        while (!xml_.at_end()) {
            if (xml_.read_next() != xml_token::start_element)
                continue;
            const std::string_view ns = xml_.namespace_uri();
            // A root without a namespace is taken too; its children must then have none either,
            // since next_child() compares them with the one stored below.
            if (xml_.name() != "gpx" || (ns != gpx_1_1_utf8 && ns != gpx_1_0_utf8 && !ns.empty())) {
                message_ = "not a GPX 1.1 or 1.0 file";
                return false;
            }
            // Copied into a string, because ns is a view that the next read may replace.
            namespace_ = ns;
            return true;
        }
        // No message is set here: fail_here() then gives the XML error, or "no gpx element" when
        // there was none.
        return false;
    }

    // Moves to the next child element of the current one; false at its end.
    bool next_child()
    {
        // The caller must take a child through to its end, by reading or skipping it, before
        // calling again. Otherwise the child's own end would pass for the parent's, and the levels
        // above would stop too early. Text between children is passed over.
        while (!xml_.at_end()) {
            const xml_token token = xml_.read_next();
            if (token == xml_token::end_element)
                return false;
            if (token == xml_token::start_element) {
                if (xml_.namespace_uri() == namespace_)
                    return true;
                skip_current_element();  // extensions of other programs
            }
        }
        return false;
    }

    // From the start of an element to its end.
    void skip_current_element()
    {
        // Starts at 1 for the start tag already read. The loop stops on the matching end tag, so
        // that next_child() goes on with the next sibling, or sooner if the source ends.
        int depth = 1;
        while (depth > 0 && !xml_.at_end()) {
            const xml_token token = xml_.read_next();
            if (token == xml_token::start_element)
                ++depth;
            else if (token == xml_token::end_element)
                --depth;
        }
    }

    // The text of the element the reader stands on (its start), to its end,
    // in pieces however the source gives it; at most text_keep_max bytes are
    // kept.
    void element_text(std::string& text)
    {
        text.clear();
        bool full = false;
        // Text inside nested elements is joined to the rest, and only the end tag that brings
        // depth to 0 finishes the element.
        int depth = 1;
        while (depth > 0 && !xml_.at_end()) {
            switch (xml_.read_next()) {
            case xml_token::start_element: ++depth; break;
            case xml_token::end_element: --depth; break;
            case xml_token::text:
                if (!full) {
                    text += xml_.text();
                    if (text.size() > text_keep_max) {
                        text.resize(cut_utf8(text, text_keep_max).size());
                        // The cut may leave fewer bytes than the limit, so the size alone would
                        // let a later piece in after a gap. The loop still runs on to the end tag,
                        // as next_child() needs.
                        full = true;
                    }
                }
                break;
            default: break;
            }
        }
    }

    void read_metadata()
    {
        while (next_child()) {
            if (xml_.name() == "time")
                read_file_time();
            else
                skip_current_element();
            if (failed_)
                return;
        }
    }

    void read_file_time()
    {
        int64_t time;
        // Only points read after this get the new time, since settle_time() works as each point
        // arrives. A later file time replaces an earlier one.
        if (read_time(time))
            file_time_ = time;
    }

    // The time element the reader stands on.
    bool read_time(int64_t& time)
    {
        // Taken before element_text() moves the source on, so that a fault names the line where
        // the element starts.
        const int64_t line = xml_.line_number();
        element_text(text_);
        // Tested before parsing: a text cut short by an XML fault would otherwise be reported as a
        // bad time, hiding the real cause.
        if (xml_.has_error())
            return false;  // the caller reports it
        const std::string_view text = trimmed(text_);
        if (parse_gpx_time(text, time))
            return true;
        if (text.empty())
            fail(line, "a time without a date and time");
        else
            fail(line, "the time \"" + std::string(cut_utf8(text, 40)) + "\" is not a date and time");
        return false;
    }

    // The point the reader stands on: its position, then its children.
    bool read_position(gpx_point& point, bool& timed, std::string* name, std::string* description)
    {
        // Must come before next_child(), which moves the source off the tag that carries these
        // attributes. An absent, malformed or out-of-range value gives the same message.
        if (!micro_degrees(xml_.attribute("lat"), 90, point.lat) || !micro_degrees(xml_.attribute("lon"), 180, point.lon)) {
            fail(xml_.line_number(), "a " + std::string(xml_.name()) +
                                         " without a latitude from -90 to 90 and a longitude from -180 to 180");
            return false;
        }
        timed = false;
        while (next_child()) {
            const std::string_view child = xml_.name();
            if (child == "time") {
                // False here means either a bad time, already reported, or an XML fault, which
                // read() reports later; in both cases the point is dropped.
                if (!read_time(point.time))
                    return false;
                timed = true;
            } else if (name && child == "name") {
                element_text(*name);
            } else if (description && child == "desc") {
                element_text(*description);
            } else {
                skip_current_element();
            }
        }
        return !xml_.has_error();  // a point cut short by a fault is not kept
    }

    // A point without a time takes the previous one's of its list, else the
    // file's (which both formats put before the points), else 1970.
    template <class Point>
    void settle_time(Point& point, bool timed, const std::vector<Point>& list, long& untimed)
    {
        if (timed)
            return;
        // Must run before the point joins the list, while back() is still the one before it. The
        // time filled in is stored, so a run of untimed points passes it along: after a point at
        // 500, the next two without a time both get 500.
        point.time = list.empty() ? file_time_ : list.back().time;
        ++untimed;
    }

    void read_waypoint(std::vector<gpx_waypoint>& into, long& untimed)
    {
        gpx_waypoint point;
        bool timed;
        std::string name, description;
        if (!read_position(point, timed, &name, &description))
            return;
        // The description stands in when the name is missing or only white space.
        point.comment = comment_of(trimmed(name).empty() ? description : name);
        settle_time(point, timed, into, untimed);
        into.push_back(std::move(point));
    }

    void read_route()
    {
        while (next_child()) {
            // All routes share one list, so the first point of a route can take its time from the
            // last point of the route before. A bad route point fails the file even when it has
            // waypoints and the route points would go unused.
            if (xml_.name() == "rtept")
                read_waypoint(route_points_, untimed_route_points_);
            else
                skip_current_element();
            if (failed_)
                return;
        }
    }

    void read_track()
    {
        while (next_child()) {
            if (xml_.name() != "trkseg") {
                skip_current_element();
                continue;
            }
            while (next_child()) {
                if (xml_.name() != "trkpt") {
                    skip_current_element();
                    continue;
                }
                gpx_point point;
                bool timed;
                if (!read_position(point, timed, nullptr, nullptr))
                    return;
                // The list runs on through segments and tracks, so a segment that begins without a
                // time continues from the last point of the one before. Points go straight into
                // contents_, which is how those read before a fault are kept.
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
        // Which list wins is known only now, so each has its own count of untimed points and only
        // the winner's is added to the track's. The flag is set first because the move below
        // empties the chosen list.
        contents_.waypoints_from_routes = waypoints_.empty() && !route_points_.empty();
        contents_.waypoints = std::move(contents_.waypoints_from_routes ? route_points_ : waypoints_);
        contents_.untimed =
            untimed_track_ + (contents_.waypoints_from_routes ? untimed_route_points_ : untimed_waypoints_);
    }

    bool fail_here()
    {
        // Not a fault of the file: no line is added to error_text_, and the caller can hand the
        // document to the other source.
        if (unsupported())
            return false;
        if (message_.empty())
            message_ = xml_.has_error() ? std::string(xml_.error_string()) : "no gpx element";
        fail(xml_.line_number(), message_);
        return false;
    }

    void fail(int64_t line, const std::string& what)
    {
        // Only the first fault is reported. Going on would also run finish() a second time, over a
        // list already moved from, and the waypoints saved by the first run would be lost.
        if (failed_)
            return;
        failed_ = true;
        error_text_ += "GPX file invalid at line " + std::to_string(line) + ": " + what + "\r\n";
        finish();  // what was read before the fault stays available
    }

    xml_events& xml_;
    gpx_contents& contents_;
    std::string& error_text_;
    std::string namespace_;
    std::string message_;
    // Buffer of read_time(), reused for each time element; views trimmed from it hold until the
    // next one.
    std::string text_;
    std::vector<gpx_waypoint> waypoints_, route_points_;
    long untimed_track_ = 0, untimed_waypoints_ = 0, untimed_route_points_ = 0;
    // Seconds since 1970; the 0 it starts with is the last resort of settle_time().
    int64_t file_time_ = 0;
    bool failed_ = false;
};

// Micro-degrees as degrees with six decimals, exactly.
QString degrees_text(int32_t micro)
{
    // Widened first, so that the lowest int32_t can be negated. The sign is written apart because
    // the whole part may be 0: -500000 gives "-0.500000", where a division alone would lose the
    // minus.
    const int64_t v = micro;
    const int64_t a = v < 0 ? -v : v;
    return QString::asprintf("%s%lld.%06lld", v < 0 ? "-" : "", (long long)(a / 1000000), (long long)(a % 1000000));
}

// Map texts are 8-bit; comments typed in the program may be UTF-8. XML
// takes no control characters.
QString xml_text(const std::string& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // Bytes that are not valid UTF-8 are taken as Latin-1 instead, where each byte is one
    // character, so this second decoding cannot fail.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    // Tabs and line breaks become spaces too, one for one, which keeps the name on one line.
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
    xml.writeTextElement("time", QString::fromStdString(format_gpx_time(point.time)));
    if (name && !name->empty())
        xml.writeTextElement("name", xml_text(*name));
    xml.writeEndElement();
}

}  // namespace

// Takes the whole text or nothing: anything left after the zone makes it fail, and seconds is
// written only on success. Fractions are checked but dropped. For "2026-04-12T09:00:00.5+02:00"
// the fraction ends at 21, the zone at 27, the length of the text, and the result is 07:00:00 UTC.
bool parse_gpx_time(std::string_view text, int64_t& seconds)
{
    // YYYY-MM-DDThh:mm:ss
    int year, month, day, hour, minute, second;
    // The length test must stay ahead of the direct indexing: with 19 characters sure, text[4] to
    // text[16] can be read without tests of their own.
    if (!digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !digits(text, 5, 2, month) ||
        text[7] != '-' || !digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') ||
        !digits(text, 11, 2, hour) || text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' ||
        !digits(text, 17, 2, second))
        return false;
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
    // A text that ends here has no zone and counts as UTC, with offset left at 0.
    if (at < text.size()) {
        if (text[at] == 'Z' || text[at] == 'z') {
            ++at;
        } else if (text[at] == '+' || text[at] == '-') {
            int oh, om;
            if (!digits(text, at + 1, 2, oh) || at + 3 >= text.size() || text[at + 3] != ':' ||
                !digits(text, at + 4, 2, om) || oh > 14 || om > 59)
                return false;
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
    // Division truncates towards zero, so a negative rest is moved into the day below: -1 gives
    // day -1 and 86399, while -86400 has rest 0 and is day -1 already.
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

bool read_gpx(QIODevice& input, gpx_contents& contents, std::string& error_text)
{
    qt_xml_events xml(input);
    return gpx_reader(xml, contents, error_text).read();
}

bool read_gpx_quick(std::string_view bytes, gpx_contents& contents, std::string& error_text, bool& taken)
{
    xml_scanner xml(bytes);
    gpx_reader reader(xml, contents, error_text);
    const bool whole = reader.read();
    taken = !reader.unsupported();
    // The scanner may have added points before it gave up. They must go, as the next reader
    // appends to the track and would hold them twice, and would also take missing times from them.
    if (!taken)
        contents = gpx_contents();
    return whole;
}

bool read_gpx_bytes(std::string_view bytes, gpx_contents& contents, std::string& error_text)
{
    bool taken;
    const bool whole = read_gpx_quick(bytes, contents, error_text, taken);
    if (taken)
        return whole;
    // Wraps the caller's bytes without copying them, so they must stay in place until read_gpx()
    // returns.
    const QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return read_gpx(buffer, contents, error_text);
}

bool read_gpx_file(const std::string& path, gpx_contents& contents, std::string& error_text)
{
    mapped_file map = map_for_reading(path);
    if (map.data) {
        const bool whole = read_gpx_bytes(std::string_view(static_cast<const char*>(map.data), map.size), contents, error_text);
        // Unmapped only after the read, which works on the mapped bytes themselves; contents and
        // error_text own their strings and stay valid.
        unmap(map);
        return whole;
    }
    // Without a mapping the file is read through Qt as a device, and a file that cannot be opened
    // gets its error message here.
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
    // Writes to a temporary file that takes the place of path only in commit(). Each return before
    // that leaves an existing file at path as it was.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        error_text += "Unable to create " + path + ": " + file.errorString().toStdString() + "\r\n";
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    // Has to come before the gpx element is started, so that the declaration lands on the root and
    // covers the elements inside it.
    xml.writeDefaultNamespace(gpx_1_1.toString());
    xml.writeStartElement("gpx");
    xml.writeAttribute("version", "1.1");
    xml.writeAttribute("creator", "quilldesk");
    xml.writeStartElement("metadata");
    xml.writeTextElement("time", QString::fromStdString(format_gpx_time(now)));
    xml.writeEndElement();
    for (const waypoint& w : waypoints)
        write_point(xml, "wpt", w, &w.comment);
    // Each street becomes a route of its own. When such a file is read back here, the routes show
    // up as waypoints only if it holds no wpt.
    for (const street_list& list : selection)
        for (const tiger_street& street : list) {
            xml.writeStartElement("rte");
            if (street.name[0])
                xml.writeTextElement("name", xml_text(street.name));
            for (const geo_point& node : street.nodes) {
                xml.writeStartElement("rtept");
                // y is the latitude and x the longitude. No time is written, so on reading back
                // the first of these points takes the metadata time and the others follow it.
                xml.writeAttribute("lat", degrees_text(node.y));
                xml.writeAttribute("lon", degrees_text(node.x));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
    // The whole trail goes into one segment; an empty trail writes no trk element at all.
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
    // The order matters: after a failed write commit() is not reached, so a partial document never
    // replaces the old file.
    if (xml.hasError() || !file.commit()) {
        error_text += "Unable to write " + path + ": " + file.errorString().toStdString() + "\r\n";
        return false;
    }
    return true;
}

}  // namespace quill
