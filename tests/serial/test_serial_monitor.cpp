#include <gtest/gtest.h>

#include <memory>

#include "desk/serial/serial_monitor.h"
#include "desk/serial/serial_port.h"
#include "serial/serial_fakes.h"
#include "support/pty_pair.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::wait_until;

// A monitor on a port over a pseudo-terminal; the port is opened on demand,
// as Start GPS does after the monitor exists.
struct monitor_rig {
    // The order matters: the port keeps a pointer to ui, and the monitor is built from the port,
    // display, trail and ui, so these must exist before it and outlive it.
    test::pty_pair pty;
    test::scripted_interaction ui;
    serial_port port{&ui};
    test::recorded_display display;
    test::recorded_trail trail;
    serial_monitor monitor{port, display, trail, ui};
    // Handed to the port on attaching, apart from the trail given to the monitor; the breadcrumbs
    // checked below are those in trail.
    test::recorded_trail document_trail;

    monitor_rig() { port.device = pty.slave_path(); }
    // Returns void because the ASSERT macros need it; a failure here ends this function, not the
    // calling test.
    void start_gps()
    {
        std::string error_text;
        ASSERT_TRUE(port.open_port(error_text)) << error_text;
        ASSERT_TRUE(port.attach(&document_trail));
    }
    // Returns once the port holds the new bytes behind whatever was already waiting, so the next
    // tick sees whole lines. No tick may run meanwhile, or the comparison with the earlier text
    // would fail.
    bool receive(const std::string& bytes)
    {
        const std::string before = port.pending_text();
        return pty.send(bytes) && wait_until([&] { return port.pending_text() == before + bytes; });
    }
};

TEST(serial_monitor, a_new_monitor_shows_a_quiet_link)
{
    monitor_rig rig;
    // The recorded display starts with other values (flags all ones, errors "unset", the button
    // enabled), so the checks below hold only if the monitor set them.
    rig.monitor.set_up_controls();
    EXPECT_EQ(rig.display.flags, 0u);
    EXPECT_EQ(rig.display.buffer_sizes, "Input Buffer 0 Output Buffer 0");
    EXPECT_EQ(rig.display.errors, "");
    EXPECT_FALSE(rig.display.send_init_enabled);

    rig.start_gps();
    rig.monitor.tick();
    EXPECT_TRUE(rig.display.send_init_enabled) << "the first tick enables Send GPS Init";
    EXPECT_EQ(rig.display.buffer_sizes, "Input Buffer 0 Output Buffer 0");
}

TEST(serial_monitor, takes_one_line_per_tick_and_dispatches_it)
{
    monitor_rig rig;
    rig.start_gps();
    const std::string gsv = "$GPGSV,3,3,10,24,06,166,35,28,09,271,36*7D";
    ASSERT_TRUE(rig.receive(gsv + "\r\n*5,12,170834,41414938,-81861397\r\nhello\r\n"));

    rig.monitor.tick();
    EXPECT_EQ(rig.display.received, (std::vector<std::string>{gsv}));
    EXPECT_EQ(rig.display.parser_status, "Recognize: GPGSV");
    rig.monitor.tick();
    EXPECT_EQ(rig.display.received.size(), 2u);
    ASSERT_EQ(rig.trail.points.size(), 1u);
    // The last two fields of the "*5" line, in millionths of a degree.
    EXPECT_EQ(rig.trail.points[0].latitude, 41414938);
    EXPECT_EQ(rig.trail.points[0].longitude, -81861397);
    rig.monitor.tick();
    EXPECT_EQ(rig.display.received.back(), "hello");
    EXPECT_EQ(rig.display.parser_status, "Recognize: GPGSV") << "other lines are only listed";
    // Nothing is waiting any more, so a fourth tick leaves the list at three.
    rig.monitor.tick();
    EXPECT_EQ(rig.display.received.size(), 3u);

    // With the port closed the status is not usable and no line is taken.
    ASSERT_TRUE(rig.receive("$33\r\n"));
    rig.port.close_port();
    rig.monitor.tick();
    EXPECT_EQ(rig.display.received.size(), 3u);
    EXPECT_EQ(rig.display.buffer_sizes, "Input Buffer 0 Output Buffer 0");
}

