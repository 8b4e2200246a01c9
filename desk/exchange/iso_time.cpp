/*
 * Turns date and time text into seconds since 1970 and back, by integer arithmetic alone, with no
 * time zone or locale of the system involved. Parsing checks each field at its fixed place, then
 * the optional fraction and zone, and comes to the day count only with a valid date. Formatting
 * splits the seconds into whole days and a rest and undoes the same day count. Nothing is kept
 * between calls but two range limits, computed once.
 */
#include "desk/exchange/iso_time.h"

#include <charconv>
#include <cstdio>

namespace quill {

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back, by 400-year eras.
int64_t days_from_civil(int64_t y, int m, int d)
{
    // Years are counted from March, so that a leap day comes last and shifts no month. 1970-01-01
    // becomes day 306 of year 1969: era 4, yoe 369, doe 135080, and 584388 + 135080 - 719468 gives
    // 0.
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
    // The divisions take out the leap days within doe; the last one keeps day 146096, the end of
    // an era, in year 399 instead of 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

int days_in_month(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Exactly count digits at text[at ..], as a number.
bool digits(std::string_view text, size_t at, size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    const char* first = text.data() + at;
    const char* last = first + count;
    for (const char* p = first; p < last; ++p)
        if (*p < '0' || *p > '9')
            return false;  // from_chars would take a sign
    std::from_chars(first, last, value);
    return true;
}

bool separator(std::string_view text, size_t at, char c)
{
    return at < text.size() && text[at] == c;
}

}  // namespace

bool parse_iso_time(std::string_view text, int64_t& seconds)
{
    // YYYY-MM-DDThh:mm:ss
    int year, month, day, hour, minute, second;
    if (!digits(text, 0, 4, year) || !separator(text, 4, '-') || !digits(text, 5, 2, month) ||
        !separator(text, 7, '-') || !digits(text, 8, 2, day) ||
        !(separator(text, 10, 'T') || separator(text, 10, 't') || separator(text, 10, ' ')) ||
        !digits(text, 11, 2, hour) || !separator(text, 13, ':') || !digits(text, 14, 2, minute) ||
        !separator(text, 16, ':') || !digits(text, 17, 2, second))
        return false;
    // The month is tested before days_in_month uses it as an index. Second 60 is taken and counts
    // as the start of the next minute.
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || minute > 59 || second > 60)
        return false;
    if (hour > 24 || (hour == 24 && (minute != 0 || second != 0)))
        return false;  // 24:00:00 is the end of the day, nothing later
    size_t at = 19;
    if (separator(text, at, '.')) {
        const size_t first = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == first)
            return false;
    }
    int64_t offset = 0;
    if (separator(text, at, 'Z') || separator(text, at, 'z')) {
        ++at;
    } else if (separator(text, at, '+') || separator(text, at, '-')) {
        int oh, om;
        if (!digits(text, at + 1, 2, oh) || !separator(text, at + 3, ':') || !digits(text, at + 4, 2, om) ||
            oh > 14 || om > 59)
            return false;
        // A plus sign means local time is ahead of UTC, so the offset is subtracted below:
        // 09:00:00+02:00 gives 07:00:00Z.
        offset = (oh * 3600 + om * 60) * (text[at] == '-' ? -1 : 1);
        at += 6;
    }
    if (at != text.size())
        return false;
    seconds = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
    return true;
}

std::string format_iso_time(int64_t seconds)
{
    int64_t days = seconds / 86400, rest = seconds % 86400;
    // Division truncates towards zero, so times before 1970 are moved to the day below: -1 becomes
    // day -1 with rest 86399, 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int64_t year;
    int month, day;
    civil_from_days(days, year, month, day);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02dZ", (long long)year, month, day,
                  int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
    return text;
}

bool iso_time_in_range(int64_t seconds)
{
    static const int64_t first = days_from_civil(0, 1, 1) * 86400;
    static const int64_t last = days_from_civil(10000, 1, 1) * 86400 - 1;
    return seconds >= first && seconds <= last;
}

}  // namespace quill
