#include "desk/serial/serial_thread_read.h"

#include <algorithm>
#include <system_error>

#include "desk/serial/serial_port.h"

namespace quill {

namespace {

const char device_gone_message[] = "The device hung up; Stop GPS and Start GPS connect again.\r\n";

}  // namespace

bool serial_thread_read::start()
{
    stop_ = false;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void serial_thread_read::stop_and_join()
{
    stop_ = true;
    device_.wake();
    if (thread_.joinable())
        thread_.join();
}

void serial_thread_read::run()
{
    // Bytes are taken as they come, a buffer at a time; a byte of 0 adds
    // nothing, as received text never holds one.
    char buffer[4096];
    while (!stop_) {
        size_t got = 0;
        int error = 0;
        switch (device_.read_some(buffer, sizeof buffer, got, error)) {
        case serial_device::read_result::data: {
            char* end = std::remove(buffer, buffer + got, '\0');
            if (end != buffer) {
                std::lock_guard<std::mutex> hold(texts_.mutex);
                if (texts_.receive_text.append(std::string_view(buffer, size_t(end - buffer))))
                    texts_.text_dropped = true;
            }
            break;
        }
        case serial_device::read_result::woken:
            // Woken by close.
            stop_ = true;
            break;
        case serial_device::read_result::closed: {
            // The device went away (a receiver unplugged, the other end of a
            // pseudo-terminal closed): said once, as nothing more will come.
            std::lock_guard<std::mutex> hold(texts_.mutex);
            texts_.reader_error_text += device_gone_message;
            stop_ = true;
            break;
        }
        case serial_device::read_result::failed: {
            // Reported once; a device that fails a read keeps failing, and
            // waiting again would only spin and grow the message text.
            std::string message;
            append_system_error("ReadFile failed", message, error);
            std::lock_guard<std::mutex> hold(texts_.mutex);
            texts_.reader_error_text += message;
            stop_ = true;
            break;
        }
        }
    }
}

}  // namespace quill