TEST(serial_monitor, sends_the_two_requests_only_while_attached)
{
    monitor_rig rig;
    rig.start_gps();
    rig.monitor.send_gps_init();
    rig.monitor.send_all_request();
    EXPECT_EQ(rig.pty.receive(18), "ASTRALQDBSendAll\r\n") << "6 bytes, then 12";
    EXPECT_EQ(rig.display.sent, (std::vector<std::string>{"ASTRAL", "QDBSendAll\r\n"}));

    // The port is detached but not closed, and that alone must stop both requests: nothing is
    // listed as sent and nothing reaches the other end.
    rig.port.detach();
    rig.monitor.send_gps_init();
    rig.monitor.send_all_request();
    EXPECT_FALSE(rig.display.send_init_enabled);
    EXPECT_EQ(rig.display.sent.size(), 2u);
    EXPECT_FALSE(rig.pty.output_waiting());
}

TEST(serial_monitor, log_holds_the_items_between_two_presses)
{
    test::temp_dir dir;
    const std::string path = dir.file("capture.txt");
    monitor_rig rig;
    rig.start_gps();
    const std::string gsv = "$GPGSV,3,3,10,24,06,166,35,28,09,271,36*7D";

    rig.monitor.feed_test_sentence();  // before logging: not in the file
    rig.monitor.toggle_log();          // the chooser is cancelled
    EXPECT_FALSE(rig.monitor.logging());

    // The chooser answers with the paths queued here; with none queued, as above, it counts as
    // cancelled.
    rig.ui.save_files.push_back(path);
    rig.monitor.toggle_log();
    ASSERT_TRUE(rig.monitor.logging());
    EXPECT_EQ(rig.display.log_caption, "Stop Log");
    rig.monitor.feed_test_sentence();
    EXPECT_EQ(rig.display.parser_status, "Checksum error : 117 - 85");
    ASSERT_TRUE(rig.receive(gsv + "\r\n*5,12,170834,41414938,-81861397\r\nhello\r\n"));
    for (int i = 0; i < 3; ++i)
        rig.monitor.tick();
    rig.monitor.toggle_log();
    EXPECT_EQ(rig.display.log_caption, "Log");
    rig.monitor.feed_test_sentence();  // after logging: not in the file

    // Of the three received lines only the GPGSV sentence is logged, followed by its parser
    // status. The position line and "hello" leave no trace in the file.
    EXPECT_EQ(test::read_file_bytes(path), std::string(test_sentence_text) +
                                               "\r\nChecksum error : 117 - 85\r\n" + gsv +
                                               "\r\nRecognize: GPGSV\r\n");

    // A file that cannot be created is said, and logging stays off.
    const std::string missing = dir.file("missing/folder/serial.log");
    rig.ui.save_files.push_back(missing);
    rig.monitor.toggle_log();
    EXPECT_FALSE(rig.monitor.logging());
    EXPECT_EQ(rig.display.log_caption, "Log");
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    EXPECT_EQ(rig.ui.messages[0], "Unable to create the log file " + missing + ": No such file or directory.");
}

TEST(serial_monitor, a_device_that_goes_away_is_shown_until_stop_gps)
{
    auto rig = std::make_unique<monitor_rig>();
    rig->start_gps();
    // One whole line and the start of a second. Only the first may be listed, since the second
    // never gets its line end.
    ASSERT_TRUE(rig->receive("$GPGSV,3,3,10,24,06,166,35,28,09,271,36*7D\r\n$GPGSV,3,1"));
    // The other end closes: what was received still reaches the list.
    rig->pty.hang_up();
    const char gone[] = "The device hung up; Stop GPS and Start GPS connect again.\r\n";
    // The hang-up may take a while to be noticed, so ticks are repeated until the message shows.
    ASSERT_TRUE(wait_until([&] {
        rig->monitor.tick();
        return rig->display.errors == gone;
    }));
    for (int i = 0; i < 3; ++i)
        rig->monitor.tick();
    EXPECT_EQ(rig->display.errors, gone) << "stays on show";
    EXPECT_EQ(rig->display.received.size(), 1u);
    rig->port.close_port();
    rig->monitor.tick();
    EXPECT_EQ(rig->display.errors, "") << "Stop GPS clears it";

    // A new receiver: the line cut off by the old one does not spoil the
    // first line of the new one.
    test::pty_pair again;
    // The same port object is opened again, so text left in it would show: a kept fragment would
    // make the first line "$GPGSV,3,1hello".
    rig->port.device = again.slave_path();
    std::string error_text;
    ASSERT_TRUE(rig->port.open_port(error_text)) << error_text;
    ASSERT_TRUE(again.send("hello\r\n"));
    std::string line;
    ASSERT_TRUE(wait_until([&] { return rig->port.take_line(line); }));
    EXPECT_EQ(line, "hello");
}

}  // namespace
}  // namespace quill
