/*
 * Checks how serial line settings are turned into termios flags and how an open device reads,
 * writes, reports its queues and shuts down. The first test works on a termios structure in
 * memory; the others open the slave end of a pseudo-terminal, whose other end plays the remote
 * device. Tests that move data open the device and apply settings before sending, since the raw
 * mode this sets decides how bytes arrive. Calls that may block are paired with a second thread.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "platform/serial_device.h"
#include "support/pty_pair.h"

namespace quill {
namespace {

using test::pty_pair;

TEST(serial_device, sets_the_line_over_what_the_system_had)
{
    // The B constants are codes and need not equal the baud number, so each row gives both. Mark
    // parity is PARENB, PARODD and CMSPAR together. One and a half stop bits share CSTOPB with
    // two, and the 5-bit size tells them apart.
    struct line_case {
        line_settings settings;
        speed_t speed;
        tcflag_t size;
        tcflag_t parity_bits;  // of PARENB | PARODD | CMSPAR
        bool two_stop_bits;
    };
    const line_case cases[] = {
        {{4800, 8, parity_none, stop_bits_one}, B4800, CS8, 0, false},
        {{9600, 7, parity_even, stop_bits_two}, B9600, CS7, PARENB, true},
        {{115200, 8, parity_odd, stop_bits_one}, B115200, CS8, PARENB | PARODD, false},
        {{57600, 7, parity_mark, stop_bits_one}, B57600, CS7, PARENB | PARODD | CMSPAR, false},
        {{1200, 5, parity_none, stop_bits_one_and_half}, B1200, CS5, 0, true},
        {{4000000, 6, parity_none, stop_bits_one}, B4000000, CS6, 0, false},
    };
    // A cooked terminal with flow control, odd parity and two stop bits.
    termios base{};
    base.c_iflag = ICRNL | IXON | IXOFF | BRKINT;
    base.c_oflag = OPOST | ONLCR;
    base.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    base.c_cflag = CS8 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL;
    base.c_cc[VSTART] = 0x11;
    base.c_cc[VSTOP] = 0x13;
    for (const line_case& c : cases) {
        const std::string label = std::to_string(c.settings.baud);
        // Each case begins from the same base, so nothing left by the row before can help it pass.
        termios t = base;
        int error = 0;
        ASSERT_TRUE(set_line_settings(t, c.settings, error)) << label;
        EXPECT_EQ(::cfgetospeed(&t), c.speed) << label;
        EXPECT_EQ(::cfgetispeed(&t), c.speed) << label;
        // The character size is a small field and not one flag per size, so the whole masked field
        // is compared.
        EXPECT_EQ(t.c_cflag & CSIZE, c.size) << label;
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity_bits) << label;
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stop_bits) << label;
        // Raw: received "\r\n" must stay "\r\n" and nothing is echoed.
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << label;
        EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | BRKINT), 0u) << label;
        EXPECT_EQ(t.c_oflag & OPOST, 0u) << label;
        // CREAD turns the receiver on, and CLOCAL ignores the modem control lines.
        EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), tcflag_t(CREAD | CLOCAL)) << label;
        // Kept as the system had them.
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF)) << label;
        EXPECT_EQ(t.c_cflag & (CRTSCTS | HUPCL), tcflag_t(CRTSCTS | HUPCL)) << label;
        EXPECT_EQ(t.c_cc[VSTART], 0x11) << label;
        EXPECT_EQ(t.c_cc[VSTOP], 0x13) << label;
    }
}

TEST(serial_device, applies_the_line_to_the_device)
{
    pty_pair pty;
    termios before = pty.settings();
    // Set on the terminal before the device opens it; finding it again at the end shows that apply
    // changes the current settings and does not start from blank ones.
    before.c_iflag |= IXON;
    before.c_cc[VSTART] = 0x11;
    ASSERT_EQ(::tcsetattr(pty.slave(), TCSANOW, &before), 0);

    serial_device device;
    int error = 0;
    ASSERT_TRUE(device.open(pty.slave_path(), error)) << error;
    ASSERT_TRUE(device.apply({115200, 8, parity_odd, stop_bits_two}, error)) << error;

    // A pseudo-terminal keeps speed, stop bits and the rest; it always
    // reports 8 data bits without a parity bit.
    const termios t = pty.settings();
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B115200));
    // Data size and PARENB are left to the in-memory test, because a pseudo-terminal does not keep
    // them.
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_NE(t.c_cflag & PARODD, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(t.c_iflag & ICRNL, 0u);
    EXPECT_NE(t.c_iflag & IXON, 0u);
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
}

TEST(serial_device, refuses_settings_the_line_cannot_take)
{
    // Each row has one unusable value or pairing: there is no B constant for 7200 and no character
    // size for 9 data bits.
    const line_settings cases[] = {
        {7200, 8, parity_none, stop_bits_one},
        {4800, 9, parity_none, stop_bits_one},
        {4800, 8, 4, stop_bits_one},
        {4800, 8, parity_none, stop_bits_one_and_half},  // only with 5 data bits
        {4800, 8, parity_none, 3},
    };
    pty_pair pty;
    serial_device device;
    int error = 0;
    ASSERT_TRUE(device.open(pty.slave_path(), error));
    // Taken after open, so anything open itself changes is not blamed on apply.
    const termios before = pty.settings();
    for (const line_settings& s : cases) {
        // Reset for each row, so EINVAL must come from this call and not from the previous one.
        error = 0;
        EXPECT_FALSE(device.apply(s, error)) << s.baud << " " << s.data_bits << " " << s.parity << " " << s.stop_bits;
        EXPECT_EQ(error, EINVAL);
        const termios after = pty.settings();
        EXPECT_EQ(after.c_cflag, before.c_cflag) << "a refused setting changes nothing";
        EXPECT_EQ(after.c_lflag, before.c_lflag);
    }
}

// A second object is refused with EBUSY until the first closes, even within one process.
TEST(serial_device, is_exclusive_while_open)
{
    pty_pair pty;
    serial_device first, second;
    int error = 0;
    ASSERT_TRUE(first.open(pty.slave_path(), error));
    EXPECT_FALSE(second.open(pty.slave_path(), error));
    EXPECT_EQ(error, EBUSY);
    first.close();
    EXPECT_TRUE(second.open(pty.slave_path(), error)) << error;

    // first was closed above and is used again here; the system's reason for a missing path comes
    // through as ENOENT.
    EXPECT_FALSE(first.open("/nonexistent/tty", error));
    EXPECT_EQ(error, ENOENT);
}

TEST(serial_device, reports_queues_and_no_errors_on_a_pseudo_terminal)
{
    pty_pair pty;
    serial_device device;
    int error = 0;
    ASSERT_TRUE(device.open(pty.slave_path(), error));
    ASSERT_TRUE(device.apply({}, error));
    ASSERT_TRUE(pty.send("$GPRMC\r\n"));

    // A start value other than 0 proves that query writes the result.
    uint32_t line_errors = 99;
    comm_status status;
    // The bytes may take a moment to cross the pseudo-terminal, so the queue is polled until all 8
    // are there: six characters and the line end.
    ASSERT_TRUE(test::wait_until([&] { return device.query(line_errors, status, error) && status.in_queue == 8; }));
    EXPECT_EQ(line_errors, 0u);
    EXPECT_EQ(status.flags, 0u);

    ASSERT_TRUE(device.purge(error));
    ASSERT_TRUE(device.query(line_errors, status, error));
    EXPECT_EQ(status.in_queue, 0u);

    device.close();
    EXPECT_FALSE(device.query(line_errors, status, error));
}

TEST(serial_device, writes_every_byte)
{
    pty_pair pty;
    serial_device device;
    int error = 0;
    ASSERT_TRUE(device.open(pty.slave_path(), error));
    ASSERT_TRUE(device.apply({}, error));
    std::string bytes;
    // 3000 lines of 12 bytes make 36000 bytes, more than a pseudo-terminal queues at once, so
    // write_all has to continue after partial writes.
    for (int i = 0; i < 3000; ++i)
        bytes += "QDBSendAll\r\n";
    std::string got;
    // The reader must run during the write; with nobody emptying the other end, the queue would
    // fill and the write could not finish.
    std::thread reader([&] { got = pty.receive(bytes.size()); });
    EXPECT_TRUE(device.write_all(bytes.data(), bytes.size(), 10000, error)) << error;
    // got belongs to the reader thread until this join.
    reader.join();
    EXPECT_EQ(got, bytes) << "no newline translation, nothing lost";
}

TEST(serial_device, blocked_read_ends_on_wake_and_on_hang_up)
{
    for (bool hang_up : {false, true}) {
        // Held by pointer so that the hang-up round can destroy the pair while the device is still
        // open.
        auto pty = std::make_unique<pty_pair>();
        serial_device device;
        int error = 0;
        ASSERT_TRUE(device.open(pty->slave_path(), error));
        // Raw mode is needed for the next read: a line-based terminal would hold back "ab" until a
        // newline came.
        ASSERT_TRUE(device.apply({}, error));

        ASSERT_TRUE(pty->send("ab"));
        char buffer[16];
        size_t got = 0;
        // Takes the waiting bytes, so the read in the thread finds an empty queue and has to wait.
        ASSERT_EQ(device.read_some(buffer, sizeof buffer, got, error), serial_device::read_result::data);
        EXPECT_EQ(std::string(buffer, got), "ab");

        // Preset to an outcome neither round expects, so it must be replaced by the thread.
        serial_device::read_result result = serial_device::read_result::data;
        // The thread has its own error and count, and result is looked at only after the join, so
        // the two threads do not race on them.
        std::thread reader([&] {
            int e = 0;
            size_t n = 0;
            result = device.read_some(buffer, sizeof buffer, n, e);
        });
        // The reader may not have reached read_some yet. Either order works, because a wake stays
        // in force and a vanished device is still gone when the read starts.
        if (hang_up)
            pty.reset();  // the device goes away
        else
            device.wake();
        reader.join();
        EXPECT_EQ(result, hang_up ? serial_device::read_result::closed : serial_device::read_result::woken);
        if (!hang_up) {
            EXPECT_EQ(device.read_some(buffer, sizeof buffer, got, error), serial_device::read_result::woken)
                << "stays woken until closed";
        }
    }
}

}  // namespace
}  // namespace quill
