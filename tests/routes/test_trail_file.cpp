#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <thread>

#include "desk/routes/trail_file.h"
#include "routes/zone_guard.h"
#include "support/bounded_child.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

const char chicago[] = "America/Chicago";
const std::string parse_error = "Breadcrumb trail file invalid: unable to parse.\r\n";
// A line as the writer makes it, 48 characters without its line end.
const std::string example_line = "12/17/1998,14:03:22,  41414938, -81861397,     0";
const int64_t example_time = 913925002;  // 1998-12-17 14:03:22 CST

// For a line that must be rejected only parses counts; the other values are then not looked at.
struct line_case {
    const char* line;
    bool parses;
    int64_t time;
    int32_t lat, lon;
};

TEST(trail_file, parses_lines_as_local_time)
{
    test::zone_guard zone(chicago);
    // A worked row: 09:05:00 on 4 July 1998 is daylight time, five hours behind UTC, so it means
    // 14:05:00 UTC or 899561100. In the year rows 0, 5 and 99 come out as 1900, 1905 and 1999, and
    // 2001 stays as it is, while 100, 1850 and -5 all become 1997. Month 13 of 1998 and second 60
    // on its last day both roll over to 1 January 1999, 915170400.
    const line_case cases[] = {
        {"12/17/1998,14:03:22,  41414938, -81861397,     0", true, example_time, 41414938, -81861397},
        // A line from the conduit: its third number is dropped.
        {"07/04/1998,09:05:00,  41414938, -81861397,    12", true, 899561100, 41414938, -81861397},
        {" 7/ 4/  98, 9: 5: 0,41414938,-81861397,12", true, 899561100, 41414938, -81861397},
        {"+7/+4/+98,+9:+5:+0,+1,-2,-3", true, 899561100, 1, -2},
        {"\t7/4/1998,9:5:0,0,0,0 and whatever follows", true, 899561100, 0, 0},
        {"12/17/1998,14:03:22,-2147483648,2147483647,0", true, example_time, -2147483647 - 1, 2147483647},
        // Year fix-up.
        {"1/1/99,0:0:0,0,0,0", true, 915170400, 0, 0},
        {"1/2/5,3:4:5,0,0,0", true, -2051103355, 0, 0},
        {"1/2/1850,3:4:5,0,0,0", true, 852195845, 0, 0},
        {"1/2/100,3:4:5,0,0,0", true, 852195845, 0, 0},
        {"1/2/-5,3:4:5,0,0,0", true, 852195845, 0, 0},
        {"1/1/0,0:0:0,0,0,0", true, -2208967200, 0, 0},
        {"1/2/2001,3:4:5,0,0,0", true, 978426245, 0, 0},
        // Out-of-range fields are normalised, not rejected.
        {"13/1/1998,0:0:0,0,0,0", true, 915170400, 0, 0},
        {"12/31/1998,23:59:60,0,0,0", true, 915170400, 0, 0},
        // Beyond January 2038.
        {"06/01/2040,12:00:00,0,0,0", true, 2222182800, 0, 0},
        // Rejects.
        {"", false, 0, 0, 0},
        {"12/17/1998,14:03:22,  41414938, -81861397", false, 0, 0, 0},
        {"12/17/1998,14:03:22,  41414938, -81861397,", false, 0, 0, 0},
        {"12-17-1998,14:03:22,0,0,0", false, 0, 0, 0},
        {"12 /17/1998,14:03:22,0,0,0", false, 0, 0, 0},
        {"12/17/1998,14:03:22,- 5,0,0", false, 0, 0, 0},
        {"12/17/1998,14:03:22,x,0,0", false, 0, 0, 0},
        {"12/17/1998,14:03:22,2147483648,0,0", false, 0, 0, 0},
        {"12/17/1998,14:03:22,0,-2147483649,0", false, 0, 0, 0},
        {"12/17/1998,14:03:22,0,0,99999999999999999999999", false, 0, 0, 0},
        {"2147483647/1/2147483647,0:0:0,0,0,0", false, 0, 0, 0},
        {"-2147483648/1/1998,0:0:0,0,0,0", false, 0, 0, 0},
    };
    for (const line_case& c : cases) {
        // No row expects -7, so a field that the parser forgets to set shows up as a mismatch.
        breadcrumb crumb(-7, -7, -7);
        const std::string line = c.line;
        // A wrong verdict ends the test here, since the values of a line that failed to parse mean
        // nothing.
        ASSERT_EQ(parse_trail_line(line, crumb), c.parses) << c.line;
        if (c.parses) {
            EXPECT_EQ(crumb.time, c.time) << c.line;
            EXPECT_EQ(crumb.lat, c.lat) << c.line;
            EXPECT_EQ(crumb.lon, c.lon) << c.line;
        }
    }
    // A NUL inside the line is not a field.
    const std::string with_nul("12/17/1998,14:03:22,0,\0,0", 25);
    // with_nul is built with its length of 25 because a plain literal would end at the NUL, after
    // 22 characters, and the parser would never meet it.
    breadcrumb crumb;
    EXPECT_FALSE(parse_trail_line(with_nul, crumb));
}

