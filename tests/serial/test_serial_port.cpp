/*
 * Runs a serial port against pseudo-terminals, with the test playing the device at the other end.
 * Bytes sent into the terminal are collected by a reader thread that lives while the port is open,
 * and wait as received text until take_line hands them over line by line. Because arrival happens
 * on that thread, the tests poll with wait_until before they judge what came in. Trouble on the
 * link, including dropped text, comes out through the error text of check_status. The settings,
 * wording and attach tests need no terminal.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "common/text_format.h"
#include "desk/serial/serial_port.h"
#include "platform/settings_store.h"
#include "serial/serial_fakes.h"
#include "support/pty_pair.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::pty_pair;
using test::wait_until;

// A port opened on the slave of a fresh pseudo-terminal at 4800 8N1.
struct pty_port {
    // Member order matters: the port is built last because it takes the address of ui, and it is
    // destroyed first, while ui and the terminal still exist.
    pty_pair pty;
    test::scripted_interaction ui;
    serial_port port{&ui};
    pty_port()
    {
        // The device must be set before the open. A constructor cannot use ASSERT_TRUE, which
        // returns, so a failed open is recorded and the test goes on with a closed port.
        port.device = pty.slave_path();
        std::string error_text;
        EXPECT_TRUE(port.open_port(error_text)) << error_text;
    }
    // Waits until the port holds exactly text, not yet taken.
    bool holds(const std::string& text)
    {
        // pending_text does not consume anything, so it can be polled. The match is exact: one
        // byte more or less keeps it waiting until the time is up, and then it answers false.
        return wait_until([&] { return port.pending_text() == text; });
    }
};

TEST(serial_port, comm_settings_are_decimal_texts)
{
    memory_settings_store store;
    serial_port port;
    // An empty store gives the defaults. The device name counts from zero while the port counts
    // from one, so port 1 is ttyS0 and port 2 is ttyS1.
    port.load_comm_settings(store);
    EXPECT_EQ(port.port, 1);
    EXPECT_EQ(port.baud, 4800);
    EXPECT_EQ(port.parity, 0);
    EXPECT_EQ(port.data_bits, 8);
    EXPECT_EQ(port.stop_bits, 0);
    EXPECT_EQ(port.device_name(), "/dev/ttyS0");

    // Keys that are missing or unreadable leave their field as it was. A rate of 7200 loads
    // without complaint; it is open_port that refuses it, as the table of failed opens shows.
    store.set_text("Comm", "Port", "2");
    store.set_text("Comm", "Baud", "7200");
    store.set_text("Comm", "Parity", "3");
    store.set_text("Comm", "DataBits", "seven");  // unreadable: keeps 8
    port.load_comm_settings(store);
    EXPECT_EQ(port.port, 2);
    EXPECT_EQ(port.baud, 7200);
    EXPECT_EQ(port.parity, 3);
    EXPECT_EQ(port.data_bits, 8);
    EXPECT_EQ(port.stop_bits, 0);
    EXPECT_EQ(port.device_name(), "/dev/ttyS1");

    store.set_text("Comm", "Device", "/dev/rfcomm0");
    port.load_comm_settings(store);
    EXPECT_EQ(port.device_name(), "/dev/rfcomm0") << "a named device wins over the port number";

    memory_settings_store saved;
    // Changed on the object after loading, so the saved "2" can only come from the field and not
    // from the store that was read.
    port.stop_bits = 2;
    port.save_comm_settings(saved);
    const std::pair<const char*, const char*> expected[] = {
        {"Port", "2"}, {"Baud", "7200"}, {"Parity", "3"}, {"DataBits", "8"}, {"StopBits", "2"},
        {"Device", "/dev/rfcomm0"},
    };
    for (const auto& [key, text] : expected) {
        // The ASSERT guards the pointer before it is used. Numbers have to be stored as texts,
        // hence the check that is_int is false.
        const auto* v = saved.find("Comm", key);
        ASSERT_NE(v, nullptr) << key;
        EXPECT_FALSE(v->is_int) << key;
        EXPECT_EQ(v->text, text) << key;
    }
    memory_settings_store plain;
    serial_port().save_comm_settings(plain);
    EXPECT_EQ(plain.values().size(), 5u) << "no Device key unless one was set";
}

TEST(serial_port, failed_opens_say_why_and_leave_nothing_open)
{
    test::temp_dir dir;
    const std::string plain_file = dir.file("not-a-tty");
    test::write_file_bytes(plain_file, "x");
    pty_pair pty;
    // Held open by holder through the whole loop, which is what makes the second open of the same
    // slave fail.
    pty_pair busy_pty;
    serial_port holder;
    holder.device = busy_pty.slave_path();
    std::string error_text;
    ASSERT_TRUE(holder.open_port(error_text));

    struct open_case {
        std::string device;
        int32_t baud;
        std::string expected;
        int32_t port_number = 1;  // used when device is empty
    };
    // Two stages can fail. When the device itself cannot be opened the text names it; when it
    // opens but the line set-up fails, the text carries the errno: ENOTTY for a plain file, EINVAL
    // for a terminal asked for 7200. The last row has no device, so port number 100 turns into
    // ttyS99.
    const open_case cases[] = {
        {"/nonexistent/ttyQ9", 4800, "Unable to open /nonexistent/ttyQ9.  Device may be in use."},
        {busy_pty.slave_path(), 4800, "Unable to open " + busy_pty.slave_path() + ".  Device may be in use."},
        {plain_file, 4800, format_text("Comm Error: %ld ", long(ENOTTY))},
        {pty.slave_path(), 7200, format_text("Comm Error: %ld ", long(EINVAL))},
        {"", 4800, "Unable to open /dev/ttyS99.  Device may be in use.", 100},
    };
    for (const open_case& c : cases) {
        serial_port port;
        port.device = c.device;
        port.baud = c.baud;
        port.port = c.port_number;
        // Cleared so that a message left by the row before cannot satisfy the comparison.
        error_text.clear();
        EXPECT_FALSE(port.open_port(error_text)) << c.device;
        EXPECT_EQ(error_text, c.expected);
        EXPECT_FALSE(port.is_open());
        comm_status status;
        std::string status_error;
        // The answer is true when the status can not be used, the reverse of open_port.
        EXPECT_TRUE(port.check_status(status, status_error)) << "not open: status not usable";
    }
    // The rejected line set-up closed its handle: the device opens again.
    serial_port again;
    again.device = pty.slave_path();
    EXPECT_TRUE(again.open_port(error_text)) << error_text;
}

TEST(serial_port, take_line_hands_over_one_complete_line_at_a_time)
{
    // A false answer has two forms. When no line is complete, the caller's text stays untouched;
    // when an empty line was consumed, the text becomes empty. Checking the text after each take
    // tells them apart.
    struct take {
        bool answer;
        const char* line;  // the line afterwards
    };
    // A case may have several steps, so that a line end can arrive in two pieces with takes in
    // between.
    struct step {
        std::string received;  // sent by the device before the takes
        std::vector<take> takes;
        std::string left;  // still waiting afterwards
    };
    struct take_case {
        const char* name;
        std::vector<step> steps;
    };
    const std::string rmc = "$GPRMC,125106,V,3854.5087,N,07726.4523,W,0.0,0.0,241011,10.5,W,S*28";
    // In the first row the first take yields the sentence, the second finds only "$GPG" without a
    // line end, answers false and leaves the sentence in place. The row with zero bytes passes the
    // length 5 explicitly, since a string built from the bare literal would stop after "a".
    const take_case cases[] = {
        {"sentence and four characters", {{rmc + "\r\n$GPG", {{true, rmc.c_str()}, {false, rmc.c_str()}}, "$GPG"}}},
        {"leading line end", {{"\r\n" + rmc + "\r\n", {{false, ""}, {true, rmc.c_str()}, {false, rmc.c_str()}}, ""}}},
        {"empty lines in a row", {{"\r\n\r\n*1\r\n", {{false, ""}, {false, ""}, {true, "*1"}}, ""}}},
        {"bare line feed and carriage return stay in the line", {{"a\nb\rc\r\n", {{true, "a\nb\rc"}}, ""}}},
        {"line end split between reads",
         {{"abc\r", {{false, "keep"}}, "abc\r"}, {"\nd", {{true, "abc"}, {false, "abc"}}, "d"}}},
        {"zero bytes add nothing", {{std::string("a\0b\r\n", 5), {{true, "ab"}}, ""}}},
    };
    for (const take_case& c : cases) {
        pty_port p;
        // A marker that no row receives: finding it again proves that a take without a complete
        // line did not write.
        std::string line = "keep";
        std::string expected_pending;
        for (const step& s : c.steps) {
            ASSERT_TRUE(p.pty.send(s.received));
            // What should be waiting is the rest of the step before plus the new bytes, without
            // zero bytes, because the port drops those. For the split line end this is "abc\r" and
            // "\nd", so "abc\r\nd".
            std::string arrived = expected_pending + s.received;
            arrived.erase(std::remove(arrived.begin(), arrived.end(), '\0'), arrived.end());
            ASSERT_TRUE(p.holds(arrived)) << c.name;
            for (const take& t : s.takes) {
                EXPECT_EQ(p.port.take_line(line), t.answer) << c.name;
                EXPECT_EQ(line, t.line) << c.name;
            }
            EXPECT_EQ(p.port.pending_text(), s.left) << c.name;
            expected_pending = s.left;
        }
    }
}

TEST(serial_port, status_on_a_pseudo_terminal_is_usable_and_clear)
{
    pty_port p;
    comm_status status;
    // Both outputs start with wrong values, so the zeros and the empty text below must have been
    // written by check_status.
    status.flags = 0xFF;
    std::string error_text = "stale";
    EXPECT_FALSE(p.port.check_status(status, error_text));
    EXPECT_EQ(error_text, "");
    EXPECT_EQ(status.flags, 0u);
    EXPECT_EQ(status.out_queue, 0u);

    p.port.close_port();
    EXPECT_TRUE(p.port.check_status(status, error_text));
    EXPECT_EQ(status.in_queue, 0u);
}

TEST(serial_port, line_errors_read_as_sentences)
{
    // The bits are printed in decimal, followed by one sentence for each set bit with nothing
    // between them: 0x12 is 18 and has two bits set, so two sentences run together. With no bits,
    // the prefix and its trailing space remain.
    const std::pair<uint32_t, std::string> cases[] = {
        {0x12, "Comm Error: 18 The hardware detected a break condition.A character-buffer overrun has occurred."},
        {0x0C, "Comm Error: 12 The hardware detected a framing error.The hardware detected a parity error."},
        {0x101,
         "Comm Error: 257 An input buffer overflow has occurred. There is either no room in the input buffer, or a "
         "character was received after the end-of-file (EOF) character.The application tried to transmit a "
         "character, but the output buffer was full."},
        {0, "Comm Error: 0 "},
    };
    for (const auto& [bits, text] : cases)
        EXPECT_EQ(describe_line_errors(bits), text) << bits;

    // The text already holds a line, which shows that the error is appended and not put in its
    // place.
    std::string text = "first\r\n";
    append_system_error("ReadFile failed", text, EIO);
    EXPECT_EQ(text, "first\r\nReadFile failed Input/output error\r\n");
}

TEST(serial_port, sends_only_while_open)
{
    pty_port p;
    p.port.send("ASTRAL", 6);
    EXPECT_EQ(p.pty.receive(6), "ASTRAL");
    p.port.close_port();
    // Sending on a closed port is silently ignored: nothing reaches the device and the user sees
    // no message.
    p.port.send("QDBSendAll\r\n", 12);
    EXPECT_FALSE(p.pty.output_waiting());
    EXPECT_TRUE(p.ui.messages.empty());
}

TEST(serial_port, one_trail_owns_the_link)
{
    serial_port port;
    test::recorded_trail a, b;
    // Kept as base pointers so that attached() can be compared with exactly what was handed in.
    // The port is never opened here; attaching does not depend on it.
    breadcrumb_sink* first = &a;
    breadcrumb_sink* second = &b;
    EXPECT_TRUE(port.attach(first));
    EXPECT_FALSE(port.attach(second));
    EXPECT_EQ(port.attached(), first);
    port.detach();
    EXPECT_EQ(port.attached(), nullptr);
    EXPECT_TRUE(port.attach(second));
}

// Entries of a /proc/self folder: open descriptors or running threads.
size_t count_entries(const char* folder)
{
    // Names starting with a dot are skipped, which leaves out "." and "..". Listing the descriptor
    // folder opens one descriptor itself, but each call counts it alike, so two counts can still
    // be compared. A folder that cannot be opened counts as 0.
    size_t n = 0;
    if (DIR* d = ::opendir(folder)) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                ++n;
        ::closedir(d);
    }
    return n;
}

TEST(serial_port, close_stops_a_blocked_reader_and_leaves_nothing_behind)
{
    pty_pair pty;
    serial_port port;
    port.device = pty.slave_path();
    // Counted after the terminal exists and before the first open, so whatever is above these
    // numbers belongs to the port.
    const size_t descriptors = count_entries("/proc/self/fd");
    const size_t threads = count_entries("/proc/self/task");
    for (int round = 0; round < 10; ++round) {
        std::string error_text;
        ASSERT_TRUE(port.open_port(error_text)) << error_text;
        EXPECT_EQ(count_entries("/proc/self/task"), threads + 1);
        // The round number is part of the line, so text left over from an earlier round would not
        // match.
        const std::string line = format_text("*%d,1,120000,1,2", round);
        ASSERT_TRUE(pty.send(line + "\r\n"));
        std::string got;
        ASSERT_TRUE(wait_until([&] { return port.take_line(got); }));
        EXPECT_EQ(got, line);
        // The reader is now blocked waiting for more; close must end it.
        port.close_port();
        EXPECT_FALSE(port.is_open());
        // The reader has been joined; the kernel drops its entry a moment
        // after the thread ends.
        EXPECT_TRUE(wait_until([&] { return count_entries("/proc/self/task") == threads; }));
        // Checked without waiting, unlike the threads: the descriptors must be gone when
        // close_port returns.
        EXPECT_EQ(count_entries("/proc/self/fd"), descriptors);
    }
}

TEST(serial_port, a_hundred_thousand_lines_arrive_whole_and_in_order)
{
    pty_pair pty;
    serial_port port;
    port.device = pty.slave_path();
    port.baud = 4000000;
    std::string error_text;
    ASSERT_TRUE(port.open_port(error_text)) << error_text;

    constexpr int line_count = 100000;
    const std::string padding(40, 'x');
    // Each line has 61 characters, 63 with its line end, so the run sends 6.3 million bytes, above
    // the floor checked at the end. One number counts up and the other down, so a line joined from
    // parts of two others does not match.
    auto line_of = [&](int i) { return format_text("$GPTXT,%06d,%s,%06d", i, padding.c_str(), line_count - i); };
    size_t total = 0;
    // The device needs its own thread, because a send can block until the port has read. The
    // thread uses locals by reference and total has no lock, so nothing may leave the test before
    // the join, and total is read after it.
    std::thread device([&] {
        std::string batch;
        for (int i = 0; i < line_count; ++i) {
            batch += line_of(i);
            batch += "\r\n";
            // At 63 bytes a line, a batch goes out after 953 lines (60039 bytes). The second
            // condition sends the remainder.
            if (batch.size() > 60000 || i == line_count - 1) {
                if (!pty.send(batch))
                    return;
                total += batch.size();
                batch.clear();
            }
        }
    });
    int taken = 0;
    bool in_order = true;
    std::string line;
    // Turns lost lines into a failed test instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (taken < line_count && std::chrono::steady_clock::now() < deadline) {
        if (!port.take_line(line)) {
            std::this_thread::yield();
            continue;
        }
        // Stops at the first wrong line; after one lost line the rest would all be reported as
        // well.
        if (line != line_of(taken)) {
            in_order = false;
            ADD_FAILURE() << "line " << taken << " arrived as " << line;
            break;
        }
        ++taken;
    }
    if (taken < line_count)
        port.close_port();  // let a blocked device thread go
    device.join();
    EXPECT_TRUE(in_order);
    EXPECT_EQ(taken, line_count);
    EXPECT_GE(total, 5u * 1000 * 1000);
    EXPECT_FALSE(port.take_line(line));
    EXPECT_EQ(port.pending_text(), "") << "nothing duplicated";
}

// Nobody takes lines (the monitor window closed while GPS runs): what waits
// stays within the limit, keeps the newest lines whole, and the Errors text
// says once that lines were dropped.
TEST(serial_port, a_link_nobody_reads_keeps_only_its_newest_lines)
{
    pty_port p;
    const std::string padding(40, 'x');
    auto line_of = [&](int i) { return format_text("$GPTXT,%07d,%s", i, padding.c_str()); };
    const size_t line_size = line_of(0).size() + 2;
    // A quarter more lines than fit: if 1000 fit, 1250 are sent and about 250 must go. The lines
    // are equally long, which the size check below relies on.
    const int line_count = int(received_text::default_limit / line_size) * 5 / 4;
    std::string all;
    for (int i = 0; i < line_count; ++i)
        all += line_of(i) + "\r\n";
    const std::string last = line_of(line_count - 1) + "\r\n";
    ASSERT_TRUE(p.pty.send(all));
    // Everything left the terminal's queue; then only the reader's last
    // append may still be on its way.
    ASSERT_TRUE(wait_until([&] {
        // Starts at -1 so that it cannot pass for an empty queue before ioctl has filled it in.
        int queued = -1;
        return ::ioctl(p.pty.slave(), FIONREAD, &queued) == 0 && queued == 0;
    }));
    ASSERT_TRUE(wait_until([&] { return p.port.pending_text().ends_with(last); }));

    const std::string waiting = p.port.pending_text();
    EXPECT_LE(waiting.size(), received_text::default_limit);
    // Less than one line of room is left, so no more lines were dropped than necessary.
    EXPECT_GT(waiting.size(), received_text::default_limit - line_size);
    comm_status status;
    std::string error_text;
    // The status stays usable although text was lost. Many lines were dropped, yet the message
    // stands there once.
    EXPECT_FALSE(p.port.check_status(status, error_text));
    EXPECT_EQ(error_text, "Received text full: oldest lines dropped\r\n");

    std::string line;
    ASSERT_TRUE(p.port.take_line(line));
    // Skips the seven characters of "$GPTXT,"; atoi then stops at the comma, so 0000250 gives 250.
    const int first = std::atoi(line.c_str() + 7);
    EXPECT_GT(first, 0);
    EXPECT_EQ(line, line_of(first)) << "the oldest line left is whole";
    // From the oldest line left up to the last one sent, no number may be missing.
    for (int i = first + 1; i < line_count; ++i) {
        ASSERT_TRUE(p.port.take_line(line));
        ASSERT_EQ(line, line_of(i));
    }
    EXPECT_EQ(p.port.pending_text(), "");
}

// A device that never ends a line with "\r\n" (no line end at all, or a
// line feed alone) fills the received text with one over-long line, which
// goes whole at the limit: nothing is left waiting, and the Errors text must
// still say that text was dropped. The line after the next "\r\n" arrives
// whole again.
TEST(serial_port, text_without_line_ends_is_dropped_and_said_so)
{
    const std::string sentence = "$GPGGA,170834,4124.8963,N,08151.6838,W,1,05,1.5,280.2,M,-34.0,M, ,*75";
    const struct {
        const char* name;
        std::string piece;  // sent again and again
    } cases[] = {
        {"no line end", std::string(4096, 'x')},
        {"line feeds alone", "$GPTXT,01,01,02,a receiver that ends its lines with a line feed alone*00\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pty_port p;
        std::string stream;
        // Goes about an eighth past the limit: enough to overflow once, too little to fill the
        // text a second time, so a single message is expected.
        while (stream.size() <= received_text::default_limit + received_text::default_limit / 8)
            stream += c.piece;
        ASSERT_TRUE(p.pty.send(stream));

        std::string shown;
        comm_status status;
        EXPECT_TRUE(wait_until([&] {
            std::string error_text;
            p.port.check_status(status, error_text);
            // Texts are collected over the polls, because a message that was handed out is not
            // repeated by the next call.
            shown += error_text;
            return !shown.empty();
        })) << "the monitor never heard that text was dropped";
        EXPECT_EQ(shown, "Received text full: oldest lines dropped\r\n");
        EXPECT_LE(p.port.pending_text().size(), received_text::default_limit);

        // The first "\r\n" ends the over-long line. The wait stops at the first line handed over,
        // so the remains of the long line must not come out as a line of their own before the
        // sentence.
        ASSERT_TRUE(p.pty.send("\r\n" + sentence + "\r\n"));
        std::string line;
        ASSERT_TRUE(wait_until([&] { return p.port.take_line(line); }));
        EXPECT_EQ(line, sentence);
    }
}

}  // namespace
}  // namespace quill
