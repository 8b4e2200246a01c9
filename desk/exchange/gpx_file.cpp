#include "desk/exchange/gpx_file.h"

// expat declares its limits on entity expansion only to programs that say
// it was built with document types, as Debian's is.
#define XML_DTD 1
#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "desk/exchange/iso_time.h"
#include "platform/text_encodings.h"

namespace quill {

namespace {

constexpr std::string_view gpx_1_1 = "http://www.topografix.com/GPX/1/1";
constexpr std::string_view gpx_1_0 = "http://www.topografix.com/GPX/1/0";

// Between a namespace and a local name in the names expat gives: a
// character no XML document can hold.
constexpr char namespace_separator = '\x01';

// Bytes kept of a name, description or time; the rest of a longer one is
// skipped so that a damaged file cannot make one string grow without bound.
constexpr size_t text_keep_max = 4096;

// Entities may expand a document at most this many times over, once they
// have given this many bytes; GPX files hardly use them.
constexpr float entity_amplification_max = 100.0f;
constexpr unsigned long long entity_amplification_from = 1 << 20;

// How much of a file is handed to expat at a time.
constexpr size_t piece_size = 64 * 1024;
constexpr size_t encoding_bytes = 4;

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
    size_t end = limit;
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;  // not inside a character
    return text.substr(0, end);
}

// A piece of the file's text for a message: at most limit bytes, on one line.
std::string quoted(std::string_view text, size_t limit)
{
    std::string piece(cut_utf8(text, limit));
    std::replace_if(piece.begin(), piece.end(), [](char c) { return uint8_t(c) < 0x20; }, ' ');
    return piece;
}

// The length of the white space character (Unicode's separators, line ends
// and tabs) at text[at], 0 when there is none.
size_t space_at(std::string_view text, size_t at)
{
    const auto b = [&](size_t i) { return at + i < text.size() ? uint8_t(text[at + i]) : 0; };
    const uint8_t c = b(0);
    if (c == ' ' || (c >= '\t' && c <= '\r'))
        return 1;
    if (c == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0))
        return 2;  // next line, no-break space
    if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80)
        return 3;  // ogham space mark
    if (c == 0xE2 && b(1) == 0x80 && (b(2) <= 0x8A || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
        return 3;  // the spaces of U+2000 to U+200A, line and paragraph separators, narrow no-break space
    if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F)
        return 3;  // medium mathematical space
    if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80)
        return 3;  // ideographic space
    return 0;
}

// A name as a waypoint comment: one line, runs of white space as one space,
// at most the limit in bytes, cut between characters.
std::string comment_of(std::string_view text)
{
    std::string line;
    bool space = false;
    for (size_t at = 0; at < text.size() && line.size() <= gpx_comment_limit;) {
        if (const size_t n = space_at(text, at)) {
            space = true;
            at += n;
            continue;
        }
        if (space && !line.empty())
            line += ' ';
        space = false;
        line += text[at++];
    }
    line.resize(cut_utf8(line, gpx_comment_limit).size());
    return line;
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
        if (whole > limit)
            return false;
    }
    int64_t fraction = 0;  // micro-degrees
    int places = 0;
    bool round_up = false;
    if (i < text.size() && text[i] == '.') {
        for (++i; digit(i); ++i, ++count, ++places) {
            const int d = text[i] - '0';
            if (places < 6)
                fraction = fraction * 10 + d;
            else if (places == 6)
                round_up = d >= 5;
        }
    }
    if (count == 0 || i != text.size())
        return false;
    for (int p = std::min(places, 6); p < 6; ++p)
        fraction *= 10;
    const int64_t micro = whole * 1000000 + fraction + (round_up ? 1 : 0);
    if (micro > limit * 1000000)
        return false;
    value = int32_t(negative ? -micro : micro);
    return true;
}

// What an open element is to the GPX rules.
enum class node : uint8_t {
    ignored,  // another program's, or one GPX has no use for here; so are its children
    root,
    metadata,
    file_time,
    waypoint,
    route,
    route_point,
    track,
    segment,
    track_point,
    point_time,
    point_name,
    point_description,
};

struct xml_name {
    std::string_view uri, local;
};

xml_name split_name(const char* name)
{
    const std::string_view text(name);
    const size_t at = text.find(namespace_separator);
    if (at == std::string_view::npos)
        return {{}, text};
    return {text.substr(0, at), text.substr(at + 1)};
}