TEST(trail_file, daylight_saving_follows_the_rules_of_each_date)
{
    test::zone_guard zone(chicago);
    // Around each change the clock and the seconds part company. From 00:59:59 to 02:00:00 on 1
    // November 2026 the clock moves on by 3601 seconds but the time by 7201, as the hour from one
    // to two runs twice. The two rows for 15 March at noon differ in their offset: 18:00 UTC in
    // 1998, 17:00 UTC in 2026. Times inside the repeated hour are left out, because their text
    // alone does not tell which of two moments is meant.
    const struct {
        const char* local;
        int64_t time;
    } cases[] = {
        {"03/08/2026,01:59:59", 1772956799},  // last second of standard time
        {"03/08/2026,03:00:00", 1772956800},  // one second later, daylight time
        {"11/01/2026,00:59:59", 1793512799},
        {"11/01/2026,02:00:00", 1793520000},  // standard time again
        {"03/15/1998,12:00:00", 889984800},   // 1998: daylight time began in April
        {"03/15/2026,12:00:00", 1773594000},
        {"04/05/1998,01:59:59", 891763199},
        {"04/05/1998,03:00:00", 891763200},
    };
    for (const auto& c : cases) {
        const std::string line = std::string(c.local) + ",1,2,0";
        breadcrumb crumb;
        ASSERT_TRUE(parse_trail_line(line, crumb)) << c.local;
        EXPECT_EQ(crumb.time, c.time) << c.local;
        // And back: the writer shows the same local time.
        std::string written;
        ASSERT_TRUE(format_trail_line(crumb, written));
        // The first 19 characters are the date (10), a comma and the time (8).
        EXPECT_EQ(written.substr(0, 19), c.local);
    }
    // 02:30 on the spring-forward day does not exist; it is normalised to
    // one of its neighbours, never rejected.
    const std::string gap = "03/08/2026,02:30:00,0,0,0";
    breadcrumb crumb;
    ASSERT_TRUE(parse_trail_line(gap, crumb));
    // The gap runs from 02:00 to 03:00 and closes at 1772956800. Half an hour before that is 01:30
    // standard time, half an hour after it 03:30 daylight time, and either reading is accepted.
    EXPECT_TRUE(crumb.time == 1772955000 || crumb.time == 1772958600) << crumb.time;
}

TEST(trail_file, writes_fixed_lines)
{
    test::zone_guard zone(chicago);
    // Latitude and longitude are right-aligned in ten characters and the last number, which a
    // breadcrumb does not hold, is written as 0 in six. That makes 48 characters and the line end.
    // The row for 01:30 on 1 November shows a time whose line would be the same for the moment one
    // hour earlier, so the text cannot always give back the exact time.
    const struct {
        breadcrumb crumb;
        const char* line;
    } cases[] = {
        {{example_time, 41414938, -81861397}, "12/17/1998,14:03:22,  41414938, -81861397,     0\r\n"},
        {{899561100, 0, 0}, "07/04/1998,09:05:00,         0,         0,     0\r\n"},
        {{1793518200, -1, 1}, "11/01/2026,01:30:00,        -1,         1,     0\r\n"},  // CST after the fall back
        {{2222182800, 999999999, -999999999}, "06/01/2040,12:00:00, 999999999,-999999999,     0\r\n"},
        // Values beyond ten characters widen the line.
        {{0, -2147483647 - 1, 2147483647}, "12/31/1969,18:00:00,-2147483648,2147483647,     0\r\n"},
    };
    for (const auto& c : cases) {
        std::string line;
        ASSERT_TRUE(format_trail_line(c.crumb, line)) << c.line;
        EXPECT_EQ(line, c.line);
    }
    // The largest 64-bit time lies some 292 billion years ahead, more than the int year of struct
    // tm can hold. The writer has to report this rather than write a made-up date.
    breadcrumb unrepresentable(std::numeric_limits<int64_t>::max(), 0, 0);
    std::string line;
    EXPECT_FALSE(format_trail_line(unrepresentable, line));
}

