// The simulator's readers: a receiver log cut into fixes, and a trail file
// turned into the handheld's point lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "handheld_lines.h"
#include "nmea_log.h"
#include "support/temp_dir.h"
#include "routes/zone_guard.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// A fix is the group of sentences a receiver sends for one moment. The log below has three of
// them, one ended by a repeated type and one by a new second.
TEST(quillgps_readers, fixes_end_where_the_second_changes_or_a_type_repeats)
{
    test::temp_dir dir;
    const std::string log = dir.file("cut.log");
    // CR LF and LF alone, a comment, an empty line, and a fix before the
    // receiver knows the time (empty time fields).
    test::write_file_bytes(log,
                           "# a capture\r\n"
                           "$GPRMC,,V,,,,,,,260810,1.0,E,N*34\r\n"
                           "$GPGGA,,,,,,0,00,,,M,,M,,*66\n"
                           "\r\n"
                           "$GPRMC,,V,,,,,,,260810,1.0,E,N*34\n"
                           "$GPGLL,3908.8199,N,00023.0832,W,120824.758,A*22\r\n"
                           "$GPGGA,120824.76,3908.8199,N,00023.0832,W,1,06,2.1,00176,M,,,,*39\r\n"
                           "$GPGSV,3,1,12,19,77,349,45,03,68,117,41,22,39,052,52,11,35,274,56*7E\r\n"
                           "$GPGLL,3908.8200,N,00023.0832,W,120827.523,A*2C\r\n"
                           "$GPGSA,A,3,19,15,03,18,22,11,,,,,,,3.5,2.1,2.7*34\r\n");
    std::vector<std::string> sentences;
    std::string error_text;
    ASSERT_TRUE(gps::read_nmea_log(log, sentences, error_text)) << error_text;
    // Ten lines go in; the comment and the empty line are left out.
    ASSERT_EQ(sentences.size(), 8u);
    // This line ended with LF alone, its neighbours with CR LF; neither kind of line end may stay
    // in the sentence.
    EXPECT_EQ(sentences[1], "$GPGGA,,,,,,0,00,,,M,,M,,*66");
    const std::vector<gps::nmea_fix> fixes = gps::group_fixes(sentences);
    // An empty time field does not end a fix: the second RMC has no time, yet the GLL of
    // 120824.758 joins it. Only whole seconds are compared, so the GGA of 120824.76 belongs there
    // too.
    ASSERT_EQ(fixes.size(), 3u);
    EXPECT_EQ(fixes[0].size(), 2u);  // RMC, GGA: the RMC that follows repeats a type
    EXPECT_EQ(fixes[1].size(), 4u);  // RMC, GLL and GGA of 12:08:24 (fractions apart), GSV
    EXPECT_EQ(fixes[2].size(), 2u);  // GLL of 12:08:27, GSA

    EXPECT_FALSE(gps::read_nmea_log(dir.file("missing.log"), sentences, error_text));
    EXPECT_NE(error_text.find("Unable to open"), std::string::npos);
}

TEST(quillgps_readers, real_logs_give_one_position_report_per_fix)
{
    const fs::path folder = fs::path(QUILL_SHARED_DATA_DIR) / "nmea";
    if (!fs::exists(folder))
        GTEST_SKIP() << "no receiver captures at " << folder;
    // Receivers that send one RMC in every fix.
    for (const char* name : {"GPSmap-76S.log", "bt-q818.log", "garmin25lp.log", "magellan315.log"}) {
        std::vector<std::string> sentences;
        std::string error_text;
        ASSERT_TRUE(gps::read_nmea_log((folder / name).string(), sentences, error_text)) << error_text;
        size_t rmc = 0, total = 0;
        const std::vector<gps::nmea_fix> fixes = gps::group_fixes(sentences);
        for (const gps::nmea_fix& fix : fixes) {
            // Summed over the fixes this must equal the number of sentences read, so grouping
            // neither loses nor repeats one.
            total += fix.size();
            // Characters 3 to 5 hold the sentence type after "$" and the two-letter talker, so
            // "$GPRMC" matches whatever the talker is.
            rmc += size_t(std::count_if(fix.begin(), fix.end(),
                                        [](const std::string& s) { return s.compare(3, 3, "RMC") == 0; }));
        }
        EXPECT_EQ(total, sentences.size()) << name;
        // With the check below this leaves two outcomes: for 50 fixes, 49 or 50 RMC sentences.
        // More would mean a repeated RMC did not start a new fix, fewer that fixes were split too
        // often.
        EXPECT_GE(rmc + 1, fixes.size()) << name << ": at most one fix without an RMC (a log cut mid-fix)";
        EXPECT_LE(rmc, fixes.size()) << name;
    }
}

TEST(quillgps_readers, trail_points_become_handheld_lines_in_local_time)
{
    test::temp_dir dir;
    const std::string trail = dir.file("walk.csv");
    test::write_file_bytes(trail,
                           "04/12/2026,09:00:00,  38902692, -77051076,     0\r\n"
                           "12/17/1998,14:03:22,  41414938, -81861397,     0\r\n");
    // The zone has daylight saving, and the trail has a point on each side of it: April in
    // daylight time, December in standard time. Both must keep their clock digits, so 09:00:00
    // becomes 090000 with no hour added or lost.
    test::zone_guard zone("EST5EDT,M3.2.0,M11.1.0");
    std::vector<std::string> lines;
    std::string error_text;
    ASSERT_TRUE(gps::handheld_lines_from_trail(trail, lines, error_text)) << error_text;
    // Points are numbered from 1, the date is dropped, and each line carries its own CR LF, ready
    // to be sent.
    EXPECT_EQ(lines, (std::vector<std::string>{"*1,0,090000,38902692,-77051076\r\n",
                                               "*2,0,140322,41414938,-81861397\r\n"}));
    // The first line is still good, but one unreadable line makes the whole call fail.
    test::write_file_bytes(trail, "04/12/2026,09:00:00,  38902692, -77051076,     0\r\nnot a line\r\n");
    lines.clear();
    EXPECT_FALSE(gps::handheld_lines_from_trail(trail, lines, error_text));
    EXPECT_NE(error_text.find("unable to parse"), std::string::npos) << error_text;
}

}  // namespace
}  // namespace quill
