// The serial link in the program: Serial Configuration, Start and Stop GPS
// and the monitor window, over a real pseudo-terminal pair.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>
#include <termios.h>

#include <thread>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

#include "desk/app/window_help.h"
#include "desk/serial/qt/dialog_serial_configuration.h"
#include "desk/serial/serial_monitor.h"
#include "serial/serial_fakes.h"
#include "app/serial_link_fixture.h"
#include "routes/zone_guard.h"

namespace quill::test {
namespace {

// Open descriptors of this process that lead to target.
size_t descriptors_to(const std::string& target)
{
    size_t n = 0;
    // Linux lists each open descriptor here as a symbolic link to what it leads to. If the
    // directory cannot be opened, the count stays 0.
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(d)) {
            // Descriptor entries are named by their numbers, so a leading dot can only be "." or
            // "..".
            if (e->d_name[0] == '.')
                continue;
            char link[512];
            // readlink() adds no terminating zero, so the string is built from the returned
            // length. A failure returns -1 and is passed over.
            const ssize_t length =
                ::readlink((std::string("/proc/self/fd/") + e->d_name).c_str(), link, sizeof link - 1);
            if (length > 0 && std::string(link, size_t(length)) == target)
                ++n;
        }
        ::closedir(d);
    }
    return n;
}


// One row of the table below: the values put into the port, then the text each list must show for
// them. The same values are compared again after OK.
struct shown_fields {
    int32_t port, baud, parity, data_bits, stop_bits;
    std::string device;
    // What the five lists show ("" for no item).
    std::string port_text, baud_text, parity_text, data_bits_text, stop_bits_text;
};

TEST(dialog_serial_configuration, shows_the_fields_and_ok_keeps_what_no_item_names)
{
    const std::vector<std::string> devices{"/dev/serial/by-id/usb-GPS", "/dev/ttyUSB0"};
    // The numbers are codes, not always the text itself: stop bits 0, 1 and 2 show as "1", "1.5"
    // and "2". In the fourth row 7200 baud, 9 data bits and stop code 5 match no item and show as
    // empty. A device, where there is one, is shown in place of the COM port.
    const shown_fields cases[] = {
        {1, 4800, 0, 8, 0, "", "COM1", "4800", "None", "8", "1"},
        {2, 9600, 1, 7, 2, "", "COM2", "9600", "Odd", "7", "2"},
        {3, 115200, 2, 8, 1, "", "COM3", "115200", "Even", "8", "1.5"},
        {1, 7200, 3, 9, 5, "", "COM1", "", "Mark", "", ""},  // set in the profile by hand
        {5, 4800, 0, 8, 0, "", "COM5", "4800", "None", "8", "1"},
        {1, 4800, 0, 8, 0, "/dev/ttyUSB0", "/dev/ttyUSB0", "4800", "None", "8", "1"},
        {1, 4800, 0, 8, 0, "/dev/pts/7", "/dev/pts/7", "4800", "None", "8", "1"},  // not present: still named
    };
    for (const shown_fields& c : cases) {
        serial_port port;
        port.port = c.port;
        port.baud = c.baud;
        port.parity = c.parity;
        port.data_bits = c.data_bits;
        port.stop_bits = c.stop_bits;
        port.device = c.device;
        dialog_serial_configuration dialog(port, devices);
        EXPECT_EQ(dialog.windowTitle(), "Serial Configuration");
        EXPECT_EQ(dialog.port_list()->currentText().toStdString(), c.port_text) << c.port;
        EXPECT_EQ(dialog.baud_list()->currentText().toStdString(), c.baud_text) << c.baud;
        EXPECT_EQ(dialog.parity_list()->currentText().toStdString(), c.parity_text) << c.parity;
        EXPECT_EQ(dialog.data_bits_list()->currentText().toStdString(), c.data_bits_text) << c.data_bits;
        EXPECT_EQ(dialog.stop_bits_list()->currentText().toStdString(), c.stop_bits_text) << c.stop_bits;
        // COM1 to COM3 take indices 0 to 2, so the devices start at 3. This holds for COM5 and
        // /dev/pts/7 too: naming a value outside the list puts nothing ahead of the devices.
        EXPECT_EQ(dialog.port_list()->itemText(3).toStdString(), devices[0]);
        QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Nothing was chosen, so OK must write every field back as it was, including 7200, 9 and
        // 5, whose lists were empty.
        EXPECT_EQ(port.port, c.port);
        EXPECT_EQ(port.baud, c.baud);
        EXPECT_EQ(port.parity, c.parity);
        EXPECT_EQ(port.data_bits, c.data_bits);
        EXPECT_EQ(port.stop_bits, c.stop_bits);
        EXPECT_EQ(port.device, c.device);
    }

    // Choosing COM3 forgets a device; choosing a device keeps the port number.
    serial_port port;
    port.device = "/dev/ttyUSB0";
    {
        dialog_serial_configuration dialog(port, devices);
        // Index 2 is COM3. The port starts with a device, so an empty device afterwards shows that
        // the choice cleared it.
        dialog.port_list()->setCurrentIndex(2);
        dialog.baud_list()->setCurrentIndex(dialog.baud_list()->findText("57600"));
        dialog.parity_list()->setCurrentIndex(dialog.parity_list()->findText("Even"));
        dialog.data_bits_list()->setCurrentIndex(0);
        dialog.stop_bits_list()->setCurrentIndex(2);
        dialog.accept();
    }
    EXPECT_EQ(port.port, 3);
    EXPECT_EQ(port.device, "");
    EXPECT_EQ(port.baud, 57600);
    EXPECT_EQ(port.parity, parity_even);
    EXPECT_EQ(port.data_bits, 7);
    EXPECT_EQ(port.stop_bits, stop_bits_two);
    {
        // This second dialog works on the port the first one left at 3, which is how the test sees
        // that choosing a device keeps the number.
        dialog_serial_configuration dialog(port, devices);
        dialog.port_list()->setCurrentIndex(3);
        dialog.accept();
    }
    EXPECT_EQ(port.port, 3);
    EXPECT_EQ(port.device, devices[0]);
}

