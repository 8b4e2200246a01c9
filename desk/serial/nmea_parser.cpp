/*
 * Turns one received line at a time into monitor messages or a trail point. A "$" line goes to
 * process_sentence, which tests the checksum before anything else and then branches on the
 * sentence type; of the types it knows, GPGGA alone has a field read. A "*" line goes to
 * add_handheld_point, which does its own comma scan and skips the checksum. Fields are found by
 * comma position and read by read_number, which ends at the next comma, so no field is ever cut
 * out or copied.
 */
#include "desk/serial/nmea_parser.h"

#include <algorithm>
#include <climits>

#include "common/text_format.h"
#include "desk/serial/breadcrumb_sink.h"

namespace quill {

namespace {

// Past the end of the line reads as the terminating 0 of a C text.
int char_at(std::string_view line, size_t i)
{
    return i < line.size() ? int(static_cast<unsigned char>(line[i])) : 0;
}

int hex_digit_value(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    // 'A' is 65, so it gives 10. A character that is no hex digit gives a value outside 0..15,
    // possibly negative; check_nmea_checksum masks the result.
    return c - 55;
}

// The decimal number at the start of line[from..]: leading white space
// skipped, an optional sign, digits up to the first other character.
long read_number(std::string_view line, size_t from)
{
    size_t i = from;
    while (i < line.size() && (line[i] == ' ' || (line[i] >= '\t' && line[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        const int digit = line[i] - '0';
        // Tested before multiplying, because signed overflow is undefined. Too many digits give
        // LONG_MAX, whose negation still fits a long.
        if (value > (LONG_MAX - digit) / 10) {
            value = LONG_MAX;
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

int32_t to_micro_degrees(long value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}

bool has_type(std::string_view line, std::string_view type)
{
    // substr throws on an empty line, so the length test in process_sentence must come before this
    // call.
    return line.substr(1).starts_with(type);
}

}  // namespace

nmea_checksum check_nmea_checksum(std::string_view line)
{
    size_t star = 0;
    // The last "*" wins. Example: "$AB*03" has it at 3, computes 0x41 ^ 0x42 = 3 and reads 0 * 16
    // + 3 = 3, so the sums match.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '*')
            star = i;
    nmea_checksum sum;
    int computed = char_at(line, 1);
    for (size_t i = 2; i < star; ++i)
        computed ^= char_at(line, i);
    sum.computed = computed & 0xFF;
    const int first = hex_digit_value(char_at(line, star + 1));
    const int second = hex_digit_value(char_at(line, star + 2));
    sum.received = (first * 16 + second) & 0xFF;
    return sum;
}

void process_sentence(std::string_view line, nmea_output& out)
{
    size_t commas[nmea_max_commas];
    int comma_count = 0;
    for (size_t i = 0; i < line.size() && comma_count < nmea_max_commas; ++i)
        if (line[i] == ',')
            commas[comma_count++] = i;

    const std::string sentence(line);
    const nmea_checksum sum = check_nmea_checksum(line);
    if (!sum.matches()) {
        const std::string text = format_text("Checksum error : %d - %d", sum.received, sum.computed);
        out.show_parser_status(text);
        out.log_item(sentence);
        out.log_item(text);
        return;
    }
    out.log_item(sentence);
    if (line.size() < 5)
        return;

    if (has_type(line, "GPRMC")) {
        out.show_parser_status("Recognize: GPRMC");
        out.log_item("Recognize: GPRMC");
    } else if (has_type(line, "GPGGA")) {
        out.show_parser_status("Recognize: GPGGA");
        parse_gga(line, commas, comma_count, out);
    } else if (has_type(line, "GPGSV")) {
        out.show_parser_status("Recognize: GPGSV");
        out.log_item("Recognize: GPGSV");
    } else if (has_type(line, "PRWIZCH")) {
        // Only recognised. The sentence carries no position, so it adds
        // nothing to the trail: a point made of the sentence's length and
        // checksum would be a false position near 0,0.
        out.show_parser_status("Recognize: PRWIZCH");
        out.log_item("Recognize: PRWIZCH");
    }
}

bool parse_gga(std::string_view line, const size_t* commas, int comma_count, nmea_output& out)
{
    // Exactly 14 commas are required, which also guarantees that commas[5] is filled. That sixth
    // comma stands before the fix quality: "$GPGGA,123519,4807.038,N,01131.000,E,1,..." gives "Fix
    // 1", and an empty field reads as 0.
    if (comma_count != 14) {
        out.show_parser_status(format_text("$GPGGA parse error: %d", comma_count));
        return false;
    }
    // A field too long for an int reads as the nearest int, not a wrapped one.
    const long fix = std::clamp<long>(read_number(line, commas[5] + 1), INT_MIN, INT_MAX);
    const std::string text = format_text("Fix %d", int(fix));
    out.show_parser_status(text);
    out.log_item(text);
    return true;
}

bool add_handheld_point(std::string_view line, breadcrumb_sink& trail)
{
    size_t commas[handheld_max_commas];
    int comma_count = 0;
    for (size_t i = 0; i < line.size() && comma_count < handheld_max_commas; ++i)
        if (line[i] == ',')
            commas[comma_count++] = i;
    // The scan stops at 10 commas, so a longer line still fails this test and cannot overrun the
    // array.
    if (comma_count != 4)
        return false;

    // The first field is not used.
    const long time_of_day = read_number(line, commas[1] + 1);
    const long latitude = read_number(line, commas[2] + 1);
    const long longitude = read_number(line, commas[3] + 1);

    // Padding restores lost leading zeros and guarantees the six characters cut below: 93015
    // becomes "093015", that is 09:30:15.
    const std::string hhmmss = format_text("%06ld", time_of_day);
    std::tm when{};
    // No date is read from the line, so each point is dated 7 July 1997. mktime takes the time as
    // local, and -1 in tm_isdst lets it work out daylight saving.
    when.tm_year = 1997 - 1900;
    when.tm_mon = 6;  // July
    when.tm_mday = 7;
    when.tm_hour = int(read_number(hhmmss.substr(0, 2), 0));
    when.tm_min = int(read_number(hhmmss.substr(2, 2), 0));
    when.tm_sec = int(read_number(hhmmss.substr(4, 2), 0));
    when.tm_isdst = -1;
    const std::time_t time = std::mktime(&when);
    // mktime answers -1 for a time it cannot represent; no point is added then.
    if (time == std::time_t(-1))
        return false;
    trail.add_breadcrumb(time, to_micro_degrees(latitude), to_micro_degrees(longitude));
    return true;
}

}  // namespace quill
