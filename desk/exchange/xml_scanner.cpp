/*
 * Turns an XML document held in memory into tokens, one for each call of read_next. The first call
 * looks at the byte order mark and the declaration and finds where valid characters end; parsing
 * then stops at that limit. Each call first settles what the previous token left over, such as an
 * element to close or an unfinished CDATA section, and then passes control to the reader that fits
 * the next bytes. Open elements and namespace bindings are two stacks that shrink together. A
 * fault, an unsupported document or the end sets a token that later calls return unchanged.
 */
#include "desk/exchange/xml_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quill {

namespace {

// resolve gives this URI for the prefix xml without searching the bindings, so that prefix works
// undeclared.
constexpr std::string_view xml_namespace = "http://www.w3.org/XML/1998/namespace";
// Doubles as a mark: bind_namespaces stores it as the uri of each namespace declaration, and later
// steps tell declarations from ordinary attributes by it.
constexpr std::string_view xmlns_namespace = "http://www.w3.org/2000/xmlns/";

// Decoded text is handed out in pieces of about this size, so that a huge
// text full of references cannot grow the buffer without bound.
constexpr size_t text_piece_max = 64 * 1024;

// One bit per property, so a byte can have several and one table lookup tests for any of them. A
// carriage return, for example, is space, text_special and attribute_special, 4 + 8 + 16 = 28.
enum : uint8_t {
    name_start = 1,
    name_char = 2,
    space = 4,
    text_special = 8,       // ends a plain run of text
    attribute_special = 16  // ends a plain run of an attribute value (with the quote)
};

// Bytes from 0x80 up keep the value 0. Runs of text and attribute values therefore pass over them,
// while name_end has to decode them.
constexpr std::array<uint8_t, 256> make_classes()
{
    std::array<uint8_t, 256> c{};
    for (int b = 'a'; b <= 'z'; ++b)
        c[b] |= name_start | name_char;
    for (int b = 'A'; b <= 'Z'; ++b)
        c[b] |= name_start | name_char;
    for (int b = '0'; b <= '9'; ++b)
        c[b] |= name_char;
    // Characters beyond ASCII are looked at one by one (name_rest).
    c['_'] |= name_start | name_char;
    // The colon counts as a name character here, so a prefixed name is read in one piece; resolve
    // splits it and checks the parts.
    c[':'] |= name_start | name_char;
    c['-'] |= name_char;
    c['.'] |= name_char;
    for (int b : {' ', '\t', '\n', '\r'})
        c[b] |= space;
    // ']' ends a run because "]]>" is refused in text, and '\r' because it has to become '\n'. A
    // plain '\n' stays as it is and does not break a run.
    for (int b : {'<', '&', '\r', ']'})
        c[b] |= text_special;
    // Tabs and line ends are here because they turn into spaces in a value. The closing quote is
    // tested separately, since it is whichever of the two quotes opened the value.
    for (int b : {'<', '&', '\t', '\n', '\r'})
        c[b] |= attribute_special;
    return c;
}
constexpr std::array<uint8_t, 256> classes = make_classes();

inline bool is(char c, uint8_t what)
{
    // Where char is signed, a byte from 0x80 up would be a negative index without the cast.
    return (classes[uint8_t(c)] & what) != 0;
}

// The name characters beyond ASCII.
bool non_ascii_name_start(uint32_t c)
{
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool non_ascii_name_char(uint32_t c)
{
    return non_ascii_name_start(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The character of checked UTF-8 at p, and its length.
uint32_t decode_utf8(const char* p, int& length)
{
    // The lead byte alone decides the length, and continuation bytes are taken on trust, so p must
    // stand on a multi-byte character that find_invalid_character has passed. Bytes C3 A9 give 3
    // << 6 | 0x29 = 0xE9.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    if (b[0] < 0xE0) {
        length = 2;
        return uint32_t(b[0] & 0x1F) << 6 | (b[1] & 0x3F);
    }
    if (b[0] < 0xF0) {
        length = 3;
        return uint32_t(b[0] & 0x0F) << 12 | uint32_t(b[1] & 0x3F) << 6 | (b[2] & 0x3F);
    }
    length = 4;
    return uint32_t(b[0] & 0x07) << 18 | uint32_t(b[1] & 0x3F) << 12 | uint32_t(b[2] & 0x3F) << 6 | (b[3] & 0x3F);
}

// The end of the name that starts at p (p itself when none does), in
// checked UTF-8 that ends at limit.
const char* name_end(const char* p, const char* limit)
{
    const char* start = p;
    while (p < limit) {
        // The first character has the narrower set: "a1" is a name, but for "1a" the loop breaks
        // at once and p comes back unmoved.
        if (uint8_t(*p) < 0x80) {
            if (!is(*p, p == start ? name_start : name_char))
                break;
            ++p;
            continue;
        }
        int length;
        const uint32_t c = decode_utf8(p, length);
        if (!(p == start ? non_ascii_name_start(c) : non_ascii_name_char(c)))
            break;
        p += length;
    }
    return p;
}

// Applied to characters written as numeric references. find_invalid_character accepts the same set
// for characters written directly, so the two have to change together.
bool allowed_character(uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void append_utf8(std::string& out, uint32_t c)
{
    // The caller has checked c with allowed_character, so surrogates and values past 0x10FFFF do
    // not arrive here. 0x20AC takes the three-byte branch and gives E2 82 AC.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    // Folds ASCII letters alone, independent of the locale. The size test comes first because
    // std::equal reads b for the whole length of a.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

// Line ends counted the way XML reads them: "\r\n", "\r" and "\n" each end
// one line. first is where the document begins.
int64_t count_lines(const char* first, const char* from, const char* to)
{
    // Counts '\n' first and corrects when there is a '\r': each '\r' adds a line, and a '\n' right
    // after one takes a line off again. In "a\r\nb\rc\n" that is 2 + 1 - 1 + 1 = 3. The test
    // against first keeps p[-1] inside the document.
    int64_t lines = std::count(from, to, '\n');
    if (std::memchr(from, '\r', size_t(to - from))) {
        for (const char* p = from; p < to; ++p)
            if (*p == '\r')
                ++lines;
            else if (*p == '\n' && p > first && p[-1] == '\r')
                --lines;
    }
    return lines;
}

}  // namespace

xml_scanner::xml_scanner(std::string_view document)
    : document_(document),
      pos_(document.data()),
      limit_(document.data() + document.size()),
      end_(document.data() + document.size()),
      counted_(document.data())
{
}

int64_t xml_scanner::line_number()
{
    // After a fault the position no longer matters; the line was fixed by fail.
    if (token_ == token::invalid)
        return error_line_;
    if (pos_ < counted_) {
        counted_ = document_.data();
        line_ = 1;
    }
    line_ += count_lines(document_.data(), counted_, pos_);
    counted_ = pos_;
    return line_;
}

xml_scanner::token xml_scanner::fail(const char* at, std::string message)
{
    // pos_ is moved to the fault just long enough for line_number to count up to it, then put
    // back. token_ must be set last: once it is invalid, line_number returns error_line_ instead
    // of counting.
    const char* keep = pos_;
    pos_ = std::min(at, end_);
    error_line_ = line_number();
    pos_ = keep;
    error_ = std::move(message);
    return token_ = token::invalid;
}

xml_scanner::token xml_scanner::fail_at_limit(std::string message)
{
    // limit_ short of end_ means that parsing ran into a bad byte, not the end of the input, so
    // that byte is reported and the message is dropped. A byte 0xE9 is shown as (0xE9).
    if (limit_ != end_) {
        static const char hex[] = "0123456789ABCDEF";
        const uint8_t byte = uint8_t(*limit_);
        return fail(limit_, std::string("a byte that is not UTF-8, or a character XML does not allow (0x") +
                                hex[byte >> 4] + hex[byte & 15] + ")");
    }
    return fail(end_, std::move(message));
}

// The first byte from `from` on that is not part of a character XML allows
// in UTF-8 (the end when there is none).
const char* xml_scanner::find_invalid_character(const char* from) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(from);
    const auto* e = reinterpret_cast<const unsigned char*>(end_);
    // Tests eight bytes at once. Subtracting 0x20 from a byte below it sets the top bit (0x0A
    // becomes 0xEA), and & ~w leaves out bytes whose top bit was set before, which w itself
    // catches. A tab or line end also fails the test and is settled by the byte-wise code below.
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    while (p < e) {
        if (e - p >= 8) {
            uint64_t w;
            // Copied with memcpy because p can have any alignment.
            std::memcpy(&w, p, 8);
            // No byte at or above 0x80 and none below 0x20: plain text.
            if (((w | ((w - ones * 0x20) & ~w)) & highs) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return reinterpret_cast<const char*>(p);
            ++p;
            continue;
        }
        int length;
        uint32_t code;
        unsigned low = 0x80, high = 0xBF;  // the second byte's range
        // C0 and C1 could start nothing but overlong forms, so two-byte characters begin at C2.
        // Those leads, stray continuation bytes and F5 and up fall through to the last branch.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
            if (c == 0xE0)
                low = 0xA0;  // no overlong forms
            else if (c == 0xED)
                high = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;  // nothing beyond U+10FFFF
        } else {
            return reinterpret_cast<const char*>(p);
        }
        // The length is compared first, so a character cut off at the end is refused without
        // reading past it. The narrowed range of the second byte is what keeps out overlong forms,
        // surrogates and values that are too large.
        if (e - p < length || p[1] < low || p[1] > high)
            return reinterpret_cast<const char*>(p);
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return reinterpret_cast<const char*>(p);
            code = code << 6 | (p[i] & 0x3F);
        }
        // These two are well-formed UTF-8 but not XML characters.
        if (code == 0xFFFE || code == 0xFFFF)
            return reinterpret_cast<const char*>(p);
        p += length;
    }
    return end_;
}

bool xml_scanner::skip_space()
{
    // The result tells callers whether there was any space, which matters where XML demands it, as
    // between attributes.
    const char* start = pos_;
    while (pos_ < limit_ && is(*pos_, space))
        ++pos_;
    return pos_ != start;
}

bool xml_scanner::read_name(std::string_view& name)
{
    const char* start = pos_;
    // On failure pos_ is unmoved and the name is empty, so the caller can report the fault at this
    // place.
    pos_ = name_end(pos_, limit_);
    name = std::string_view(start, size_t(pos_ - start));
    return pos_ != start;
}

bool xml_scanner::is_name(std::string_view text)
{
    // Only whole characters are looked at: the text is checked first.
    xml_scanner checked(text);
    // Running the character check over text first makes it fit for name_end, which decodes without
    // checking. The temporary scanner serves just to give that check its end. An empty text is no
    // name.
    const char* valid_end = checked.find_invalid_character(text.data());
    return !text.empty() && valid_end == text.data() + text.size() &&
           name_end(text.data(), valid_end) == valid_end;
}

// The XML declaration, standing at the start: version 1.0, an encoding this
// scanner reads (others go to the general reader), standalone yes or no.
bool xml_scanner::read_declaration()
{
    const auto looking_at = [this](std::string_view s) {
        // The length is compared first, so nothing beyond limit_ is looked at.
        return size_t(limit_ - pos_) >= s.size() && std::string_view(pos_, s.size()) == s;
    };
    // Reads "=" and a quoted value, with optional space around the sign, and leaves pos_ behind
    // the closing quote. On false, pos_ stays where the reading stopped, and the caller reports
    // the fault there.
    const auto value = [&](std::string_view& v) {
        skip_space();
        if (pos_ >= limit_ || *pos_ != '=')
            return false;
        ++pos_;
        skip_space();
        if (pos_ >= limit_ || (*pos_ != '"' && *pos_ != '\''))
            return false;
        const char quote = *pos_++;
        const char* start = pos_;
        // Stopping at '<' keeps a missing quote from swallowing the markup that follows.
        while (pos_ < limit_ && *pos_ != quote && *pos_ != '<')
            ++pos_;
        if (pos_ >= limit_ || *pos_ != quote)
            return false;
        // The length is taken before pos_ steps over the quote, so the quote is not part of v.
        v = std::string_view(start, size_t(pos_++ - start));
        return true;
    };
    pos_ += 5;  // "<?xml"
    std::string_view v;
    if (!skip_space() || !looking_at("version")) {
        fail(pos_, "the XML declaration has no version");
        return false;
    }
    pos_ += 7;
    if (!value(v)) {
        fail(pos_, "the XML declaration's version is not a quoted value");
        return false;
    }
    if (v != "1.0") {
        fail(pos_, "XML version " + std::string(v.substr(0, 20)) + " is not read, only 1.0");
        return false;
    }
    // Encoding and standalone may each be left out, but their order is fixed and each needs a
    // space before it. spaced carries that fact from one part to the next.
    bool spaced = skip_space();
    if (spaced && looking_at("encoding")) {
        pos_ += 8;
        if (!value(v)) {
            fail(pos_, "the XML declaration's encoding is not a quoted value");
            return false;
        }
        if (equal_ignoring_case(v, "US-ASCII")) {
            ascii_only_ = true;
        } else if (!equal_ignoring_case(v, "UTF-8")) {
            // No message is set, since this is not a fault of the document; read_next returns the
            // token as it stands.
            token_ = token::unsupported;
            return false;
        }
        spaced = skip_space();
    }
    if (spaced && looking_at("standalone")) {
        pos_ += 10;
        if (!value(v) || (v != "yes" && v != "no")) {
            fail(pos_, "the XML declaration's standalone is not \"yes\" or \"no\"");
            return false;
        }
        skip_space();
    }
    if (!looking_at("?>")) {
        if (limit_ - pos_ < 2)
            fail_at_limit("the document ends in the XML declaration");
        else
            fail(pos_, "the XML declaration does not end with \"?>\"");
        return false;
    }
    pos_ += 2;
    return true;
}

// The byte order mark, the XML declaration and the check of every character;
// false when the scanner stops there.
bool xml_scanner::read_prolog_start()
{
    const auto* b = reinterpret_cast<const unsigned char*>(pos_);
    const size_t size = document_.size();
    // The mark is skipped before anything else, because the declaration has to stand at the very
    // start of what remains.
    if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        pos_ += 3;
    } else if (size >= 2 && (b[0] == 0 || b[1] == 0 || (b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE))) {
        token_ = token::unsupported;  // UTF-16 or UTF-32
        return false;
    }
    // The declaration is ASCII; what follows it is checked before it is read.
    limit_ = find_invalid_character(pos_);
    // The byte after "<?xml" decides: in "<?xml-stylesheet" it is a name character, so that is
    // left to skip_processing_instruction. At least six bytes are needed to look at it.
    if (size_t(limit_ - pos_) >= 6 && std::string_view(pos_, 5) == "<?xml" && !is(pos_[5], name_char) &&
        !read_declaration())
        return false;
    // Searches up to end_, not limit_, so that a byte which is not even UTF-8 also leads to
    // unsupported here and not to a fault.
    if (ascii_only_ && std::find_if(pos_, end_, [](char c) { return uint8_t(c) >= 0x80; }) != end_) {
        // Declared US-ASCII but it is not: the general reader decides.
        token_ = token::unsupported;
        return false;
    }
    return true;
}

// Expects p at '&', appends the one character meant and leaves p behind the ';'. The result goes
// straight to out and is not scanned again, so "&amp;lt;" gives the text "&lt;". On false the
// fault is already recorded.
bool xml_scanner::read_reference(const char*& p, std::string& out)
{
    const char* start = p++;  // '&'
    if (p < limit_ && *p == '#') {
        ++p;
        // Just a small x marks hexadecimal. In "&#X41;" the X is no digit, so the reference is
        // refused.
        const bool hex = p < limit_ && *p == 'x';
        if (hex)
            ++p;
        uint32_t code = 0;
        const char* digits = p;
        for (; p < limit_; ++p) {
            int d;
            if (*p >= '0' && *p <= '9')
                d = *p - '0';
            else if (hex && *p >= 'a' && *p <= 'f')
                d = *p - 'a' + 10;
            else if (hex && *p >= 'A' && *p <= 'F')
                d = *p - 'A' + 10;
            else
                break;
            // Held at 0x110000, one past the last character, so a long row of digits cannot wrap
            // round to a valid code. From there the next product still fits in 32 bits, and the
            // value stays refused below.
            code = std::min<uint32_t>(code * (hex ? 16 : 10) + uint32_t(d), 0x110000);
        }
        if (p == digits || p >= limit_ || *p != ';') {
            if (p >= limit_)
                fail_at_limit("the document ends in a character reference");
            else
                fail(p, "a character reference without digits and ';'");
            return false;
        }
        ++p;
        if (!allowed_character(code)) {
            fail(p, "a character reference to a character XML does not allow");
            return false;
        }
        append_utf8(out, code);
        return true;
    }
    const char* name = p;
    p = name_end(p, limit_);
    const std::string_view entity(name, size_t(p - name));
    if (p >= limit_) {
        fail_at_limit("the document ends in an entity reference");
        return false;
    }
    // A lone '&', as in "a & b", has an empty name and ends here.
    if (*p != ';' || entity.empty()) {
        fail(p, "'&' that starts no reference (write &amp;)");
        return false;
    }
    ++p;
    if (entity == "lt")
        out += '<';
    else if (entity == "gt")
        out += '>';
    else if (entity == "amp")
        out += '&';
    else if (entity == "apos")
        out += '\'';
    else if (entity == "quot")
        out += '"';
    else {
        fail(start, "the entity &" + std::string(entity.substr(0, 40)) + "; is not declared");
        return false;
    }
    return true;
}

// Leaves either a view into the document (raw) or a range in attribute_text_, and the caller makes
// value from it. pos_ is at the opening quote on entry and behind the closing one on success.
bool xml_scanner::read_attribute_value(attribute_entry& entry)
{
    const char quote = *pos_++;
    const char* p = pos_;
    while (p < limit_ && *p != quote && !is(*p, attribute_special))
        ++p;
    entry.decoded = false;
    if (p < limit_ && *p == quote) {
        entry.raw = std::string_view(pos_, size_t(p - pos_));
        pos_ = p + 1;
        return true;
    }
    // References and white space to normalise: the value is built.
    entry.decoded = true;
    // An offset is kept and not a view, because later attributes append to the same string and may
    // move its storage.
    entry.decoded_at = attribute_text_.size();
    attribute_text_.append(pos_, p);
    for (;;) {
        if (p >= limit_) {
            fail_at_limit("the document ends in an attribute value");
            return false;
        }
        const char c = *p;
        if (c == quote)
            break;
        if (c == '<') {
            fail(p, "'<' in an attribute value");
            return false;
        }
        if (c == '&') {
            // p is now behind the reference, so a character written as "&#10;" stays a line end,
            // while a literal one becomes a space below.
            if (!read_reference(p, attribute_text_))
                return false;
            continue;
        }
        if (c == '\r' || c == '\n' || c == '\t') {
            // One space for "\r\n" together, as the pair is a single line end: "x\r\ny" gives "x
            // y".
            attribute_text_ += ' ';
            if (c == '\r' && p + 1 < limit_ && p[1] == '\n')
                ++p;
            ++p;
            continue;
        }
        const char* run = p++;
        while (p < limit_ && *p != quote && !is(*p, attribute_special))
            ++p;
        attribute_text_.append(run, p);
    }
    entry.decoded_size = attribute_text_.size() - entry.decoded_at;
    pos_ = p + 1;
    return true;
}

bool xml_scanner::bind_namespaces()
{
    // Runs before the names of the tag are resolved, since a declaration also applies to the
    // element that carries it and to attributes written before it. It needs value to be filled in.
    for (attribute_entry& a : attributes_) {
        std::string_view prefix;
        if (a.qualified_name == "xmlns")
            prefix = "";
        else if (a.qualified_name.starts_with("xmlns:"))
            prefix = a.qualified_name.substr(6);
        else
            continue;
        a.uri = xmlns_namespace;
        const std::string_view uri = a.value;
        // The prefix xml and its URI may be bound to each other and to nothing else, xmlns cannot
        // be declared at all, and a prefix cannot be bound to an empty URI. The is_name test also
        // refuses "xmlns:", whose empty prefix would otherwise pass for the default namespace.
        const bool bad = prefix.find(':') != std::string_view::npos || prefix == "xmlns" ||
                         uri == xmlns_namespace || (prefix == "xml") != (uri == xml_namespace) ||
                         (uri.empty() && !prefix.empty()) || (a.qualified_name != "xmlns" && !is_name(prefix));
        if (bad) {
            fail(pos_, "the namespace declaration " + std::string(a.qualified_name.substr(0, 40)) + " is not allowed");
            return false;
        }
        binding b{prefix, uri, nullptr};
        if (a.decoded) {
            // A decoded value lies in attribute_text_, which the next start tag clears, while the
            // binding lasts as long as the element. The string is on the heap so that the view
            // stays good when bindings_ grows and moves its entries.
            b.owned = std::make_unique<std::string>(uri);
            b.uri = *b.owned;
        }
        bindings_.push_back(std::move(b));
    }
    return true;
}

bool xml_scanner::resolve(std::string_view qualified_name, bool is_element, std::string_view& local,
                          std::string_view& uri)
{
    // Gives false with the fault recorded when the name has a bad form or an undeclared prefix.
    // Otherwise uri is a view that lasts as long as the binding it came from.
    const size_t colon = qualified_name.find(':');
    if (colon == std::string_view::npos) {
        local = qualified_name;
        uri = {};
        if (is_element)
            for (auto b = bindings_.rbegin(); b != bindings_.rend(); ++b)
                if (b->prefix.empty()) {
                    // The search runs from the newest binding back, so the innermost declaration
                    // wins. An inner xmlns="" is found first and gives an empty URI, which ends
                    // the outer default. Attributes without a prefix skip this, as the default
                    // namespace does not apply to them.
                    uri = b->uri;
                    break;
                }
        return true;
    }
    const std::string_view prefix = qualified_name.substr(0, colon);
    local = qualified_name.substr(colon + 1);
    // The part after the colon must be a name by itself: read_name accepts "a:1b", but "1b" is
    // refused here.
    if (prefix.empty() || local.find(':') != std::string_view::npos || !is_name(local)) {
        fail(pos_, "the name " + std::string(qualified_name.substr(0, 40)) + " has more than a prefix and a name");
        return false;
    }
    if (prefix == "xml") {
        uri = xml_namespace;
        return true;
    }
    for (auto b = bindings_.rbegin(); b != bindings_.rend(); ++b)
        if (b->prefix == prefix) {
            uri = b->uri;
            return true;
        }
    fail(pos_, "the namespace prefix " + std::string(prefix.substr(0, 40)) + " is not declared");
    return false;
}

// No two attributes of a tag have the same name, nor the same local name in
// the same namespace.
bool xml_scanner::check_unique_attributes()
{
    const size_t n = attributes_.size();
    // With two different prefixes bound to one URI, a:x and b:x are the same attribute, so URI and
    // local name are compared as well as the written names.
    const auto same = [](const attribute_entry& a, const attribute_entry& b) {
        if (a.qualified_name == b.qualified_name)
            return true;
        if (a.uri.empty() || b.uri.empty() || a.uri != b.uri)
            return false;
        return a.qualified_name.substr(a.qualified_name.find(':') + 1) ==
               b.qualified_name.substr(b.qualified_name.find(':') + 1);
    };
    const auto refuse = [this](const attribute_entry& a) {
        fail(pos_, "the attribute " + std::string(a.qualified_name.substr(0, 40)) + " is given twice");
        return false;
    };
    // Up to 16 attributes take at most 120 comparisons and no allocation.
    if (n <= 16) {
        for (size_t i = 1; i < n; ++i)
            for (size_t j = 0; j < i; ++j)
                if (same(attributes_[i], attributes_[j]))
                    return refuse(attributes_[i]);
        return true;
    }
    // Many attributes: by sorting, not pair by pair. Namespace
    // declarations compare by their whole name.
    std::vector<std::pair<std::string_view, std::string_view>> keys;  // (namespace, name)
    keys.reserve(n);
    for (const attribute_entry& a : attributes_) {
        // Names without a namespace and declarations go under an empty namespace with their full
        // name. That cannot clash with a prefixed attribute, whose URI is not empty once it is
        // resolved.
        const bool plain = a.uri.empty() || a.uri == xmlns_namespace;
        keys.emplace_back(plain ? std::string_view() : a.uri,
                          plain ? a.qualified_name : a.qualified_name.substr(a.qualified_name.find(':') + 1));
    }
    std::sort(keys.begin(), keys.end());
    for (size_t i = 1; i < n; ++i)
        if (keys[i] == keys[i - 1]) {
            fail(pos_, "the attribute " + std::string(keys[i].second.substr(0, 40)) + " is given twice");
            return false;
        }
    return true;
}

xml_scanner::token xml_scanner::read_start_tag()
{
    ++pos_;  // '<'
    std::string_view qualified_name;
    if (!read_name(qualified_name))
        return pos_ >= limit_ ? fail_at_limit("the document ends in a tag") : fail(pos_, "'<' not followed by a name");
    attributes_.clear();
    attribute_text_.clear();
    bool empty = false;
    for (;;) {
        // Space is required before an attribute but not before '>' or '/', so a="1"b="2" is
        // refused while a="1"> is fine.
        const bool spaced = skip_space();
        if (pos_ >= limit_)
            return fail_at_limit("the document ends in the tag <" + std::string(qualified_name.substr(0, 40)) + ">");
        if (*pos_ == '>') {
            ++pos_;
            break;
        }
        if (*pos_ == '/') {
            if (pos_ + 1 < limit_ && pos_[1] == '>') {
                pos_ += 2;
                empty = true;
                break;
            }
            return pos_ + 1 >= limit_ ? fail_at_limit("the document ends in a tag") : fail(pos_, "'/' not followed by '>'");
        }
        attribute_entry a{};
        if (!spaced || !read_name(a.qualified_name))
            return fail(pos_, "a tag goes on with something that is not an attribute name");
        skip_space();
        if (pos_ >= limit_ || *pos_ != '=')
            return pos_ >= limit_ ? fail_at_limit("the document ends in a tag") : fail(pos_, "an attribute without '='");
        ++pos_;
        skip_space();
        if (pos_ >= limit_ || (*pos_ != '"' && *pos_ != '\''))
            return pos_ >= limit_ ? fail_at_limit("the document ends in a tag")
                                  : fail(pos_, "an attribute value without quotes");
        if (!read_attribute_value(a))
            return token_;
        attributes_.push_back(a);
    }
    // Views are made once the last value has been read, when attribute_text_ no longer grows.
    for (attribute_entry& a : attributes_)
        a.value = a.decoded ? std::string_view(attribute_text_).substr(a.decoded_at, a.decoded_size) : a.raw;
    // Taken before this tag's own declarations are added, so closing the element removes exactly
    // those.
    const size_t bindings_before = bindings_.size();
    if (!bind_namespaces())
        return token_;
    std::string_view local, uri;
    if (!resolve(qualified_name, true, local, uri))
        return token_;
    for (attribute_entry& a : attributes_) {
        // Declarations already have their uri from bind_namespaces; resolving them would fail, as
        // xmlns is no bound prefix.
        if (a.uri == xmlns_namespace)
            continue;
        std::string_view attribute_local;
        if (!resolve(a.qualified_name, false, attribute_local, a.uri))
            return token_;
    }
    if (!check_unique_attributes())
        return token_;
    open_.push_back({qualified_name, bindings_before});
    name_ = local;
    namespace_uri_ = uri;
    root_seen_ = true;
    // For <a/> the end element comes with the next call of read_next, so callers see the same pair
    // of tokens as for <a></a>.
    pending_end_ = empty;
    return token_ = token::start_element;
}

xml_scanner::token xml_scanner::read_end_tag()
{
    pos_ += 2;  // "</"
    // Remembered because a mismatch is noticed after '>', which may be on a later line than the
    // name.
    const char* at = pos_;
    std::string_view qualified_name;
    if (!read_name(qualified_name))
        return pos_ >= limit_ ? fail_at_limit("the document ends in an end tag") : fail(pos_, "\"</\" without a name");
    skip_space();
    if (pos_ >= limit_)
        return fail_at_limit("the document ends in an end tag");
    if (*pos_ != '>')
        return fail(pos_, "an end tag that does not end with '>'");
    ++pos_;
    if (open_.empty())
        return fail(at, "the end tag </" + std::string(qualified_name.substr(0, 40)) + "> closes nothing");
    // Compares the names as written, so the same prefix is needed and not merely the same
    // namespace.
    if (qualified_name != open_.back().qualified_name)
        return fail(at, "the end tag </" + std::string(qualified_name.substr(0, 40)) + "> does not match <" +
                            std::string(open_.back().qualified_name.substr(0, 40)) + ">");
    std::string_view local, uri;
    // Cannot fail, as the same name was resolved at the start tag and the bindings of inner
    // elements are gone by now.
    resolve(qualified_name, true, local, uri);  // checked at the start tag
    name_ = local;
    namespace_uri_ = uri;
    // The element is removed by the next read_next, so the bindings that namespace_uri_ may point
    // into live on while the caller handles this token.
    close_pending_ = true;
    return token_ = token::end_element;
}

bool xml_scanner::cdata_end_at(const char* p) const
{
    // False when fewer than three bytes remain; otherwise the three are compared without moving.
    return limit_ - p >= 3 && p[0] == ']' && p[1] == ']' && p[2] == '>';
}

xml_scanner::token xml_scanner::read_text()
{
    // The first loop looks for text that can be handed out as a view. It passes over single ']'
    // characters, and the buffer is used when a '&' or '\r' turns up.
    const char* p = pos_;
    for (;;) {
        while (p < limit_ && !is(*p, text_special))
            ++p;
        if (p < limit_ && *p == ']') {
            if (cdata_end_at(p))
                return fail(p, "\"]]>\" in text");
            ++p;
            continue;
        }
        break;
    }
    if (p >= limit_ || *p == '<') {
        // Text that stops at limit_ is still given out; the next call then reports the bad byte or
        // the unclosed element.
        text_ = std::string_view(pos_, size_t(p - pos_));
        pos_ = p;
        return token_ = token::text;
    }
    // References or carriage returns: the text is built.
    text_buffer_.assign(pos_, p);
    // The size is checked between steps, so a single long run can go past the bound. A piece may
    // end anywhere in the text, and the next call goes on from pos_.
    while (p < limit_ && *p != '<' && text_buffer_.size() < text_piece_max) {
        if (*p == '&') {
            if (!read_reference(p, text_buffer_))
                return token_;
            continue;
        }
        if (*p == '\r') {
            text_buffer_ += '\n';
            if (++p < limit_ && *p == '\n')
                ++p;
            continue;
        }
        if (cdata_end_at(p))
            return fail(p, "\"]]>\" in text");
        // The special character here is a ']' that does not start "]]>", or no special one at all,
        // so it joins the run. Stepping over it first makes sure that the loop advances.
        const char* run = p++;
        while (p < limit_ && !is(*p, text_special))
            ++p;
        text_buffer_.append(run, p);
    }
    text_ = text_buffer_;
    pos_ = p;
    return token_ = token::text;
}

// Inside a CDATA section: its text up to "]]>", a line end at a time.
xml_scanner::token xml_scanner::read_cdata()
{
    const char* p = pos_;
    while (p < limit_ && *p != '\r' && !cdata_end_at(p))
        ++p;
    if (p >= limit_)
        return fail_at_limit("the document ends in a CDATA section");
    // A carriage return becomes a piece of its own, which lets the other pieces stay views into
    // the document. "a\r\nb" comes out as "a", "\n" and "b".
    if (p == pos_ && *p == '\r') {
        text_ = "\n";
        pos_ = p + (p + 1 < limit_ && p[1] == '\n' ? 2 : 1);
        return token_ = token::text;
    }
    // Can be empty, for "<![CDATA[]]>" or when a carriage return line end stands right before
    // "]]>", so callers may get a text token without characters.
    text_ = std::string_view(pos_, size_t(p - pos_));
    if (*p == '\r') {
        // Stays at the carriage return with in_cdata_ still set, so the next call comes straight
        // back here.
        pos_ = p;
    } else {
        pos_ = p + 3;
        in_cdata_ = false;
    }
    return token_ = token::text;
}

bool xml_scanner::skip_comment()
{
    // Starts behind the opening dashes so that they cannot count as part of the end: "<!-->" is
    // still open.
    const char* p = pos_ + 4;  // "<!--"
    for (;;) {
        p = static_cast<const char*>(std::memchr(p, '-', size_t(limit_ - p)));
        if (!p || limit_ - p < 2) {
            fail_at_limit("the document ends in a comment");
            return false;
        }
        if (p[1] == '-') {
            if (limit_ - p < 3) {
                fail_at_limit("the document ends in a comment");
                return false;
            }
            // XML allows "--" in a comment as part of its end alone, so "--->" is refused too.
            if (p[2] != '>') {
                fail(p, "\"--\" inside a comment");
                return false;
            }
            pos_ = p + 3;
            return true;
        }
        ++p;
    }
}

bool xml_scanner::skip_processing_instruction()
{
    pos_ += 2;  // "<?"
    const char* at = pos_;
    std::string_view target;
    if (!read_name(target)) {
        pos_ >= limit_ ? fail_at_limit("the document ends in a processing instruction")
                       : fail(pos_, "\"<?\" without a name");
        return false;
    }
    // The whole target is compared, in any case, so "XML" is refused while "xml-stylesheet" is
    // allowed.
    if (equal_ignoring_case(target, "xml")) {
        fail(at, "an XML declaration not at the start of the document");
        return false;
    }
    if (target.find(':') != std::string_view::npos) {
        fail(at, "a processing instruction's name with ':'");
        return false;
    }
    const bool spaced = skip_space();
    for (const char* p = pos_; p + 1 < limit_; ++p) {
        p = static_cast<const char*>(std::memchr(p, '?', size_t(limit_ - p)));
        if (!p)
            break;
        if (p + 1 < limit_ && p[1] == '>') {
            if (p != pos_ && !spaced) {
                fail(pos_, "a processing instruction's name not followed by a space");
                return false;
            }
            pos_ = p + 2;
            return true;
        }
    }
    if (!spaced && pos_ < limit_ && *pos_ != '?') {
        fail(pos_, "a processing instruction's name not followed by a space");
        return false;
    }
    fail_at_limit("the document ends in a processing instruction");
    return false;
}

xml_scanner::token xml_scanner::read_next()
{
    if (at_end())
        return token_;
    // Must come before anything else is read, since the next tag would otherwise be matched
    // against, or resolved within, an element that has ended. Element and bindings go together.
    if (close_pending_) {
        close_pending_ = false;
        const size_t keep = open_.back().bindings_before;
        open_.pop_back();
        bindings_.resize(keep);
    }
    // No bytes are read: name_ and namespace_uri_ still hold what the start tag set.
    if (pending_end_) {
        pending_end_ = false;
        close_pending_ = true;
        return token_ = token::end_element;
    }
    if (!started_) {
        started_ = true;
        if (!read_prolog_start())
            return token_;
    }
    if (in_cdata_)
        return read_cdata();
    const auto looking_at = [this](std::string_view s) {
        return size_t(limit_ - pos_) >= s.size() && std::string_view(pos_, s.size()) == s;
    };
    for (;;) {
        if (pos_ >= limit_) {
            // The message stays empty because fail_at_limit describes the bad byte in this case.
            if (limit_ != end_)
                return fail_at_limit("");
            if (!open_.empty())
                return fail(pos_, "the document ends inside <" + std::string(open_.back().qualified_name.substr(0, 40)) + ">");
            if (!root_seen_)
                return fail(pos_, "the document has no root element");
            return token_ = token::end_of_document;
        }
        if (*pos_ != '<') {
            if (!open_.empty())
                return read_text();
            // Outside the root element white space gives no token, and anything else that is not
            // markup is a fault.
            skip_space();
            if (pos_ < limit_ && *pos_ != '<')
                return fail(pos_, root_seen_ ? "text after the root element" : "text before the root element");
            continue;
        }
        if (pos_ + 1 >= limit_)
            return fail_at_limit("the document ends in a tag");
        switch (pos_[1]) {
        case '/':
            return read_end_tag();
        case '?':
            if (!skip_processing_instruction())
                return token_;
            continue;
        case '!':
            if (looking_at("<!--")) {
                if (!skip_comment())
                    return token_;
                continue;
            }
            if (looking_at("<![CDATA[")) {
                if (open_.empty())
                    return fail(pos_, "a CDATA section outside the root element");
                pos_ += 9;
                in_cdata_ = true;
                return read_cdata();
            }
            if (looking_at("<!DOCTYPE")) {
                if (open_.empty())
                    return token_ = token::unsupported;  // the general reader's work
                return fail(pos_, "a document type inside an element");
            }
            // "<![CDATA[" and "<!DOCTYPE" are both nine characters long, so with fewer left the
            // markup may simply have been cut off.
            return size_t(limit_ - pos_) < 9 ? fail_at_limit("the document ends in markup")
                                              : fail(pos_, "\"<!\" that starts no comment or CDATA section");
        default:
            if (open_.empty() && root_seen_)
                return fail(pos_, "a second root element");
            return read_start_tag();
        }
    }
}

// Matches the name as written, prefix included, and passes over namespace declarations. An
// attribute with an empty value also gives an empty view. The views hold until the next start tag
// is read, so they are still there at the end of an element without children.
std::string_view xml_scanner::attribute(std::string_view qualified_name) const
{
    for (const attribute_entry& a : attributes_)
        if (a.qualified_name == qualified_name && a.uri != xmlns_namespace)
            return a.value;
    return {};
}

}  // namespace quill
