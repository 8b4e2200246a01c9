/*
 * Reads and writes breadcrumb trails as text, one crumb per line with date, time, latitude and
 * longitude. On reading, line_source cuts the stream into bounded lines, parse_trail_line turns
 * each into a crumb, and read_trail appends it to the list, stopping at the first line that fails.
 * On saving, save_trail_file opens a replacing_file, has write_trail format the crumbs into it,
 * and commits once they are all written. The two directions share one line layout, so a change to
 * format_trail_line must stay readable by parse_trail_line.
 */
#include "desk/routes/trail_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "common/text_format.h"
#include "platform/file_access.h"
#include "platform/replacing_file.h"

namespace quill {

namespace {

const char parse_error_text[] = "Breadcrumb trail file invalid: unable to parse.\r\n";
const char memory_error_text[] = "No memory for breadcrumb.\r\n";

// Hands out the file's lines, each cut to its first trail_line_max
// characters. A line ends at "\n" or "\r\n"; the line end is not counted in
// the limits. Nothing is handed out past a line longer than
// trail_line_longest, trail_file_longest bytes or a failed read.
class line_source {
public:
    enum class found { line, end_of_file, too_long, too_big, read_failed };

    explicit line_source(std::FILE* file) : file_(file) {}

    // Fills line, which needs room for trail_line_max characters and gets no terminating zero. A
    // last line without a line end still counts as a line, and an empty line comes back as a line
    // of length 0.
    found next(char* line, size_t& length)
    {
        length = 0;
        size_t characters = 0;
        for (;;) {
            const int c = peek(0);
            if (c == EOF) {
                // A line cut short by a failed read is no line.
                if (read_error_ != 0)
                    return found::read_failed;
                return characters == 0 ? found::end_of_file : found::line;
            }
            // Tested after the end of the file, so a file of exactly trail_file_longest bytes is
            // still read to its end.
            if (taken_ >= trail_file_longest)
                return found::too_big;
            if (c == '\n') {
                take(1);
                return found::line;
            }
            // A '\r' that is not followed by '\n' falls through and counts as an ordinary
            // character of the line.
            if (c == '\r' && peek(1) == '\n') {
                take(2);
                return found::line;
            }
            // Tested after the line ends, so a line of exactly trail_line_longest characters still
            // passes.
            if (characters == trail_line_longest)
                return found::too_long;
            // Up to the longest line, what follows the first trail_line_max
            // characters is skipped.
            if (length < trail_line_max)
                line[length++] = char(c);
            ++characters;
            take(1);
        }
    }

    // The system's error number of the failed read.
    int read_error() const { return read_error_; }

private:
    void take(size_t n)
    {
        pos_ += n;
        taken_ += n;
    }

