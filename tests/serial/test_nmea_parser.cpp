/*
 * Checks the sentence parser without a port: text goes straight into process_sentence,
 * check_nmea_checksum or add_handheld_point, and recorders keep what comes out. Tables pair each
 * input with its exact result, including malformed sentences, wrong checksums and numbers too
 * large for their type. The handheld cases depend on the process-wide time zone, so they run
 * inside in_time_zone, which puts the old zone back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "desk/serial/nmea_parser.h"
#include "serial/serial_fakes.h"

namespace quill {
namespace {

using test::with_checksum;
using strings = std::vector<std::string>;

TEST(nmea_parser, sentences_show_and_log_what_they_are)
{
    // The blank between the last two commas is what spoils this checksum. A space is 0x20, and
    // 0x75 ^ 0x20 = 0x55, so 117 is received and 85 computed. example_fixed is the same sentence
    // without the blank and passes.
    const std::string example = "$GPGGA,170834,4124.8963,N,08151.6838,W,1,05,1.5,280.2,M,-34.0,M, ,*75";
    const std::string example_fixed = "$GPGGA,170834,4124.8963,N,08151.6838,W,1,05,1.5,280.2,M,-34.0,M,,*75";
    const std::string gsv = "$GPGSV,3,3,10,24,06,166,35,28,09,271,36*7D";
    const std::string rmc = with_checksum("$GPRMC,125106,A,3854.5087,N,07726.4523,W,0.0,0.0,241011,10.5,W");
    const std::string rmc_lower = "$GPRMC,125106,V,3854.5087,N,07726.4523,W,0.0,0.0,241011,10.5,W,S*28";
    const std::string wizch = with_checksum("$PRWIZCH,00,0,01,0,02,0");
    const std::string gsa = "$GPGSA,A,3,03,07,08,11,13,16,19,23,24,28,,,3.6,2.0,3.0*3A";
    // A GPGGA sentence must hold exactly 14 commas; this one has 13 and the next has 15, each with
    // a correct checksum so that only the count is at fault.
    const std::string gga_13 = with_checksum("$GPGGA,170834,4124.8963,N,08151.6838,W,1,05,1.5,280.2,M,-34.0,M,");
    const std::string gga_15 = with_checksum("$GPGGA,170834,4124.8963,N,08151.6838,W,1,05,1.5,280.2,M,-34.0,M,,,");
    // Leading blanks are skipped and reading stops at the "x", so "  2x" counts as fix 2.
    const std::string gga_blank_fix = with_checksum("$GPGGA,170834,4124.8963,N,08151.6838,W,  2x,05,,,,,,,");
    const std::string gga_empty_fix = with_checksum("$GPGGA,,,,,,,,,,,,,,");
    const std::string gga_huge_fix =
        with_checksum("$GPGGA,170834,4124.8963,N,08151.6838,W,99999999999,05,1.5,280.2,M,-34.0,M,,");
    std::string lower = "$GPGSV,3,3,10,24,06,166,35,28,09,271,36*7d";

    struct sentence_case {
        std::string line;
        strings statuses;  // every status written, in order
        strings logged;    // with logging on
    };
    // The two lists differ on purpose. For GPGGA neither "Recognize: GPGGA" nor the parse error
    // reaches the log, while the fix does; for the other recognised types the "Recognize" text is
    // logged. "$33" passes its checksum because the character '3' has code 0x33, the same value as
    // the digits "33". For "ZZ" each Z counts as 90 - 55 = 35, and (35 * 16 + 35) & 255 = 83.
    const sentence_case cases[] = {
        {example, {"Checksum error : 117 - 85"}, {example, "Checksum error : 117 - 85"}},
        {example_fixed, {"Recognize: GPGGA", "Fix 1"}, {example_fixed, "Fix 1"}},
        {gsv, {"Recognize: GPGSV"}, {gsv, "Recognize: GPGSV"}},
        {lower, {"Recognize: GPGSV"}, {lower, "Recognize: GPGSV"}},
        {rmc, {"Recognize: GPRMC"}, {rmc, "Recognize: GPRMC"}},
        {rmc_lower, {"Recognize: GPRMC"}, {rmc_lower, "Recognize: GPRMC"}},
        {wizch, {"Recognize: PRWIZCH"}, {wizch, "Recognize: PRWIZCH"}},
        {gsa, {}, {gsa}},
        {gga_13, {"Recognize: GPGGA", "$GPGGA parse error: 13"}, {gga_13}},
        {gga_15, {"Recognize: GPGGA", "$GPGGA parse error: 15"}, {gga_15}},
        {gga_blank_fix, {"Recognize: GPGGA", "Fix 2"}, {gga_blank_fix, "Fix 2"}},
        {gga_empty_fix, {"Recognize: GPGGA", "Fix 0"}, {gga_empty_fix, "Fix 0"}},
        // Too long for an int: the nearest int, not a wrapped value.
        {gga_huge_fix, {"Recognize: GPGGA", "Fix 2147483647"}, {gga_huge_fix, "Fix 2147483647"}},
        // No "*": 'G' (71) against "GP" read as hex digits, (16*16+25) & 255.
        {"$GPGGA,1,2", {"Checksum error : 25 - 71"}, {"$GPGGA,1,2", "Checksum error : 25 - 71"}},
        // Characters other than hex digits count as their code minus 55.
        {"$GPGSV,1*ZZ", {"Checksum error : 83 - 72"}, {"$GPGSV,1*ZZ", "Checksum error : 83 - 72"}},
        // Passes the test, but too short to be recognised.
        {"$33", {}, {"$33"}},
        {"$GPRM", {"Checksum error : 25 - 71"}, {"$GPRM", "Checksum error : 25 - 71"}},
    };
    for (const sentence_case& c : cases) {
        test::nmea_recorder out;
        process_sentence(c.line, out);
        EXPECT_EQ(out.statuses, c.statuses) << c.line;
        EXPECT_EQ(out.logged, c.logged) << c.line;
    }
}

TEST(nmea_parser, checksum_reads_the_last_star)
{
    // A computed value of -1 means that side is not checked. In the cut-off sentence both missing
    // digits count as code 0 minus 55, so the received value is -935 & 0xFF = 89. "$A*B*41" shows
    // that an earlier "*" is part of the summed text.
    const struct {
        const char* line;
        int received, computed;
    } cases[] = {
        {"$GPGSV,3,3,10,24,06,166,35,28,09,271,36*7D", 0x7D, 0x7D},
        {"$A*B*41", 0x41, 'A' ^ '*' ^ 'B'},
        {"$A*41", 0x41, 'A'},  // a "*" at position 2: just the first character
        {"$*41", 0x41, '*'},
        {"$GPBOD,,T,,M,,*", (-55 * 16 - 55) & 0xFF, -1},  // cut off after the "*"
    };
    for (const auto& c : cases) {
        const nmea_checksum sum = check_nmea_checksum(c.line);
        EXPECT_EQ(sum.received, c.received) << c.line;
        if (c.computed >= 0) {
            EXPECT_EQ(sum.computed, c.computed) << c.line;
        }
    }
}

// Runs the body with the local time zone set to zone.
template <typename Body>
void in_time_zone(const char* zone, Body body)
{
    const char* old = std::getenv("TZ");
    // Copied before setenv runs, because changing the variable can invalidate the pointer getenv
    // returned. The old pointer itself is kept only to tell an unset TZ from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("TZ", zone, 1);
    ::tzset();
    body();
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(nmea_parser, handheld_lines_become_breadcrumbs_of_7_july_1997)
{
    struct point_case {
        const char* zone;
        const char* line;
        bool added;
        std::time_t time;
        int32_t latitude, longitude;
    };
    // 1997-07-07 17:08:34 UTC is 868295314.
    const point_case cases[] = {
        {"UTC0", "*5,12,170834,41414938,-81861397", true, 868295314, 41414938, -81861397},
        {"EST5EDT,M3.2.0,M11.1.0", "*5,12,170834,41414938,-81861397", true, 868295314 + 4 * 3600, 41414938,
         -81861397},
        {"UTC0", "*,,83000,1,-2", true, 868295314 - 17 * 3600 - 8 * 60 - 34 + 8 * 3600 + 30 * 60, 1, -2},
        {"UTC0", "* 1, 2, 235959, +40000000,  -70000000", true, 868233600 + 86399, 40000000, -70000000},
        {"UTC0", "*x,y,abc,def,ghi", true, 868233600, 0, 0},
        // Past the micro-degree range: the nearest value, never a wrapped one.
        {"UTC0", "*1,2,170834,99999999999,-99999999999", true, 868295314, INT32_MAX, INT32_MIN},
        {"UTC0", "*5,12,170834,41414938,-81861397,", false, 0, 0, 0},
        {"UTC0", "*5,12,170834,41414938", false, 0, 0, 0},
        {"UTC0", "*", false, 0, 0, 0},
    };
    for (const point_case& c : cases) {
        in_time_zone(c.zone, [&] {
            test::recorded_trail trail;
            EXPECT_EQ(add_handheld_point(c.line, trail), c.added) << c.line;
            // A failed ASSERT returns from the lambda only, so in_time_zone still restores the
            // zone and the next case runs.
            ASSERT_EQ(trail.points.size(), c.added ? 1u : 0u) << c.line;
            if (c.added) {
                EXPECT_EQ(trail.points[0].time, c.time) << c.line << " in " << c.zone;
                EXPECT_EQ(trail.points[0].latitude, c.latitude) << c.line;
                EXPECT_EQ(trail.points[0].longitude, c.longitude) << c.line;
            }
        });
    }
}

}  // namespace
}  // namespace quill
