#pragma once
// The program's one serial link: its settings, opening and closing the
// device, the reader thread, handing complete lines to the user-interface
// thread, writing and the error texts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "desk/serial/breadcrumb_sink.h"
#include "desk/serial/monitor_link.h"
#include "desk/serial/serial_thread_read.h"
#include "platform/serial_device.h"

namespace quill {

class settings_store;
class user_interaction;

// "Comm Error: %ld " followed, without separators, by the sentence of each
// set bit.
std::string describe_line_errors(uint32_t bits);

// Appends prefix, a space, the system's text for error and "\r\n".
void append_system_error(const std::string& prefix, std::string& text, int error);

class serial_port : public monitor_link {
public:
    // Message boxes of the write path go to ui (none: not shown).
    explicit serial_port(user_interaction* ui = nullptr) : ui_(ui) {}
    ~serial_port() override;
    serial_port(const serial_port&) = delete;
    serial_port& operator=(const serial_port&) = delete;

    int32_t port = 1;
    int32_t baud = 4800;
    int32_t parity = parity_none;
    int32_t data_bits = 8;
    int32_t stop_bits = stop_bits_one;
    // A device path that wins over the port number when not empty (a USB or
    // Bluetooth receiver, a pseudo-terminal).
    std::string device;

    // Section "Comm": "Port", "Baud", "Parity", "DataBits", "StopBits" as
    // "%d" texts, and the text "Device". A missing or unreadable value keeps
    // the field as it is.
    void load_comm_settings(const settings_store& store);
    void save_comm_settings(settings_store& store) const;

    // The device that open_port opens: device, or /dev/ttyS<port-1>.
    std::string device_name() const;

    bool open_port(std::string& error_text);
    void close_port();
    bool is_open() const { return is_open_; }

    // Writes all bytes when open; failures show a message box.
    void send(const char* bytes, size_t length) override;

    // Takes the first complete line (without its "\r\n") of the received
    // text; answers whether that line is not empty.
    bool take_line(std::string& line) override;
    // The received text not yet taken.
    std::string pending_text();

    // Empties error_text, then fills status and error_text. Answers true
    // when the status is not usable: the device did not answer and no
    // message of the reader was moved. Once the reader has ended on its own
    // (the device went away) its last message is reported with every call
    // until the port is closed. That received text was dropped at its limit
    // is reported with the next call, whether or not any text waits.
    bool check_status(comm_status& status, std::string& error_text) override;

    // The trail the link feeds while GPS runs: one at a time.
    bool attach(breadcrumb_sink* trail);
    void detach() { attached_trail_ = nullptr; }
    breadcrumb_sink* attached() const { return attached_trail_; }
    bool receiving() const override { return attached_trail_ != nullptr; }

private:
    user_interaction* ui_;
    breadcrumb_sink* attached_trail_ = nullptr;
    bool is_open_ = false;
    serial_device device_;
    serial_shared_texts texts_;
    std::unique_ptr<serial_thread_read> reader_;
    // The message with which the reader ended, shown until the port closes.
    std::string reader_end_text_;
};

}  // namespace quill
