#pragma once
// A real pseudo-terminal pair for serial tests: the program opens the slave
// by its path as it would a serial device; the test plays the device at the
// master end. The test keeps its own slave descriptor open, so the slave
// side stays up while the program opens and closes it.
#include <pty.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace quill::test {

class pty_pair {
public:
    pty_pair()
    {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
            master_ = slave_ = -1;
            ADD_FAILURE() << "openpty failed";
            return;
        }
        slave_path_ = name;
    }
    ~pty_pair()
    {
        if (master_ >= 0)
            ::close(master_);
        if (slave_ >= 0)
            ::close(slave_);
    }
    pty_pair(const pty_pair&) = delete;
    pty_pair& operator=(const pty_pair&) = delete;

    const std::string& slave_path() const { return slave_path_; }

    // The device goes away: both of the test's ends close, so the program's
    // open slave hangs up.
    void hang_up()
    {
        if (master_ >= 0)
            ::close(master_);
        if (slave_ >= 0)
            ::close(slave_);
        master_ = slave_ = -1;
    }
    int master() const { return master_; }
    int slave() const { return slave_; }

    // Plays the device: writes every byte into the program's input.
    bool send(const std::string& bytes) const
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    // Reads what the program wrote until count bytes came or nothing more
    // comes within timeout.
    std::string receive(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        std::string got;
        while (got.size() < count) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, int(timeout.count())) <= 0)
                break;
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - got.size()));
            if (n <= 0)
                break;
            got.append(buffer, size_t(n));
        }
        return got;
    }

    // Bytes the program wrote that are waiting at the master end.
    bool output_waiting() const
    {
        pollfd p{master_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }

    // The slave's line settings as the system holds them.
    termios settings() const
    {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slave_path_;
};

// Waits until done() holds, checking every millisecond, for at most timeout.
template <typename Condition>
bool wait_until(Condition done, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace quill::test
