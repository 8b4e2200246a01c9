/*
 * Turns text files into bounded lines and 32-bit numbers. Files are opened in binary mode, so
 * read_text_line meets the "\r" of a line end and drops it itself; fixed_field cuts columns out of
 * a line and hands them to parse_decimal.
 */
#include "desk/exchange/exchange_text.h"

#include <cctype>

#include "platform/file_access.h"

namespace quill {

text_file open_for_reading(const std::string& path)
{
    text_file file(std::fopen(path.c_str(), "rb"));
    if (file && !is_plain_stream(file.get()))
        file.reset();
    return file;
}

bool read_text_line(std::FILE* file, size_t max_chars, std::string& line)
{
    line.clear();
    bool any = false;
    size_t seen = 0;
    int ch;
    while ((ch = std::getc(file)) != EOF) {
        any = true;
        if (ch == '\n')
            break;
        if (line.size() <= max_chars)  // one more, for a "\r" at the limit
            line.push_back(char(ch));
        ++seen;
    }
    if (!any)
        return false;
    // seen counts skipped characters too, so only a "\r" that ends the line is dropped: with
    // max_chars 3, "abc\r" gives 4 and 4, but "abc\rx" gives 5 against 4.
    if (!line.empty() && line.back() == '\r' && seen == line.size())
        line.pop_back();
    if (line.size() > max_chars)
        line.resize(max_chars);
    return true;
}

bool parse_decimal(std::string_view text, int32_t& value, size_t* used)
{
    size_t i = 0;
    while (i < text.size() && std::isspace((unsigned char)text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const size_t digits_from = i;
    int64_t v = 0;
    while (i < text.size() && std::isdigit((unsigned char)text[i])) {
        v = v * 10 + (text[i++] - '0');
        // Stops long before v can overflow, yet lets 2147483648 through, which fits only with a
        // minus sign; the later test refuses it as positive.
        if (v > int64_t(INT32_MAX) + 1)
            return false;
    }
    if (i == digits_from)
        return false;
    if (negative)
        v = -v;
    if (v > INT32_MAX)
        return false;
    value = int32_t(v);
    if (used)
        *used = i;
    return true;
}

int32_t fixed_field(std::string_view line, size_t first, size_t last)
{
    if (first < 1 || first > line.size())
        return 0;
    int32_t value = 0;
    // substr shortens a field that runs past the line's end.
    return parse_decimal(line.substr(first - 1, last - first + 1), value) ? value : 0;
}

}  // namespace quill
