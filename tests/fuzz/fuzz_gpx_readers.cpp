// GPX files through the two readers: the quick scanner and Qt's XML reader
// must take and refuse the same documents and give the same contents. Up
// to a fault they may have read different amounts (Qt's refuses a whole
// block of badly encoded input at once), but the same points in the same
// order. Documents the quick one leaves to Qt's are skipped.
//
// Qt's reader checks the names of elements but lets any characters but
// its delimiters through in the names of attributes, namespace prefixes
// and processing instructions, and takes a prefix declared twice in one
// tag; the quick one refuses such documents, as XML says, and that
// difference is allowed. Beyond ASCII the two have different tables of
// name characters (Qt's its own, the quick one XML's), so a fault in a name
// of a document with such characters may be seen by one alone. And Qt's
// decoder says nothing of a character cut short at the very end, and Qt's
// reader loses a NUL byte (and text after it) that follows "]]" instead of
// refusing it.
#include <QBuffer>
#include <QByteArray>

#include <algorithm>

#include <QXmlStreamReader>

#include "desk/exchange/qt/gpx_file.h"
#include "desk/exchange/xml_scanner.h"
#include "fuzz/fuzz_support.h"

namespace quill {
namespace {

bool same_contents(const gpx_contents& a, const gpx_contents& b)
{
    if (a.track != b.track || a.untimed != b.untimed || a.waypoints_from_routes != b.waypoints_from_routes ||
        a.waypoints.size() != b.waypoints.size())
        return false;
    for (size_t i = 0; i < a.waypoints.size(); ++i)
        if (!(static_cast<const gpx_point&>(a.waypoints[i]) == b.waypoints[i]) ||
            a.waypoints[i].comment != b.waypoints[i].comment)
            return false;
    return true;
}

bool is_qualified_name(QStringView name)
{
    const QByteArray utf8 = name.toUtf8();
    const std::string_view text(utf8.constData(), size_t(utf8.size()));
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return xml_scanner::is_name(text);
    return xml_scanner::is_name(text.substr(0, colon)) && xml_scanner::is_name(text.substr(colon + 1)) &&
           text.find(':', colon + 1) == std::string_view::npos;
}

bool qt_let_through_what_xml_refuses(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (!is_qualified_name(a.qualifiedName()))
                    return true;
            QStringList prefixes;
            for (const QXmlStreamNamespaceDeclaration& d : xml.namespaceDeclarations()) {
                if (prefixes.contains(d.prefix()) || (!d.prefix().isEmpty() && !is_qualified_name(d.prefix())))
                    return true;
                prefixes.append(d.prefix().toString());
            }
        } else if (token == QXmlStreamReader::ProcessingInstruction) {
            const QStringView target = xml.processingInstructionTarget();
            if (target.contains(u':') || !is_qualified_name(target))
                return true;
        }
    }
    return false;
}

bool ends_in_a_cut_character(std::string_view bytes)
{
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const uint8_t b = uint8_t(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back
        const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back;
    }
    return false;
}

bool one_starts_the_other(const std::vector<gpx_point>& a, const std::vector<gpx_point>& b)
{
    const size_t n = std::min(a.size(), b.size());
    return std::equal(a.begin(), a.begin() + std::ptrdiff_t(n), b.begin());
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    gpx_contents quick;
    std::string quick_errors;
    bool taken = false;
    const bool quick_whole = read_gpx_quick(bytes, quick, quick_errors, taken);
    if (!taken) {
        FUZZ_CHECK(quick_errors.empty() && quick.track.empty());
        return 0;
    }
    FUZZ_CHECK(quick_whole == quick_errors.empty());

    QByteArray copy(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    gpx_contents qt;
    std::string qt_errors;
    const bool qt_whole = read_gpx(buffer, qt, qt_errors);
    if (!quick_whole && qt_whole &&
        (qt_let_through_what_xml_refuses(copy) || ends_in_a_cut_character(bytes) ||
         bytes.find('\0') != std::string_view::npos))
        return 0;
    const bool beyond_ascii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) >= 0x80; });
    if (quick_whole != qt_whole && beyond_ascii &&
        (quick_errors + qt_errors).find("name") != std::string::npos)
        return 0;
    if (quick_whole != qt_whole)
        std::fprintf(stderr, "quick: %s\nQt: %s\n", quick_errors.c_str(), qt_errors.c_str());
    FUZZ_CHECK(quick_whole == qt_whole);
    if (quick_whole)
        FUZZ_CHECK(same_contents(quick, qt));
    else
        FUZZ_CHECK(one_starts_the_other(quick.track, qt.track));
    return 0;
}