TEST_F(serial_link_test, serial_configuration_sets_the_line_that_the_next_start_gps_opens)
{
    pty_pair pty;
    start();
    ASSERT_TRUE(frame().router().state_of(cmd_serial_configuration).enabled);
    // The answer is queued before the command runs, because run() comes back after the dialog has
    // closed.
    when_modal<dialog_serial_configuration>([&](dialog_serial_configuration* dialog) {
        // Help opens the guide beside the dialog.
        QTest::mouseClick(dialog->findChild<QPushButton*>("help"), Qt::LeftButton);
        // The simulator's pseudo-terminal is typed in.
        dialog->port_list()->lineEdit()->setText(QString::fromStdString(pty.slave_path()));
        dialog->baud_list()->setCurrentIndex(dialog->baud_list()->findText("57600"));
        dialog->parity_list()->setCurrentIndex(dialog->parity_list()->findText("Even"));
        dialog->data_bits_list()->setCurrentIndex(dialog->data_bits_list()->findText("7"));
        dialog->stop_bits_list()->setCurrentIndex(dialog->stop_bits_list()->findText("2"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    });
    ASSERT_TRUE(frame().run(cmd_serial_configuration));
    // The guide is still open although the dialog it was called from has been accepted.
    EXPECT_TRUE(app->help_window()->isVisible());
    EXPECT_EQ(app->serial().device, pty.slave_path());

    start_gps();
    ASSERT_TRUE(app->serial().is_open());
    // The settings are read from the terminal itself, which shows that the chosen values reached
    // the line and not just the port's fields.
    const termios line = pty.settings();
    EXPECT_EQ(cfgetispeed(&line), speed_t(B57600));
    EXPECT_EQ(cfgetospeed(&line), speed_t(B57600));
    EXPECT_TRUE(line.c_cflag & CSTOPB);
    // A pseudo-terminal always holds 8 bits without parity, whatever is set;
    // the fields it was opened with say what was asked for.
    EXPECT_EQ(app->serial().data_bits, 7);
    EXPECT_EQ(app->serial().parity, parity_even);
    // While a document receives, the line cannot change under it.
    EXPECT_FALSE(frame().router().state_of(cmd_serial_configuration).enabled);
    EXPECT_FALSE(frame().router().state_of(cmd_start_gps).enabled);
    EXPECT_TRUE(frame().router().state_of(cmd_stop_gps).enabled);

    ASSERT_TRUE(frame().run(cmd_stop_gps));
    EXPECT_FALSE(app->serial().is_open());
    EXPECT_TRUE(frame().router().state_of(cmd_serial_configuration).enabled);
    EXPECT_TRUE(frame().router().state_of(cmd_start_gps).enabled);

    // At exit the settings keep the device.
    app->exit_instance();
    EXPECT_EQ(store.get_text("Comm", "Device", ""), pty.slave_path());
    EXPECT_EQ(store.get_text("Comm", "Baud", ""), "57600");
    // The parity is stored as its code, and 2 is Even, as in the dialog's table. The baud rate is
    // stored as the rate itself.
    EXPECT_EQ(store.get_text("Comm", "Parity", ""), "2");
}

TEST_F(serial_link_test, the_monitor_lists_parses_sends_and_logs)
{
    pty_pair pty;
    // The device goes into the store before start(). Once the program runs, these tests set it on
    // app->serial() instead.
    store.set_text("Comm", "Device", pty.slave_path());
    start();
    start_gps();
    view_serial_port& view = *monitor();
    // 135 is the menu while the monitor is in front; with no window open a later test finds 128.
    EXPECT_EQ(frame().current_menu(), 135);
    EXPECT_TRUE(view.timer_running());
    for (int i = 0; i < 7; ++i) {
        // The temporary made by toLatin1() lives to the end of this statement, so the pointer is
        // valid throughout the call.
        auto* box = control<QCheckBox>(QString("status_flag_%1").arg(i).toLatin1().constData());
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QPushButton>("send_gps_init")->isEnabled(); }, 5000))
        << "the first tick enables Send GPS Init";
    EXPECT_EQ(text_of("buffer_sizes"), "Input Buffer 0 Output Buffer 0");

    // Logging on: the capture file takes the traffic as CR LF lines.
    const std::string log_path = dir.file("capture.txt");
    when_modal<QFileDialog>([&](QFileDialog* d) {
        d->selectFile(QString::fromStdString(log_path));
        static_cast<QDialog*>(d)->accept();
    });
    QTest::mouseClick(control<QPushButton>("log"), Qt::LeftButton);
    ASSERT_TRUE(view.monitor().logging());
    EXPECT_EQ(control<QPushButton>("log")->text(), "Stop Log");

    const std::string gsv = "$GPGSV,3,3,10,24,06,166,35,28,09,271,36*7D";
    // The sentence ends in *29, hexadecimal for 41, while the XOR of the characters between $ and
    // * is 28, or 40. The status names the stated value first and the computed one second.
    const std::string bad = "$GPRMC,125106,V,3854.5087,N,07726.4523,W,0.0,0.0,241011,10.5,W,S*29";
    const std::string gga = with_checksum("$GPGGA,125106,3854.5087,N,07726.4523,W,1,10,2.0,268.8,M,-33.9,M,,");
    ASSERT_TRUE(pty.send(gsv + "\r\n"));
    // The status holds the latest result alone, so each sentence must be listed before the next is
    // sent.
    ASSERT_TRUE(wait_for_rows(1));
    EXPECT_EQ(text_of("status"), "Recognize: GPGSV");
    ASSERT_TRUE(pty.send(bad + "\r\n"));
    ASSERT_TRUE(wait_for_rows(2));
    EXPECT_EQ(text_of("status"), "Checksum error : 41 - 40");
    // The plain line arrives after the GGA sentence and gets a row, yet the status stays at "Fix
    // 1".
    ASSERT_TRUE(pty.send(gga + "\r\nnot a sentence\r\n"));
    ASSERT_TRUE(wait_for_rows(4));
    EXPECT_EQ(text_of("status"), "Fix 1");
    EXPECT_EQ(list_rows(received()), (std::vector<std::string>{gsv, bad, gga, "not a sentence"}));
    EXPECT_EQ(received()->currentRow(), 3) << "the newest line is selected";

    // Send GPS Init writes exactly "ASTRAL"; the send-all request from the
    // window's menu writes "QDBSendAll\r\n".
    QTest::mouseClick(control<QPushButton>("send_gps_init"), Qt::LeftButton);
    // Six bytes are the whole message, without a line end. Together with the 12 bytes of the next
    // request they account for everything written, which is why no output may be waiting
    // afterwards.
    EXPECT_EQ(pty.receive(6), "ASTRAL");
    QAction* send_all = nullptr;
    // The menu entry is found by the command number in its data, so its wording can change freely.
    for (QAction* action : view.context_menu()->actions())
        if (action->data().toInt() == cmd_send_all_points)
            send_all = action;
    ASSERT_NE(send_all, nullptr);
    send_all->trigger();
    EXPECT_EQ(pty.receive(12), "QDBSendAll\r\n");
    EXPECT_FALSE(pty.output_waiting());
    // Sent rows keep their line ends, whereas received rows are listed without them.
    EXPECT_EQ(list_rows(sent()), (std::vector<std::string>{"ASTRAL", "QDBSendAll\r\n"}));

    // The test sentence through the command route of the monitor window.
    ASSERT_TRUE(frame().run(cmd_serial_monitor_command));
    EXPECT_EQ(text_of("status"), "Checksum error : 117 - 85");

    QTest::mouseClick(control<QPushButton>("log"), Qt::LeftButton);
    EXPECT_FALSE(view.monitor().logging());
    EXPECT_EQ(control<QPushButton>("log")->text(), "Log");
    // Each sentence is followed by the status it produced. The line "not a sentence" and the two
    // sent texts do not appear in the file.
    EXPECT_EQ(read_file_bytes(log_path), gsv + "\r\nRecognize: GPGSV\r\n" + bad + "\r\nChecksum error : 41 - 40\r\n" +
                                             gga + "\r\nFix 1\r\n" + test_sentence_text +
                                             "\r\nChecksum error : 117 - 85\r\n");
    // Nothing more reaches the file once logging is off.
    ASSERT_TRUE(pty.send(gsv + "\r\n"));
    // The row shows that the monitor has handled the line, so the file is not read too early.
    ASSERT_TRUE(wait_for_rows(5));
    // The file begins with this sentence, so the search starts behind it and would find only a
    // second copy.
    EXPECT_EQ(read_file_bytes(log_path).find(gsv, gsv.size()), std::string::npos);
}

