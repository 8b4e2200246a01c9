/*
 * Drives a serial line through a non-blocking descriptor held for exclusive use. After open, apply
 * sets speed and framing, write_all and read_some move the bytes, and query reports queue lengths
 * and the line errors since the previous query. read_some waits without a time limit on the device
 * and on an eventfd, and wake writes to the eventfd to end that wait. Functions that return bool
 * and take an error argument put an errno code there when they return false.
 */
#include "platform/serial_device.h"

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/serial.h>
#endif

namespace quill {

namespace {

// Accepts listed rates only and does not round to a near one. Which of the higher rates exist
// depends on the system's headers.
bool speed_for(int32_t baud, speed_t& speed)
{
    struct entry {
        int32_t baud;
        speed_t speed;
    };
    static const entry table[] = {
        {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200}, {300, B300},
        {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800}, {9600, B9600},
        {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
#ifdef B460800
        {460800, B460800},
#endif
#ifdef B921600
        {921600, B921600},
#endif
#ifdef B4000000
        {1000000, B1000000}, {2000000, B2000000}, {4000000, B4000000},
#endif
    };
    for (const entry& e : table) {
        if (e.baud == baud) {
            speed = e.speed;
            return true;
        }
    }
    return false;
}

// An ioctl that the device does not know counts as "nothing to report".
bool not_supported(int error)
{
    return error == ENOTTY || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

}  // namespace

serial_device::~serial_device()
{
    close();
}

bool serial_device::open(const std::string& path, int& error)
{
    // Opening again releases the earlier device first. The new descriptors stay in local variables
    // until every step has worked, so a failed open leaves the object closed.
    close();
    // O_NONBLOCK keeps open from waiting for a carrier and makes reads and writes return EAGAIN,
    // on which read_some and write_all rely. O_NOCTTY keeps the line from becoming the controlling
    // terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // TIOCEXCL keeps other programs out; the lock also keeps out a second
    // open by a privileged user, whom TIOCEXCL lets through.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A device held by another lock is reported as EBUSY, the same code that TIOCEXCL causes
        // for a refused open.
        error = (errno == EWOULDBLOCK) ? EBUSY : errno;
        ::close(fd);
        return false;
    }
    if (::ioctl(fd, TIOCEXCL) != 0 && !not_supported(errno)) {
        error = errno;
        ::close(fd);
        return false;
    }
    const int wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd < 0) {
        error = errno;
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    wake_fd_ = wake_fd;
    // The driver's counts may already be above zero; this snapshot keeps old errors out of the
    // first query.
    counters_known_ = read_counters(last_counters_);
    return true;
}

void serial_device::close()
{
    if (fd_ >= 0) {
        // Exclusive mode belongs to the device, not to this descriptor.
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }
    if (wake_fd_ >= 0) {
        ::close(wake_fd_);
        wake_fd_ = -1;
    }
    counters_known_ = false;
}

bool serial_device::purge(int& error)
{
    // Discards both the input not yet read and the output not yet sent.
    if (::tcflush(fd_, TCIOFLUSH) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool set_line_settings(termios& line, const line_settings& settings, int& error)
{
    // Works on a copy that is stored only at the end, so a rejected setting leaves the caller's
    // line unchanged.
    termios t = line;
    speed_t speed{};
    if (!speed_for(settings.baud, speed)) {
        error = EINVAL;
        return false;
    }
    tcflag_t size = 0;
    switch (settings.data_bits) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: error = EINVAL; return false;
    }

    // Raw line: no line editing, echo, signals or newline translation in
    // either direction. Flow control (IXON/IXOFF/CRTSCTS) and the special
    // characters stay as the system had them.
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;

    // The sizes are values of one shared bit field, so the old value must be cleared before the
    // new one is set.
    t.c_cflag &= ~tcflag_t(CSIZE);
    t.c_cflag |= size;

    // Parity starts from cleared bits, so that going from odd to even leaves no PARODD behind.
    t.c_cflag &= ~tcflag_t(PARENB | PARODD);
#ifdef CMSPAR
    t.c_cflag &= ~tcflag_t(CMSPAR);
#endif
    switch (settings.parity) {
    case parity_none: break;
    case parity_odd: t.c_cflag |= PARENB | PARODD; break;
    case parity_even: t.c_cflag |= PARENB; break;
    case parity_mark:
#ifdef CMSPAR
        // CMSPAR makes the parity bit constant, and PARODD together with it selects the constant
        // 1, which is mark.
        t.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
#else
        error = EINVAL;
        return false;
#endif
    default: error = EINVAL; return false;
    }

    switch (settings.stop_bits) {
    case stop_bits_one: t.c_cflag &= ~tcflag_t(CSTOPB); break;
    case stop_bits_two: t.c_cflag |= CSTOPB; break;
    case stop_bits_one_and_half:
        // UARTs send one and a half stop bits for "two" only with 5 data
        // bits; with any other size the system has no such setting.
        if (settings.data_bits != 5) {
            error = EINVAL;
            return false;
        }
        t.c_cflag |= CSTOPB;
        break;
    default: error = EINVAL; return false;
    }

    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) {
        error = errno;
        return false;
    }
    line = t;
    return true;
}

bool serial_device::apply(const line_settings& settings, int& error)
{
    // Starts from the device's present settings, because set_line_settings changes some fields and
    // relies on the others being filled in.
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) {
        error = errno;
        return false;
    }
    if (!set_line_settings(t, settings, error))
        return false;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool serial_device::read_counters(counters& out) const
{
#if defined(__linux__) && defined(TIOCGICOUNT)
    serial_icounter_struct icount{};
    // A driver without these counters is no error: query then simply reports no line errors.
    if (::ioctl(fd_, TIOCGICOUNT, &icount) != 0)
        return false;
    out.frame = icount.frame;
    out.overrun = icount.overrun;
    out.parity = icount.parity;
    out.brk = icount.brk;
    out.buf_overrun = icount.buf_overrun;
    return true;
#else
    (void)out;
    return false;
#endif
}

bool serial_device::query(uint32_t& line_errors, comm_status& status, int& error)
{
    line_errors = 0;
    status = comm_status{};
    if (fd_ < 0) {
        error = EBADF;
        return false;
    }
    // The input count is required, but a device that cannot tell its output count is reported with
    // an empty output queue.
    int count = 0;
    if (::ioctl(fd_, FIONREAD, &count) != 0) {
        error = errno;
        return false;
    }
    status.in_queue = count > 0 ? uint32_t(count) : 0;
    count = 0;
    if (::ioctl(fd_, TIOCOUTQ, &count) == 0)
        status.out_queue = count > 0 ? uint32_t(count) : 0;
    else if (!not_supported(errno)) {
        error = errno;
        return false;
    }

    // Of the seven flags the driver tells only whether output waits for CTS.
    termios t{};
    int lines = 0;
    if (::tcgetattr(fd_, &t) == 0 && (t.c_cflag & CRTSCTS) && ::ioctl(fd_, TIOCMGET, &lines) == 0 &&
        !(lines & TIOCM_CTS))
        status.flags |= status_cts_hold;

    counters now;
    if (read_counters(now)) {
        // A flag means that its count has moved since the last reading. If frame goes from 3 to 5,
        // this query sets line_error_frame once, and the next one, still at 5, does not. Without
        // an earlier reading the counts only become the new baseline.
        if (counters_known_) {
            if (now.brk != last_counters_.brk)
                line_errors |= line_error_break;
            if (now.frame != last_counters_.frame)
                line_errors |= line_error_frame;
            if (now.overrun != last_counters_.overrun)
                line_errors |= line_error_overrun;
            if (now.buf_overrun != last_counters_.buf_overrun)
                line_errors |= line_error_rx_overflow;
            if (now.parity != last_counters_.parity)
                line_errors |= line_error_parity;
        }
        last_counters_ = now;
        counters_known_ = true;
    }
    return true;
}

// True means the driver has accepted all the bytes, though it may still be sending them.
// timeout_ms limits each wait for room, not the whole call, and a negative value waits without
// limit. After a failure some bytes may already have gone out, and their number is not reported.
bool serial_device::write_all(const char* bytes, size_t length, int timeout_ms, int& error)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd_, bytes + done, length - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            error = errno;
            return false;
        }
        // Reached when the driver has no room: wait until it can take more, then write the rest.
        pollfd p{fd_, POLLOUT, 0};
        const int ready = ::poll(&p, 1, timeout_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            error = errno;
            return false;
        }
        if (ready == 0) {
            error = ETIMEDOUT;
            return false;
        }
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            error = EIO;
            return false;
        }
    }
    return true;
}

