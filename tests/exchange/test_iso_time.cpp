// ISO 8601 times as GPX files and gpsd give them.
#include <gtest/gtest.h>

#include "desk/exchange/iso_time.h"

namespace quill {
namespace {

// 20555 whole days of 86400 seconds since 1970, plus 32400 seconds for nine hours.
constexpr int64_t nine = 1775984400;  // 2026-04-12T09:00:00Z
constexpr int64_t day = 86400;

// Each row pairs a text with the verdict and the UTC seconds expected of parse_iso_time. An offset
// is taken away from the clock time, so 11:00 at +02:00 and 04:30 at -04:30 both give nine. Hour
// 24 is taken only as 24:00:00 and means the next midnight: nine - 32400 is the start of 12 April.
// Second 60 runs on in the same way, so the leap second of 2016 gives the first second of 2017.
TEST(iso_time, parses_what_iso_8601_allows_and_refuses_the_rest)
{
    const struct {
        const char* text;
        bool ok;
        // Not compared in rows where ok is false; the 0 there only fills the column.
        int64_t seconds;
    } rows[] = {
        {"1970-01-01T00:00:00Z", true, 0},
        {"2026-04-12T09:00:00Z", true, nine},
        {"2026-04-12t09:00:00z", true, nine},
        {"2026-04-12 09:00:00Z", true, nine},
        {"2026-04-12T09:00:00", true, nine},  // no zone: UTC
        // Fractions of a second are dropped.
        {"2026-04-12T09:00:00.987Z", true, nine},
        {"2026-04-12T09:00:00.000000001Z", true, nine},
        {"2026-04-12T09:00:00.Z", false, 0},
        {"2026-04-12T09:00:00,5Z", false, 0},
        // Offsets are applied.
        {"2026-04-12T11:00:00+02:00", true, nine},
        {"2026-04-12T04:30:00-04:30", true, nine},
        {"2026-04-12T09:00:00+00:00", true, nine},
        {"2026-04-13T00:00:00+15:00", false, 0},
        {"2026-04-12T09:00:00+02", false, 0},
        {"2026-04-12T09:00:00+0200", false, 0},
        {"2026-04-12T09:00:00+02:60", false, 0},
        // Leap days, and days a month does not have.
        {"2024-02-29T00:00:00Z", true, 1709164800},
        {"2000-02-29T00:00:00Z", true, 951782400},
        {"2040-02-29T12:00:00Z", true, 2214129600},  // beyond 2038
        {"2026-02-29T00:00:00Z", false, 0},
        {"1900-02-29T00:00:00Z", false, 0},
        {"2026-04-31T00:00:00Z", false, 0},
        {"2026-04-00T00:00:00Z", false, 0},
        {"2026-13-12T09:00:00Z", false, 0},
        // The end of a day and a leap second.
        {"2026-04-11T24:00:00Z", true, nine - 9 * 3600},
        {"2026-04-11T24:00:01Z", false, 0},
        {"2016-12-31T23:59:60Z", true, 1483228800},
        {"2026-04-12T09:60:00Z", false, 0},
        // The years four digits hold.
        {"0000-01-01T00:00:00Z", true, -62167219200},
        {"9999-12-31T23:59:59Z", true, 253402300799},
        {"1969-12-31T23:59:59Z", true, -1},
        {"10000-01-01T00:00:00Z", false, 0},
        {"-001-01-01T00:00:00Z", false, 0},
        // Not a date and time.
        {"2026-04-12", false, 0},
        {"2026-04-12T09:00", false, 0},
        {"2026-04-12T09:00:00 Z", false, 0},
        {"2026-04-12T09:00:00Zx", false, 0},
        {"2026-4-12T09:00:00Z", false, 0},
        {"2026-04-12T+9:00:00Z", false, 0},
        {"yesterday", false, 0},
        {"", false, 0},
    };
    for (const auto& r : rows) {
        // No accepted row expects 12345, so the value shows both that a parse wrote its result and
        // that a refusal left the caller's variable alone.
        int64_t t = 12345;
        EXPECT_EQ(parse_iso_time(r.text, t), r.ok) << r.text;
        EXPECT_EQ(t, r.ok ? r.seconds : 12345) << r.text;
    }
}

// The row for -1 needs days rounded down: division towards zero would put it on 1 January 1970
// instead of the day before. The last two rows are the first and last seconds that four-digit
// years can hold.
TEST(iso_time, formats_in_utc_what_it_parses_back)
{
    const struct {
        int64_t seconds;
        const char* text;
    } rows[] = {
        {0, "1970-01-01T00:00:00Z"},
        {-1, "1969-12-31T23:59:59Z"},
        {nine, "2026-04-12T09:00:00Z"},
        {1709164800 + day - 1, "2024-02-29T23:59:59Z"},
        {2214129600, "2040-02-29T12:00:00Z"},
        {-62167219200, "0000-01-01T00:00:00Z"},
        {253402300799, "9999-12-31T23:59:59Z"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(format_iso_time(r.seconds), r.text);
        // The first row also expects 0, so there only the returned verdict shows that the parse
        // worked.
        int64_t back = 0;
        EXPECT_TRUE(parse_iso_time(format_iso_time(r.seconds), back)) << r.text;
        EXPECT_EQ(back, r.seconds) << r.text;
    }
}

}  // namespace
}  // namespace quill