TEST_F(serial_link_test, handheld_points_become_breadcrumbs_on_the_map)
{
    pty_pair pty;
    store.set_text("Comm", "Device", pty.slave_path());
    // The expected times are absolute, so the time zone is fixed and the result does not depend on
    // the machine.
    zone_guard zone("UTC0");
    start();
    start_gps();
    // The third field is the time of day as hhmmss, followed by latitude and longitude. All three
    // lines get a row in the monitor, but the last has two commas and leaves no point.
    ASSERT_TRUE(pty.send("*1,0,170834,38897700,-77036500\r\n*2,0,170904,38898000,-77035000\r\n*1,2,3\r\n"));
    ASSERT_TRUE(wait_for_rows(3));
    const trail_list& trail = document().doc().trail;
    ASSERT_EQ(trail.count(), 2) << "a line without four commas adds nothing";
    EXPECT_EQ(trail.first()->lat, 38897700);
    EXPECT_EQ(trail.first()->lon, -77036500);
    // 17:08:34 is 61714 seconds into the day, added to 868233600 for its midnight. The second
    // point, at 17:09:04, comes out 30 higher.
    EXPECT_EQ(trail.first()->time, 868295314);  // 7 July 1997 17:08:34
    EXPECT_EQ(trail.last()->time, 868295344);
    // The trail now has something to save.
    frame().mdi_area()->setActiveSubWindow(document().frames().front());
    EXPECT_TRUE(frame().router().state_of(cmd_file_save).enabled);
}