// Builds a new breadcrumb for each entry, because the elements of an initializer list are const
// and the trail takes its records by unique_ptr.
void add_crumbs(trail_list& trail, std::initializer_list<breadcrumb> crumbs)
{
    for (const breadcrumb& c : crumbs)
        append_breadcrumb(trail, std::make_unique<breadcrumb>(c.time, c.lat, c.lon));
}

// Reads bytes from a real file into trail.
bool read_bytes(const test::temp_dir& dir, const std::string& bytes, trail_list& trail, std::string& errors)
{
    const std::string path = dir.file("read.csv");
    test::write_file_bytes(path, bytes);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    if (!file)
        return false;
    const bool ok = read_trail(file, path, trail, errors);
    std::fclose(file);
    return ok;
}

TEST(trail_file, reads_files_line_by_line)
{
    test::zone_guard zone(chicago);
    test::temp_dir dir;
    const std::string a = "12/17/1998,14:03:22,  41414938, -81861397,     0";
    const std::string b = "07/04/1998,09:05:00,  41000001, -81000001,    12";
    const std::string fifty = "12/17/1998,14:03:22,41414938,-81861397,0         x";
    ASSERT_EQ(fifty.size(), 50u);
    const std::string path = dir.file("read.csv");
    const std::string too_long = "Breadcrumb trail file " + path + " invalid: line 2 is longer than " +
                                 std::to_string(trail_line_longest) + " characters.\r\n";
    const std::string longest_padding(trail_line_longest - a.size(), ' ');
    const struct {
        const char* what;
        std::string bytes;
        std::string error;  // none when the whole file reads
        std::vector<int32_t> lats;
    } cases[] = {
        {"empty file", "", "", {}},
        {"crlf lines", a + "\r\n" + b + "\r\n", "", {41414938, 41000001}},
        {"lf lines", a + "\n" + b + "\n", "", {41414938, 41000001}},
        {"last line without end", a + "\r\n" + b, "", {41414938, 41000001}},
        {"empty line in the middle", a + "\r\n\r\n" + b + "\r\n", parse_error, {41414938}},
        {"empty line at the end", a + "\r\n\n", parse_error, {41414938}},
        {"bad line stops reading", a + "\r\nnonsense\r\n" + b + "\r\n", parse_error, {41414938}},
        // The first 50 characters are the line; the rest up to the line end is skipped.
        {"long line cut at 50", a + "0123456789AB\r\n" + b + "\r\n", "", {41414938, 41000001}},
        {"50 characters are one line", fifty + "\r\n" + b + "\r\n", "", {41414938, 41000001}},
        {"rest after 50 is no line", fifty + "1/1/98,0:0:0,7,8,9\r\n" + b + "\n", "", {41414938, 41000001}},
        // The conduit writes the third number with "%6ld": a handheld value of
        // ten characters makes a 53-character line.
        {"wide third number", "12/17/1998,14:03:22,  41414938, -81861397,1234567890\r\n" + b + "\r\n", "",
         {41414938, 41000001}},
        // Past the reader's buffer of 4096 bytes.
        {"over-long last line without end", b + "\r\n" + a + std::string(4000, ' '), "", {41000001, 41414938}},
        {"the longest line", b + "\r\n" + a + longest_padding + "\r\n" + b, "", {41000001, 41414938, 41000001}},
        {"one character more", b + "\r\n" + a + longest_padding + " \r\n" + b, too_long, {41000001}},
        {"lone carriage return is a character", "1/1/98,0:0:0,1,2,3\r1/1/98,0:0:0,4,5,6\r\n", "", {1}},
        {"megabyte without a line end", b + "\n" + std::string(1 << 20, '7'), too_long, {41000001}},
    };
    for (const auto& c : cases) {
        trail_list trail;
        add_crumbs(trail, {{1, 5, 6}});
        std::string errors = "earlier\r\n";
        EXPECT_EQ(read_bytes(dir, c.bytes, trail, errors), c.error.empty()) << c.what;
        EXPECT_EQ(errors, "earlier\r\n" + c.error) << c.what;
        // Breadcrumbs already in the trail stay in front.
        std::vector<int32_t> expected{5}, lats;
        expected.insert(expected.end(), c.lats.begin(), c.lats.end());
        for (const breadcrumb& crumb : trail)
            lats.push_back(crumb.lat);
        EXPECT_EQ(lats, expected) << c.what;
        EXPECT_EQ(trail.first()->time, 1);
    }
}

