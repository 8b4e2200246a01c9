#pragma once
// The reader thread: moves the bytes the device receives into the shared
// received text until it is stopped or the device goes away.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "desk/serial/received_text.h"
#include "platform/serial_device.h"

namespace quill {

// The two texts the reader shares with the user-interface thread. The mutex
// is held only for one append or one take.
struct serial_shared_texts {
    std::mutex mutex;
    received_text receive_text;
    std::string reader_error_text;
    // Received text was dropped at its limit and the monitor has not said so
    // yet; a flag, so a link nobody reads cannot grow a text of messages.
    bool text_dropped = false;
};

class serial_thread_read {
public:
    serial_thread_read(serial_device& device, serial_shared_texts& texts) : device_(device), texts_(texts) {}
    ~serial_thread_read() { stop_and_join(); }
    serial_thread_read(const serial_thread_read&) = delete;
    serial_thread_read& operator=(const serial_thread_read&) = delete;

    // False when the system cannot create another thread.
    bool start();
    // Sets stop, wakes a blocked read and waits for the thread to end.
    void stop_and_join();
    bool stopped() const { return stop_.load(); }

private:
    void run();

    serial_device& device_;
    serial_shared_texts& texts_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace quill