// The meaning of a GPX element named local inside parent.
node child_node(node parent, std::string_view local)
{
    switch (parent) {
    case node::root:
        if (local == "metadata")
            return node::metadata;
        if (local == "time")
            return node::file_time;  // GPX 1.0 keeps it at the top
        if (local == "wpt")
            return node::waypoint;
        if (local == "rte")
            return node::route;
        if (local == "trk")
            return node::track;
        break;
    case node::metadata:
        if (local == "time")
            return node::file_time;
        break;
    case node::waypoint:
    case node::route_point:
        if (local == "name")
            return node::point_name;
        if (local == "desc")
            return node::point_description;
        [[fallthrough]];
    case node::track_point:
        if (local == "time")
            return node::point_time;
        break;
    case node::route:
        if (local == "rtept")
            return node::route_point;
        break;
    case node::track:
        if (local == "trkseg")
            return node::segment;
        break;
    case node::segment:
        if (local == "trkpt")
            return node::track_point;
        break;
    default:
        break;
    }
    return node::ignored;
}

// Documents in a single-byte character set that expat does not know itself
// (windows-1252, ISO-8859-15 and the like).
int XMLCALL on_unknown_encoding(void*, const XML_Char* name, XML_Encoding* info)
{
    std::array<int32_t, 256> code_points;
    if (!single_byte_code_points(name, code_points))
        return XML_STATUS_ERROR;
    std::copy(code_points.begin(), code_points.end(), info->map);
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

}  // namespace

std::string gpx_degrees(int32_t micro)
{
    const int64_t v = micro;
    const int64_t a = v < 0 ? -v : v;
    char text[24];
    std::snprintf(text, sizeof text, "%s%lld.%06lld", v < 0 ? "-" : "", (long long)(a / 1000000),
                  (long long)(a % 1000000));
    return text;
}

std::string gpx_point_fault(int32_t lat, int32_t lon, const int64_t* time)
{
    const auto beyond = [](int32_t micro, int64_t limit) { return micro < -limit * 1000000 || micro > limit * 1000000; };
    if (beyond(lat, gpx_latitude_limit))
        return "the latitude " + gpx_degrees(lat) + " lies outside -90 to 90";
    if (beyond(lon, gpx_longitude_limit))
        return "the longitude " + gpx_degrees(lon) + " lies outside -180 to 180";
    if (time && !iso_time_in_range(*time))
        return "the time lies outside the years 0000 to 9999";
    return {};
}

// The GPX rules over expat's events.
struct gpx_reader::parse {
    parse(gpx_contents& contents, std::string& error_text)
        : xml(XML_ParserCreateNS(nullptr, namespace_separator)), contents(contents), error_text(error_text)
    {
        if (!xml)
            throw std::bad_alloc();
        XML_SetUserData(xml, this);
        XML_SetElementHandler(xml, on_start, on_end);
        XML_SetCharacterDataHandler(xml, on_text);
        XML_SetXmlDeclHandler(xml, on_declaration);
        XML_SetExternalEntityRefHandler(xml, on_external_entity);
        XML_SetSkippedEntityHandler(xml, on_skipped_entity);
        XML_SetUnknownEncodingHandler(xml, on_unknown_encoding, nullptr);
        XML_SetParamEntityParsing(xml, XML_PARAM_ENTITY_PARSING_NEVER);
        XML_SetBillionLaughsAttackProtectionMaximumAmplification(xml, entity_amplification_max);
        XML_SetBillionLaughsAttackProtectionActivationThreshold(xml, entity_amplification_from);
        open.reserve(gpx_depth_limit);
    }
    ~parse() { XML_ParserFree(xml); }

    bool read(const char* bytes, size_t size, bool last)
    {
        if (failed)
            return false;
        if (XML_Parse(xml, bytes, int(size), last) != XML_STATUS_OK) {
            if (!failed)
                fail(line_now(), XML_ErrorString(XML_GetErrorCode(xml)));
            return false;
        }
        // What expat holds of a token not yet reported.
        fed += size;
        if (fed - last_event > gpx_markup_limit) {
            fail(line_now(), "a tag, comment or declaration longer than " + std::to_string(gpx_markup_limit >> 20) +
                                 " MiB");
            return false;
        }
        if (last)
            settle_lists();
        return true;
    }

    static parse& of(void* data) { return *static_cast<parse*>(data); }

