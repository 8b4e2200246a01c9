#pragma once
// The simulator's end of a pseudo-terminal pair. A program opens the other
// end by its path as it would a serial device; this end sees whether one
// has it open, what it sends, and takes the lines to send to it.
#include <cstddef>
#include <string>

namespace quill::gps {

class pty_device {
public:
    pty_device() = default;
    ~pty_device();
    pty_device(const pty_device&) = delete;
    pty_device& operator=(const pty_device&) = delete;

    // A new pair with a raw line (no echo, no newline translation).
    bool open(std::string& error_text);
    // The path a program opens.
    const std::string& path() const { return path_; }

    // Waits up to timeout_ms for the program's bytes or, when output is
    // waiting, for room to write it. Then answers whether a program has the
    // device open; bytes it sent are appended to received.
    bool wait(int timeout_ms, std::string& received);

    // Queues bytes to send; false (nothing queued) when the queue is full,
    // as a line that nobody reads loses what is sent on it.
    bool queue(const std::string& bytes);
    // Drops what is queued (the program closed the device).
    void drop_queued() { pending_.clear(); }
    bool idle() const { return pending_.empty(); }

private:
    void write_pending();

    static constexpr size_t queue_limit = 64 * 1024;
    int master_ = -1;
    std::string path_;
    std::string pending_;
};

}  // namespace quill::gps