    // Looks at an unread byte without taking it. When too few are buffered, the unread ones move
    // to the front and the rest of the buffer is refilled, so pos_ may change here. Bytes that
    // arrived before a failed read are still handed out before EOF is returned.
    int peek(size_t ahead)
    {
        if (end_ - pos_ <= ahead) {
            std::memmove(buffer_, buffer_ + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
            if (!at_end_) {
                // Cleared first so that an older error is not reported as the reason for this
                // read; EIO stands in when the read fails but leaves errno at 0.
                errno = 0;
                const size_t got = std::fread(buffer_ + end_, 1, sizeof buffer_ - end_, file_);
                const int error = errno;
                end_ += got;
                // fread answers short at the end of the file and on an error
                // alike; only the stream's error flag tells them apart.
                if (std::ferror(file_)) {
                    at_end_ = true;
                    read_error_ = error != 0 ? error : EIO;
                } else if (got == 0) {
                    at_end_ = true;
                }
            }
            if (end_ <= ahead)
                return EOF;
        }
        // Without the cast, a byte 0xFF would equal EOF where char is signed and end the file
        // early.
        return (unsigned char)buffer_[pos_ + ahead];
    }

    std::FILE* file_;
    char buffer_[4096] = {};
    // The unread bytes are buffer_[pos_] up to but not including buffer_[end_].
    size_t pos_ = 0;
    size_t end_ = 0;
    // Bytes taken so far, line ends included, but not those merely read ahead.
    uint64_t taken_ = 0;
    bool at_end_ = false;
    int read_error_ = 0;
};

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// A decimal field as a scanf conversion takes it: leading white space, an
// optional sign, at least one digit. A value beyond 32 bits does not convert.
bool take_number(const char*& p, const char* end, int32_t& value)
{
    while (p < end && is_blank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end || *p < '0' || *p > '9')
        return false;
    int64_t magnitude = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        magnitude = magnitude * 10 + (*p - '0');
        // The extra 1 lets 2147483648 through so that -2147483648 converts; the check below
        // refuses it without the minus sign. Testing at each digit also keeps a long run of digits
        // from overflowing magnitude.
        if (magnitude > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
        ++p;
    }
    const int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(signed_value);
    return true;
}

bool take_char(const char*& p, const char* end, char c)
{
    if (p == end || *p != c)
        return false;
    ++p;
    return true;
}

// Two-digit years count from 1900, so 97 gives 1997 and 5 gives 1905. What is still below 1900
// becomes 1997, as 1850 does, and so does -5 by way of 1895.
int fixed_year(int year)
{
    if (year < 100)
        year += 1900;
    if (year < 1900)
        year = 1997;
    return year;
}

}  // namespace

// Fields are month, day, year, hour, minute, second, latitude, longitude and a ninth number that
// must be there. White space may precede a number but not a separator: "1/ 2" is taken, "1 /2" is
// not. crumb is left untouched on failure.
bool parse_trail_line(std::string_view line, breadcrumb& crumb, int64_t not_before)
{
    const char* p = line.data();
    const char* end = p + line.size();
    int32_t f[9];
    // separators[i] stands before field i, so entry 0 is never used.
    static const char separators[9] = {0, '/', '/', ',', ':', ':', ',', ',', ','};
    for (int i = 0; i < 9; ++i) {
        if (i > 0 && !take_char(p, end, separators[i]))
            return false;
        if (!take_number(p, end, f[i]))
            return false;
    }
    // Anything after the ninth number is ignored, and so is the number.
    int64_t time = 0;
    if (!local_time_to_seconds(fixed_year(f[2]), f[0], f[1], f[3], f[4], f[5], time, not_before))
        return false;
    crumb.time = time;
    crumb.lat = f[6];
    crumb.lon = f[7];
    return true;
}

// Appends to whatever trail already holds. On failure the crumbs read before the bad line stay in
// the list, and the message is added to error_text rather than replacing it.
bool read_trail(std::FILE* file, const std::string& name, trail_list& trail, std::string& error_text)
{
    line_source lines(file);
    breadcrumb* last = trail.last();
    char line[trail_line_max];
    size_t length = 0;
    for (long number = 1;; ++number) {
        switch (lines.next(line, length)) {
        case line_source::found::line:
            break;
        case line_source::found::end_of_file:
            return true;
        case line_source::found::too_long:
            error_text += format_text("Breadcrumb trail file %s invalid: line %ld is longer than %zu characters.\r\n",
                                      name.c_str(), number, trail_line_longest);
            return false;
        case line_source::found::too_big:
            error_text += format_text("Breadcrumb trail file %s is larger than %llu MB; reading stopped there.\r\n",
                                      name.c_str(), (unsigned long long)(trail_file_longest >> 20));
            return false;
        case line_source::found::read_failed:
            error_text += format_text("Unable to read the breadcrumb trail file %s: %s.\r\n", name.c_str(),
                                      std::strerror(lines.read_error()));
            return false;
        }
        breadcrumb parsed;
        // The time of the crumb before this one goes along as not_before, including one that was
        // in the trail before this read; an empty trail sets no limit.
        if (!parse_trail_line(std::string_view(line, length), parsed,
                              last ? last->time : std::numeric_limits<int64_t>::min())) {
            error_text += parse_error_text;
            return false;
        }
        // The nothrow form returns null when memory runs out, so that case becomes a message
        // instead of an exception.
        std::unique_ptr<breadcrumb> crumb(new (std::nothrow) breadcrumb(parsed.time, parsed.lat, parsed.lon));
        if (!crumb) {
            error_text += memory_error_text;
            return false;
        }
        last = append_breadcrumb(trail, std::move(crumb), last);
    }
}

bool format_trail_line(const breadcrumb& crumb, std::string& line)
{
    std::tm t{};
    if (!local_time_fields(crumb.time, t))
        return false;
    char date[64];
    if (std::strftime(date, sizeof date, "%m/%d/%Y,%H:%M:%S", &t) == 0)
        return false;
    // Numbers are padded to ten columns, so 42 is written after eight spaces, which take_number
    // skips on reading. The constant 0 fills the ninth field that the parser demands.
    line = format_text("%s,%10ld,%10ld,     0\r\n", date, long(crumb.lat), long(crumb.lon));
    return true;
}

// Stops at the first crumb that cannot be formatted or written, leaving the earlier lines in the
// writer, so the caller must not commit after false.
bool write_trail(binary_writer& file, const trail_list& trail)
{
    std::string line;
    for (const breadcrumb& crumb : trail) {
        if (!format_trail_line(crumb, line))
            return false;
        if (!file.write(line.data(), line.size()))
            return false;
    }
    return true;
}

bool save_trail_file(const std::string& path, const trail_list& trail, std::string& error_text)
{
    replacing_file file;
    // The order matters: commit is reached only when the file was opened and the whole trail was
    // written.
    if (!file.open(path) || !write_trail(file.writer(), trail) || !file.commit()) {
        // A crumb that cannot be formatted fails without any file operation failing, so there may
        // be no reason to give; the message then ends after the path.
        const std::string why = file.error().empty() ? std::string() : ": " + file.error();
        error_text += format_text("Unable to save the breadcrumb trail file %s%s.\r\n", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

}  // namespace quill