    static void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        parse& p = of(data);
        if (p.failed)
            return;  // expat may still report the end of an empty element
        p.note_event();
        if (p.open.size() >= size_t(gpx_depth_limit))
            return p.fail(p.tag_end_line(), "elements nested deeper than " + std::to_string(gpx_depth_limit));
        const xml_name n = split_name(name);
        node kind = node::ignored;
        if (p.open.empty()) {
            if (n.local != "gpx" || (n.uri != gpx_1_1 && n.uri != gpx_1_0 && !n.uri.empty()))
                return p.fail(p.tag_end_line(), "not a GPX 1.1 or 1.0 file");
            p.gpx_namespace = n.uri;
            kind = node::root;
        } else if (n.uri == p.gpx_namespace) {
            kind = child_node(p.open.back(), n.local);
        }
        p.open.push_back(kind);
        switch (kind) {
        case node::waypoint:
        case node::route_point:
        case node::track_point: p.start_point(n.local, attributes); break;
        case node::file_time:
        case node::point_time: p.start_text(p.time_text); p.time_line = p.tag_end_line(); break;
        case node::point_name: p.start_text(p.name); break;
        case node::point_description: p.start_text(p.description); break;
        default: break;
        }
    }

    static void XMLCALL on_end(void* data, const XML_Char*)
    {
        parse& p = of(data);
        if (p.failed)
            return;
        p.note_event();
        const node kind = p.open.back();
        p.open.pop_back();
        if (p.open.size() + 1 == p.text_depth)
            p.text = nullptr;
        switch (kind) {
        case node::file_time:
            if (int64_t time; p.read_time(time))
                p.file_time = time;
            break;
        case node::point_time:
            if (p.read_time(p.point.time))
                p.timed = true;
            break;
        case node::waypoint: p.keep_waypoint(p.waypoints, p.untimed_waypoints); break;
        case node::route_point: p.keep_waypoint(p.route_points, p.untimed_route_points); break;
        case node::track_point:
            p.settle_time(p.point, p.contents.track, p.untimed_track);
            p.contents.track.push_back(p.point);
            break;
        default: break;
        }
    }

    static void XMLCALL on_text(void* data, const XML_Char* text, int size)
    {
        parse& p = of(data);
        p.note_event();
        if (p.failed || !p.text || p.text_full)
            return;
        p.text->append(text, size_t(size));
        if (p.text->size() > text_keep_max) {
            p.text->resize(cut_utf8(*p.text, text_keep_max).size());
            p.text_full = true;
        }
    }

    static void XMLCALL on_declaration(void* data, const XML_Char* version, const XML_Char*, int)
    {
        parse& p = of(data);
        if (version && std::strcmp(version, "1.0") != 0)
            p.fail(p.line_now(),
                   "XML version " + quoted(version, 20) + " is not read, only 1.0");
    }

    static int XMLCALL on_external_entity(XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                          const XML_Char*)
    {
        parse& p = of(XML_GetUserData(parser));
        p.fail(p.line_now(), "a reference to an external entity, which is not read");
        return XML_STATUS_ERROR;
    }

    static void XMLCALL on_skipped_entity(void* data, const XML_Char* name, int)
    {
        parse& p = of(data);
        p.fail(p.line_now(), "the entity " + quoted(name, 40) + " is not declared");
    }

    int64_t line_now() const { return int64_t(XML_GetCurrentLineNumber(xml)); }

    void note_event()
    {
        if (const XML_Index at = XML_GetCurrentByteIndex(xml); at >= 0)
            last_event = uint64_t(at);
    }

    // The line where the tag of the current event ends: lines are counted
    // in its bytes, "\r\n", "\r" and "\n" each ending one.
    int64_t tag_end_line() const
    {
        int64_t line = line_now();
        int offset = 0, size = 0;
        const char* buffer = XML_GetInputContext(xml, &offset, &size);
        const int count = XML_GetCurrentByteCount(xml);
        if (!buffer || count <= 0 || offset < 0 || offset + count > size)
            return line;
        const char* tag = buffer + offset;
        for (int i = 0; i < count; ++i)
            if (tag[i] == '\n' || (tag[i] == '\r' && (i + 1 == count || tag[i + 1] != '\n')))
                ++line;
        return line;
    }

    void start_text(std::string& into)
    {
        into.clear();
        text = &into;
        text_full = false;
        text_depth = open.size();
    }

    // The position of the point that starts; its children follow.
    void start_point(std::string_view element, const XML_Char** attributes)
    {
        std::string_view lat, lon;
        for (const XML_Char** a = attributes; *a; a += 2) {
            if (std::strcmp(a[0], "lat") == 0)
                lat = a[1];
            else if (std::strcmp(a[0], "lon") == 0)
                lon = a[1];
        }
        point = gpx_waypoint();
        timed = false;
        name.clear();
        description.clear();
        if (!micro_degrees(lat, gpx_latitude_limit, point.lat) || !micro_degrees(lon, gpx_longitude_limit, point.lon))
            fail(tag_end_line(), "a " + std::string(element) +
                                     " without a latitude from -90 to 90 and a longitude from -180 to 180");
    }

    bool read_time(int64_t& time)
    {
        const std::string_view value = trimmed(time_text);
        if (parse_iso_time(value, time))
            return true;
        if (value.empty())
            fail(time_line, "a time without a date and time");
        else
            fail(time_line, "the time \"" + quoted(value, 40) + "\" is not a date and time");
        return false;
    }

    // A point without a time takes the previous one's of its list, else the
    // file's (which both formats put before the points), else 1970.
    template <class Point>
    void settle_time(gpx_point& p, const std::vector<Point>& list, long& untimed) const
    {
        if (timed)
            return;
        p.time = list.empty() ? file_time : list.back().time;
        ++untimed;
    }

    void keep_waypoint(std::vector<gpx_waypoint>& into, long& untimed)
    {
        point.comment = comment_of(trimmed(name).empty() ? description : name);
        settle_time(point, into, untimed);
        into.push_back(std::move(point));
    }

    // The waypoints, or the route points when there is no waypoint.
    void settle_lists()
    {
        contents.waypoints_from_routes = waypoints.empty() && !route_points.empty();
        contents.waypoints = std::move(contents.waypoints_from_routes ? route_points : waypoints);
        contents.untimed = untimed_track + (contents.waypoints_from_routes ? untimed_route_points : untimed_waypoints);
    }

    void fail(int64_t line, const std::string& what)
    {
        if (failed)
            return;
        failed = true;
        error_text += "GPX file invalid at line " + std::to_string(line) + ": " + what + "\r\n";
        settle_lists();  // what was read before the fault stays available
        XML_StopParser(xml, XML_FALSE);
    }

    XML_Parser xml;
    gpx_contents& contents;
    std::string& error_text;
    std::vector<node> open;  // the elements open, outermost first
    std::string gpx_namespace;
    // The text being gathered, of the element open at text_depth and all
    // within it.
    std::string* text = nullptr;
    size_t text_depth = 0;
    bool text_full = false;
    std::string time_text, name, description;
    int64_t time_line = 0;
    gpx_waypoint point;  // the point open
    bool timed = false;
    std::vector<gpx_waypoint> waypoints, route_points;
    long untimed_track = 0, untimed_waypoints = 0, untimed_route_points = 0;
    int64_t file_time = 0;
    uint64_t fed = 0, last_event = 0;  // bytes
    std::string head;  // the first bytes, until there are enough to tell the encoding
    bool failed = false;
};

