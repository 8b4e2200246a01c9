#include "desk/serial/serial_port.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/text_format.h"
#include "common/user_interaction.h"
#include "platform/settings_store.h"

namespace quill {

namespace {

const char comm_section[] = "Comm";

const char dropped_message[] = "Received text full: oldest lines dropped\r\n";

// How long a write may wait for the device to take more bytes.
constexpr int write_timeout_ms = 5000;

struct line_error_sentence {
    uint32_t bit;
    const char* sentence;
};

// The table order is the order of the sentences in the message, whatever the values of the bits.
const line_error_sentence line_error_sentences[] = {
    {line_error_break, "The hardware detected a break condition."},
    {line_error_not_selected, "Windows 95 only: A parallel device is not selected."},
    {line_error_frame, "The hardware detected a framing error."},
    {line_error_io, "An I/O error occurred during communications with the device."},
    {line_error_mode,
     "The requested mode is not supported, or the hFile parameter is invalid. If this value is specified, it is "
     "the only valid error."},
    {line_error_out_of_paper, "A parallel device signaled that it is out of paper."},
    {line_error_overrun, "A character-buffer overrun has occurred."},
    {line_error_parallel_timeout, "A time-out occurred on a parallel device."},
    {line_error_rx_overflow,
     "An input buffer overflow has occurred. There is either no room in the input buffer, or a character was "
     "received after the end-of-file (EOF) character."},
    {line_error_parity, "The hardware detected a parity error."},
    {line_error_tx_full, "The application tried to transmit a character, but the output buffer was full."},
};

std::string setup_error(int error)
{
    return format_text("Comm Error: %ld ", long(error));
}

// Only a leading number counts: "9600 baud" gives 9600, while "fast" or an empty text leaves field
// alone. The range is not checked here.
void load_number(const settings_store& store, const char* key, int32_t& field)
{
    if (!store.has(comm_section, key))
        return;
    const std::string text = store.get_text(comm_section, key, "");
    int value = 0;
    if (std::sscanf(text.c_str(), "%d", &value) == 1)
        field = value;
}

}  // namespace

std::string describe_line_errors(uint32_t bits)
{
    std::string text = format_text("Comm Error: %ld ", long(bits));
    for (const line_error_sentence& s : line_error_sentences)
        if (bits & s.bit)
            text += s.sentence;
    return text;
}

void append_system_error(const std::string& prefix, std::string& text, int error)
{
    char buffer[256];
    // This is the GNU form of strerror_r, whose answer may point to a text outside buffer, so the
    // returned pointer is used. The reader thread calls this function too, and strerror need not
    // be thread-safe.
    const char* message = strerror_r(error, buffer, sizeof buffer);
    text += prefix;
    text += ' ';
    text += message;
    text += "\r\n";
}

serial_port::~serial_port()
{
    close_port();
}

void serial_port::load_comm_settings(const settings_store& store)
{
    load_number(store, "Port", port);
    load_number(store, "Baud", baud);
    load_number(store, "Parity", parity);
    load_number(store, "DataBits", data_bits);
    load_number(store, "StopBits", stop_bits);
    if (store.has(comm_section, "Device"))
        device = store.get_text(comm_section, "Device", device);
}

void serial_port::save_comm_settings(settings_store& store) const
{
    store.set_text(comm_section, "Port", format_text("%d", port));
    store.set_text(comm_section, "Baud", format_text("%d", baud));
    store.set_text(comm_section, "Parity", format_text("%d", parity));
    store.set_text(comm_section, "DataBits", format_text("%d", data_bits));
    store.set_text(comm_section, "StopBits", format_text("%d", stop_bits));
    // Written only when someone set it, so the usual case keeps five keys.
    if (!device.empty() || store.has(comm_section, "Device"))
        store.set_text(comm_section, "Device", device);
}

std::string serial_port::device_name() const
{
    if (!device.empty())
        return device;
    // Port numbers count from 1 and device names from 0: port 1 is /dev/ttyS0.
    return format_text("/dev/ttyS%d", port - 1);
}

bool serial_port::open_port(std::string& error_text)
{
    // A second open without a close would leave the first reader running.
    close_port();
    is_open_ = false;
    const std::string name = device_name();
    int error = 0;
    if (!device_.open(name, error)) {
        error_text = format_text("Unable to open %s.  Device may be in use.", name.c_str());
        return false;
    }
    // The first step that fails skips the other and leaves its code in error. The device is closed
    // here because close_port leaves it alone while is_open_ is false.
    if (!device_.purge(error) || !device_.apply(line_settings{baud, data_bits, parity, stop_bits}, error)) {
        device_.close();
        error_text = setup_error(error);
        return false;
    }
    {
        // What an earlier session left (a line cut off when its device went
        // away) would spoil the first line of this one.
        std::lock_guard<std::mutex> hold(texts_.mutex);
        // A fresh object also forgets skipping_; otherwise the first new line could be dropped as
        // the rest of an old over-long one. The limit is carried over.
        texts_.receive_text = received_text(texts_.receive_text.limit());
    }
    reader_ = std::make_unique<serial_thread_read>(device_, texts_);
    // start answers only yes or no, so EAGAIN stands in below as the error number for a thread
    // that could not be created.
    if (!reader_->start()) {
        reader_.reset();
        device_.close();
        error_text = setup_error(EAGAIN);
        return false;
    }
    // Set last, so send and check_status use the device only after every step has worked.
    is_open_ = true;
    return true;
}

void serial_port::close_port()
{
    // The reader is stopped and joined before the descriptor goes, so it
    // never waits on a closed (or reused) descriptor.
    if (reader_) {
        reader_->stop_and_join();
        reader_.reset();
    }
    if (is_open_) {
        device_.close();
        is_open_ = false;
    }
    std::lock_guard<std::mutex> hold(texts_.mutex);
    texts_.reader_error_text.clear();
    texts_.text_dropped = false;
    reader_end_text_.clear();
}

void serial_port::send(const char* bytes, size_t length)
{
    if (!is_open_)
        return;
    int error = 0;
    // Blocks the calling thread while the device takes the bytes; a timeout is told apart from
    // other failures only by ETIMEDOUT.
    if (device_.write_all(bytes, length, write_timeout_ms, error))
        return;
    if (ui_)
        ui_->show_message(error == ETIMEDOUT ? "ERROR_IO_PENDING" : "Error writing");
}

bool serial_port::take_line(std::string& line)
{
    std::lock_guard<std::mutex> hold(texts_.mutex);
    // False means either no complete line or an empty one that has been consumed, so it does not
    // prove that nothing more waits.
    return texts_.receive_text.take_line(line);
}

std::string serial_port::pending_text()
{
    std::lock_guard<std::mutex> hold(texts_.mutex);
    return texts_.receive_text.waiting();
}

bool serial_port::check_status(comm_status& status, std::string& error_text)
{
    error_text.clear();
    status = comm_status{};
    bool usable = false;
    uint32_t errors = 0;
    int error = 0;
    if (is_open_ && device_.query(errors, status, error)) {
        if (errors)
            error_text = describe_line_errors(errors);
        usable = true;
    }
    {
        std::lock_guard<std::mutex> hold(texts_.mutex);
        // The reader's messages wait until some received text waits too,
        // unless the reader has ended: then no text will ever come, and the
        // message why stays on show while the port is open.
        const bool reader_ended = reader_ && reader_->stopped();
        if (!texts_.reader_error_text.empty() && (!texts_.receive_text.empty() || reader_ended)) {
            error_text += texts_.reader_error_text;
            if (reader_ended)
                reader_end_text_ = texts_.reader_error_text;
            texts_.reader_error_text.clear();
            usable = true;
        } else if (reader_ended && !reader_end_text_.empty()) {
            error_text += reader_end_text_;
            usable = true;
        }
        // Said at once: what was dropped may have been all there was (a
        // device that never ends a line), so no waiting text would bring it.
        if (texts_.text_dropped) {
            error_text += dropped_message;
            texts_.text_dropped = false;
            usable = true;
        }
    }
    return !usable;
}

bool serial_port::attach(breadcrumb_sink* trail)
{
    if (attached_trail_)
        return false;
    attached_trail_ = trail;
    return true;
}

}  // namespace quill