// What reading the open file gave: "whole" or "stopped", the number of
// breadcrumbs, then the messages.
std::string read_outcome(std::FILE* file, const std::string& name)
{
    trail_list trail;
    std::string errors;
    const bool whole = read_trail(file, name, trail, errors);
    return (whole ? "whole " : "stopped ") + std::to_string(trail.count()) + "\n" + errors;
}

std::string read_outcome(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return "not opened";
    const std::string outcome = read_outcome(file, path);
    std::fclose(file);
    return outcome;
}

// Another program writing into a named pipe: it opens the pipe (which waits
// for a reader) and writes chunk again and again until the reader goes.
class endless_pipe_writer {
public:
    endless_pipe_writer(const std::string& path, const std::string& chunk)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(path.c_str(), O_WRONLY);
            while (fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) {
            }
            ::_exit(0);
        }
    }
    ~endless_pipe_writer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    endless_pipe_writer(const endless_pipe_writer&) = delete;
    endless_pipe_writer& operator=(const endless_pipe_writer&) = delete;

private:
    pid_t pid_ = -1;
};

// A device or a pipe that never ends must not hold the reader for ever nor
// fill memory: a line longer than any trail line, or more bytes than a trail
// file holds, stops it with a message that names the file.
TEST(trail_file, files_that_never_end_stop_with_a_message)
{
    test::zone_guard zone(chicago);
    test::temp_dir dir;
    const std::string pipe = dir.file("endless.csv");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A breadcrumb with room for a spreadsheet's extra columns after it.
    std::string padded = example_line;
    padded.resize(4000, ' ');
    padded += "\r\n";
    std::string breadcrumbs;
    while (breadcrumbs.size() < 65536)
        breadcrumbs += padded;
    const std::string too_long = " invalid: line 1 is longer than " + std::to_string(trail_line_longest) +
                                 " characters.\r\n";
    const struct {
        const char* what;
        std::string path;
        std::string written;  // into the pipe, again and again; empty: no writer
        std::string outcome;
    } cases[] = {
        {"/dev/zero", "/dev/zero", "", "stopped 0\nBreadcrumb trail file /dev/zero" + too_long},
        {"a pipe without line ends", pipe, std::string(65536, '7'), "stopped 0\nBreadcrumb trail file " + pipe + too_long},
        {"a pipe of breadcrumbs that never ends", pipe, breadcrumbs,
         "stopped " + std::to_string(trail_file_longest / padded.size()) + "\nBreadcrumb trail file " + pipe +
             " is larger than " + std::to_string(trail_file_longest >> 20) + " MB; reading stopped there.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<endless_pipe_writer> writer;
        if (!c.written.empty())
            writer.emplace(c.path, c.written);
        const std::optional<std::string> outcome = test::run_in_child([&] { return read_outcome(c.path); });
        EXPECT_EQ(outcome.value_or("no end within " + std::to_string(test::hang_limit.count()) + " s"), c.outcome);
    }
}

void ignore_signal(int) {}

// A failed read is no end of the file: reading stops with a message that
// names the file and answers false, with the breadcrumbs read before.
TEST(trail_file, a_failed_read_is_reported_not_taken_for_the_end)
{
    test::zone_guard zone(chicago);
    test::temp_dir dir;
    // Folders open for reading, and every read of one fails.
    EXPECT_EQ(read_outcome(dir.dir()),
              "stopped 0\nUnable to read the breadcrumb trail file " + dir.dir() + ": Is a directory.\r\n");

    // Eleven breadcrumbs wait in a pipe whose writer is still there; then a
    // signal interrupts the read that waits for more.
    const std::optional<std::string> outcome = test::run_in_child([] {
        int ends[2];
        if (::pipe(ends) != 0)
            return std::string("no pipe");
        std::string lines;
        for (int i = 0; i < 11; ++i)
            lines += example_line + "\r\n";
        if (::write(ends[1], lines.data(), lines.size()) != ssize_t(lines.size()))
            return std::string("not written");
        struct sigaction action = {};
        action.sa_handler = ignore_signal;  // and no SA_RESTART: the read fails with EINTR
        ::sigaction(SIGUSR1, &action, nullptr);
        std::FILE* file = ::fdopen(ends[0], "rb");
        const pthread_t reader = ::pthread_self();
        std::atomic<bool> done{false};
        std::thread interrupter([&] {
            // Once the reader has taken all that waits it blocks for more; a
            // signal before that only runs the handler, so keep sending.
            int waiting = 1;
            while (!done && (::ioctl(ends[0], FIONREAD, &waiting) != 0 || waiting > 0))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            while (!done) {
                ::pthread_kill(reader, SIGUSR1);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const std::string result = read_outcome(file, "trail.csv");
        done = true;
        interrupter.join();
        return result;
    });
    EXPECT_EQ(outcome.value_or("no end within " + std::to_string(test::hang_limit.count()) + " s"), "stopped 11\nUnable to read the breadcrumb trail file trail.csv: Interrupted system call.\r\n");
}

TEST(trail_file, save_and_reopen_keeps_times_and_bytes)
{
    test::zone_guard zone(chicago);
    test::temp_dir dir;
    trail_list trail;
    add_crumbs(trail, {{example_time, 41414938, -81861397}, {1772956800, 1, -1}, {1793520000, -90000000, 180000000}});
    const std::string path = dir.file("trail.csv");
    std::string errors;
    ASSERT_TRUE(save_trail_file(path, trail, errors));
    EXPECT_EQ(errors, "");
    EXPECT_EQ(test::read_file_bytes(path),
              "12/17/1998,14:03:22,  41414938, -81861397,     0\r\n"
              "03/08/2026,03:00:00,         1,        -1,     0\r\n"
              "11/01/2026,02:00:00, -90000000, 180000000,     0\r\n");

    trail_list reread;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(read_trail(file, path, reread, errors));
    std::fclose(file);
    ASSERT_EQ(reread.count(), 3);
    const breadcrumb* r = reread.first();
    for (const breadcrumb& original : trail) {
        EXPECT_EQ(std::tie(r->time, r->lat, r->lon), std::tie(original.time, original.lat, original.lon));
        r = trail_list::next_of(r);
    }
    // Saving again over the file gives the same bytes and leaves nothing else.
    const std::string first = test::read_file_bytes(path);
    ASSERT_TRUE(save_trail_file(path, reread, errors));
    EXPECT_EQ(test::read_file_bytes(path), first);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// On 1 November 2026 New York's clocks go back from 02:00 EDT to 01:00 EST:
// every time from 01:00:00 to 01:59:59 comes twice.
const char new_york[] = "America/New_York";
constexpr int64_t first_one_o_clock = 1793509200;  // 01:00 EDT, 05:00 UTC
constexpr int64_t second_one_o_clock = first_one_o_clock + 3600;  // 01:00 EST

// What the C library read last must not decide how a time of the repeated
// hour reads: each check runs after a summer line and after a winter one.
const char* const earlier_reads[] = {"07/01/2026,12:00:00,0,0,0", "12/01/2026,12:00:00,0,0,0"};

void read_earlier(const char* line)
{
    breadcrumb ignored;
    ASSERT_TRUE(parse_trail_line(line, ignored));
}

TEST(trail_file, a_track_through_the_repeated_hour_saves_and_reopens_unchanged)
{
    test::zone_guard zone(new_york);
    test::temp_dir dir;
    // Every ten minutes from 00:40 EDT to 02:10 EST.
    trail_list trail;
    for (int64_t t = first_one_o_clock - 1200; t <= second_one_o_clock + 4200; t += 600)
        add_crumbs(trail, {{t, 40700000, -74000000}});
    ASSERT_EQ(trail.count(), 16);
    const std::string path = dir.file("trail.csv");
    std::string errors;
    ASSERT_TRUE(save_trail_file(path, trail, errors)) << errors;
    const std::string bytes = test::read_file_bytes(path);
    EXPECT_NE(bytes.find("11/01/2026,01:50:00,  40700000, -74000000,     0\r\n"
                         "11/01/2026,01:00:00,  40700000, -74000000,     0\r\n"),
              std::string::npos)
        << bytes;

    for (const char* earlier : earlier_reads) {
        SCOPED_TRACE(earlier);
        read_earlier(earlier);
        trail_list reread;
        ASSERT_TRUE(read_bytes(dir, bytes, reread, errors)) << errors;
        std::vector<int64_t> expected, got;
        for (const breadcrumb& crumb : trail)
            expected.push_back(crumb.time);
        for (const breadcrumb& crumb : reread)
            got.push_back(crumb.time);
        EXPECT_EQ(got, expected);
    }
}

TEST(trail_file, a_time_of_the_repeated_hour_is_never_before_the_breadcrumb_before_it)
{
    test::zone_guard zone(new_york);
    test::temp_dir dir;
    constexpr int64_t none = -1;
    const struct {
        const char* what;
        int64_t previous;  // the trail's last breadcrumb before the line, or none
        const char* line;
        int64_t time;
    } cases[] = {
        {"first of a trail: the earlier", none, "11/01/2026,01:30:00,1,2,0", first_one_o_clock + 1800},
        {"after 01:50 EDT, 01:10 is EST", first_one_o_clock + 3000, "11/01/2026,01:10:00,1,2,0",
         second_one_o_clock + 600},
        {"after 01:10 EDT, 01:30 is EDT", first_one_o_clock + 600, "11/01/2026,01:30:00,1,2,0",
         first_one_o_clock + 1800},
        {"the same moment again is not before it", first_one_o_clock + 1800, "11/01/2026,01:30:00,1,2,0",
         first_one_o_clock + 1800},
        {"after 01:20 EST, 01:30 is EST", second_one_o_clock + 1200, "11/01/2026,01:30:00,1,2,0",
         second_one_o_clock + 1800},
        {"after both: the earlier", second_one_o_clock + 5400, "11/01/2026,01:30:00,1,2,0",
         first_one_o_clock + 1800},
        {"outside the hour nothing changes", second_one_o_clock + 5400, "11/01/2026,00:30:00,1,2,0",
         first_one_o_clock - 1800},
    };
    for (const auto& c : cases) {
        for (const char* earlier : earlier_reads) {
            SCOPED_TRACE(std::string(c.what) + " / read before: " + earlier);
            trail_list trail;
            if (c.previous != none)
                add_crumbs(trail, {{c.previous, 0, 0}});
            read_earlier(earlier);
            std::string errors;
            ASSERT_TRUE(read_bytes(dir, std::string(c.line) + "\r\n", trail, errors)) << errors;
            EXPECT_EQ(trail.last()->time, c.time);
        }
    }
}

TEST(trail_file, failed_save_keeps_the_old_file)
{
    test::zone_guard zone(chicago);
    test::temp_dir dir;
    const std::string path = dir.file("trail.csv");
    test::write_file_bytes(path, "old contents\r\n");
    // These permissions differ from the 0644 a new file gets under the common umask of 022, so the
    // check further down can tell kept permissions from default ones.
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    // The second breadcrumb's time has no calendar date: writing fails half way.
    trail_list bad;
    // The first breadcrumb can be written and the second cannot, so the failure comes when there
    // is already output.
    add_crumbs(bad, {{example_time, 1, 2}, {std::numeric_limits<int64_t>::max(), 3, 4}});
    std::string errors;
    EXPECT_FALSE(save_trail_file(path, bad, errors));
    EXPECT_EQ(errors, "Unable to save the breadcrumb trail file " + path + ".\r\n");
    EXPECT_EQ(test::read_file_bytes(path), "old contents\r\n");
    // A failed save has to clear away its partial output as well as spare the old file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A successful save keeps the old file's permissions.
    trail_list good;
    add_crumbs(good, {{example_time, 1, 2}});
    ASSERT_TRUE(save_trail_file(path, good, errors));
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));

    // The message of the first failure is still in errors; without clearing it the last check
    // would prove nothing about the save into a missing folder.
    errors.clear();
    EXPECT_FALSE(save_trail_file(dir.file("missing/trail.csv"), bad, errors));
    EXPECT_FALSE(errors.empty());
}

TEST(trail_file, save_reports_a_full_device)
{
    test::zone_guard zone(chicago);
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "/dev/full is not available";
    trail_list trail;
    add_crumbs(trail, {{example_time, 1, 2}});
    // A device is written in place, and its failure is the save's.
    std::string errors;
    EXPECT_FALSE(save_trail_file("/dev/full", trail, errors));
    EXPECT_EQ(errors, "Unable to save the breadcrumb trail file /dev/full: No space left on device.\r\n");
    EXPECT_EQ(std::filesystem::status("/dev/full").type(), std::filesystem::file_type::character);
}

}  // namespace
}  // namespace quill