gpx_reader::gpx_reader(gpx_contents& contents, std::string& error_text)
    : parse_(std::make_unique<parse>(contents, error_text))
{
}

gpx_reader::~gpx_reader() = default;

bool gpx_reader::read(std::string_view piece)
{
    // expat tells the encoding from the first four bytes, so they go to it
    // together however the file is cut.
    std::string& head = parse_->head;
    if (parse_->fed == 0 && !parse_->failed) {
        const size_t take = std::min(piece.size(), encoding_bytes - head.size());
        head.append(piece.substr(0, take));
        piece.remove_prefix(take);
        if (head.size() < encoding_bytes || !parse_->read(head.data(), head.size(), false))
            return !parse_->failed;
    }
    // In small pieces, so that the length of markup is checked as it grows.
    for (size_t at = 0; at < piece.size(); at += piece_size)
        if (!parse_->read(piece.data() + at, std::min(piece_size, piece.size() - at), false))
            return false;
    return !parse_->failed;
}

bool gpx_reader::finish()
{
    if (parse_->fed == 0 && !parse_->head.empty() && !parse_->read(parse_->head.data(), parse_->head.size(), false))
        return false;
    return parse_->read(nullptr, 0, true);
}

bool read_gpx_bytes(std::string_view bytes, gpx_contents& contents, std::string& error_text)
{
    gpx_reader reader(contents, error_text);
    return reader.read(bytes) && reader.finish();
}

bool read_gpx_file(const std::string& path, gpx_contents& contents, std::string& error_text)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error_text += "Unable to open " + path + ": " + std::strerror(errno) + "\r\n";
        return false;
    }
    gpx_reader reader(contents, error_text);
    std::vector<char> piece(piece_size);
    bool whole = true;
    while (whole) {
        const size_t n = std::fread(piece.data(), 1, piece.size(), file.get());
        if (n == 0)
            break;
        whole = reader.read(std::string_view(piece.data(), n));
    }
    if (whole && std::ferror(file.get())) {
        error_text += "Unable to read " + path + ": " + std::strerror(errno) + "\r\n";
        whole = false;
    }
    return whole && reader.finish();
}

}  // namespace quill