TEST_F(serial_link_test, a_device_that_goes_away_is_shown_and_a_new_start_works)
{
    auto pty = std::make_unique<pty_pair>();
    store.set_text("Comm", "Device", pty->slave_path());
    start();
    start_gps();
    EXPECT_EQ(descriptors_to(pty->slave_path()), 2u) << "the port's and the test's";
    ASSERT_TRUE(pty->send("$GPGSV,3,3,10,24,06,166,35,28,09,271,36*7D\r\n"));
    ASSERT_TRUE(wait_for_rows(1));
    const std::string pty_path = pty->slave_path();
    pty->hang_up();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return text_of("errors") == "The device hung up; Stop GPS and Start GPS connect again."; }, 5000));
    // The wait leaves time for further ticks, none of which may clear or replace the message.
    QTest::qWait(300);
    EXPECT_EQ(text_of("errors"), "The device hung up; Stop GPS and Start GPS connect again.") << "stays on show";

    ASSERT_TRUE(frame().run(cmd_stop_gps));
    EXPECT_FALSE(monitor()->timer_running());
    // (The core tests count every descriptor across Stop and Start; Qt here
    // opens descriptors of its own as it goes.)
    EXPECT_EQ(descriptors_to(pty_path), 0u) << "the port let go of the device";

    // A new receiver: Start GPS opens it from the monitor window.
    pty_pair again;
    // The program is already running, so the new device is set on the port directly.
    app->serial().device = again.slave_path();
    ASSERT_TRUE(frame().run(cmd_start_gps));
    ASSERT_TRUE(again.send("hello\r\n"));
    // The row from the first receiver stays listed across Stop and Start, so the new line is the
    // second.
    ASSERT_TRUE(wait_for_rows(2));
    EXPECT_EQ(text_of("errors"), "");
    ASSERT_TRUE(frame().run(cmd_stop_gps));

    // A device that is not there: the message, and nothing stays open.
    app->serial().device = dir.file("no-such-device");
    std::string message;
    accept_message(message);
    // run() returns true although the device cannot be opened: it tells that the command was
    // carried out, not that the port is open.
    ASSERT_TRUE(frame().run(cmd_start_gps));
    EXPECT_EQ(message, "Unable to open " + dir.file("no-such-device") + ".  Device may be in use.");
    EXPECT_FALSE(app->serial().is_open());
    EXPECT_TRUE(frame().router().state_of(cmd_start_gps).enabled);
    EXPECT_FALSE(frame().router().state_of(cmd_stop_gps).enabled);
}