// Needs an open device and a capacity above zero, since a read of no bytes would look like a
// hang-up. got is non-zero only when the result is data.
serial_device::read_result serial_device::read_some(char* buffer, size_t capacity, size_t& got, int& error)
{
    got = 0;
    for (;;) {
        pollfd p[2] = {{wake_fd_, POLLIN, 0}, {fd_, POLLIN, 0}};
        const int ready = ::poll(p, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return read_result::closed;
        }
        // Checked before the device, so a wake wins even over waiting data. The eventfd is not
        // read here, so later calls return woken as well until the device is opened anew.
        if (p[0].revents)
            return read_result::woken;
        if (p[1].revents & POLLNVAL)
            return read_result::closed;
        // A hang-up or error still leads to a read, so that bytes received before it are delivered
        // first.
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::read(fd_, buffer, capacity);
            if (n > 0) {
                got = size_t(n);
                return read_result::data;
            }
            if (n == 0)
                return read_result::closed;  // hang-up: nothing more will come
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Polling again would report the same hang-up at once, and the loop would spin
                // without end.
                if (p[1].revents & (POLLHUP | POLLERR))
                    return read_result::closed;
                continue;
            }
            error = errno;
            return read_result::failed;
        }
    }
}

void serial_device::wake()
{
    if (wake_fd_ >= 0) {
        // An eventfd takes an 8-byte integer and adds it to its counter; a counter above zero
        // makes the descriptor readable, which ends the poll in read_some.
        const uint64_t one = 1;
        // Nothing to do on failure: the counter is then already non-zero.
        [[maybe_unused]] ssize_t n = ::write(wake_fd_, &one, sizeof one);
    }
}

}  // namespace quill
