#include "pty_device.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace quill::gps {

pty_device::~pty_device()
{
    if (master_ >= 0)
        ::close(master_);
}

bool pty_device::open(std::string& error_text)
{
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        error_text += std::string("Unable to open a pseudo-terminal: ") + std::strerror(errno) + ".\n";
        return false;
    }
    termios line{};
    if (::tcgetattr(slave, &line) == 0) {
        ::cfmakeraw(&line);
        ::tcsetattr(slave, TCSANOW, &line);
    }
    // Closed here, so that a hang-up on this end says whether a program has
    // the device open; the line settings stay with the pair.
    ::close(slave);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    path_ = name;
    return true;
}

bool pty_device::wait(int timeout_ms, std::string& received)
{
    pollfd p{master_, short(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0};
    if (::poll(&p, 1, timeout_ms) < 0)
        return false;
    // Without a program on the other end the master reports a hang-up.
    const bool connected = !(p.revents & POLLHUP);
    if (!connected)
        return false;
    if (p.revents & POLLIN) {
        char buffer[512];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, size_t(n));
    }
    write_pending();
    return true;
}

bool pty_device::queue(const std::string& bytes)
{
    if (pending_.size() + bytes.size() > queue_limit)
        return false;
    pending_ += bytes;
    write_pending();
    return true;
}

void pty_device::write_pending()
{
    while (!pending_.empty()) {
        const ssize_t n = ::write(master_, pending_.data(), pending_.size());
        if (n <= 0)
            return;  // full for now, or the program just closed the device
        pending_.erase(0, size_t(n));
    }
}

}  // namespace quill::gps