TEST_F(serial_link_test, the_monitor_window_closes_and_opens_again_without_touching_the_port)
{
    pty_pair pty;
    store.set_text("Comm", "Device", pty.slave_path());
    start();
    start_gps();
    // Closing the monitor leaves the document receiving.
    document().frame_showing(view_kind::monitor)->close();
    // The window is gone only after pending events have been handled, so monitor() is asked after
    // this.
    settle();
    EXPECT_EQ(monitor(), nullptr);
    EXPECT_TRUE(app->serial().is_open());
    // The port is attached to the document, not to the monitor window, which is why closing the
    // window does not end reception.
    EXPECT_EQ(app->serial().attached(), &document().doc());
    // Monitor opens it again, and it goes on taking the lines.
    ASSERT_TRUE(frame().run(cmd_monitor));
    ASSERT_NE(monitor(), nullptr);
    EXPECT_TRUE(monitor()->timer_running());
    ASSERT_TRUE(pty.send("hello\r\n"));
    EXPECT_TRUE(wait_for_rows(1));
    ASSERT_TRUE(frame().run(cmd_stop_gps));

    // With no window open, Monitor opens a new map with its monitor, and
    // leaves the port closed.
    document().close_all_windows();
    settle();
    ASSERT_TRUE(app->documents().empty());
    EXPECT_EQ(frame().current_menu(), 128);
    ASSERT_TRUE(frame().router().state_of(cmd_monitor).enabled);
    ASSERT_TRUE(frame().run(cmd_monitor));
    ASSERT_EQ(app->documents().size(), 1u);
    ASSERT_NE(monitor(), nullptr);
    // Monitor opens a window and does not start reception; the timer and the port wait for Start
    // GPS.
    EXPECT_FALSE(monitor()->timer_running());
    EXPECT_FALSE(app->serial().is_open());
    EXPECT_EQ(frame().current_menu(), 135);
}

TEST_F(serial_link_test, a_flooding_device_keeps_the_monitor_to_one_short_row_per_tick)
{
    pty_pair pty;
    store.set_text("Comm", "Device", pty.slave_path());
    start();
    start_gps();
    monitor()->stop_timer();  // ticked by hand, to count rows per tick
    // Binary garbage with a few line ends, then one line of 300,000 bytes.
    std::string garbage;
    // 37 is odd, so every 256 steps run through all byte values once. Line feed falls at step 83
    // and carriage return at step 90 of each round, never side by side. The first CR LF pair is
    // therefore the one appended below, and the garbage makes one row.
    for (int i = 0; i < 200000; ++i)
        garbage += char((i * 37 + 11) & 0xFF);
    garbage += "\r\n";
    const std::string flood = garbage + std::string(300000, 'x') + "\r\n$33\r\n";
    // The flood is about 500,000 bytes, far more than a pseudo-terminal buffers. It needs a thread
    // of its own, since this one has to keep reading for the send to finish.
    std::thread writer([&] { pty.send(flood); });
    int ticks = 0;
    // The limit of 2000 ticks ends the loop if the three expected rows never come.
    while (received()->count() < 10 && ticks < 2000) {
        const int before = received()->count();
        monitor()->monitor().tick();
        ++ticks;
        EXPECT_LE(received()->count() - before, 1);
        if (received()->count() == 3)
            break;
        QTest::qWait(1);
    }
    // The thread is joined ahead of the ASSERT, which may leave the test early; destroying a
    // thread that is still joinable ends the whole process.
    writer.join();
    ASSERT_GE(received()->count(), 3);
    for (int i = 0; i < received()->count(); ++i)
        EXPECT_LE(received()->item(i)->text().size(), view_serial_port::shown_line_length + 1);
    EXPECT_EQ(received()->item(1)->text().toStdString(), std::string(1024, 'x') + "\u2026");
    // The short line behind the overlong one arrives whole, so the cut ends at the line end and
    // takes nothing from what follows.
    EXPECT_EQ(received()->item(2)->text().toStdString(), "$33");
}

}  // namespace
}  // namespace quill::test
