#pragma once
// One open serial device on POSIX termios: exclusive open, line settings,
// queue sizes, status flags and line errors, writes, and a blocking read
// that another thread can wake at once. Errors are the system's errno codes.
#include <cstddef>
#include <cstdint>
#include <string>

#include <termios.h>

namespace quill {

// Line settings in the codes the "Comm" settings use.
constexpr int32_t parity_none = 0;
constexpr int32_t parity_odd = 1;
constexpr int32_t parity_even = 2;
constexpr int32_t parity_mark = 3;
constexpr int32_t stop_bits_one = 0;
constexpr int32_t stop_bits_one_and_half = 1;
constexpr int32_t stop_bits_two = 2;

struct line_settings {
    int32_t baud = 4800;
    int32_t data_bits = 8;
    int32_t parity = parity_none;
    int32_t stop_bits = stop_bits_one;
};

// The seven status flags, by bit number.
constexpr uint32_t status_cts_hold = 1u << 0;
constexpr uint32_t status_dsr_hold = 1u << 1;
constexpr uint32_t status_rlsd_hold = 1u << 2;
constexpr uint32_t status_xoff_hold = 1u << 3;
constexpr uint32_t status_xoff_sent = 1u << 4;
constexpr uint32_t status_eof_sent = 1u << 5;
constexpr uint32_t status_tx_immediate = 1u << 6;

struct comm_status {
    uint32_t flags = 0;
    uint32_t in_queue = 0;   // bytes received and not yet read
    uint32_t out_queue = 0;  // bytes written and not yet sent
};

// Line error bits, in the values the error texts are keyed by.
constexpr uint32_t line_error_rx_overflow = 0x1;
constexpr uint32_t line_error_overrun = 0x2;
constexpr uint32_t line_error_parity = 0x4;
constexpr uint32_t line_error_frame = 0x8;
constexpr uint32_t line_error_break = 0x10;
constexpr uint32_t line_error_tx_full = 0x100;
constexpr uint32_t line_error_parallel_timeout = 0x200;
constexpr uint32_t line_error_io = 0x400;
constexpr uint32_t line_error_not_selected = 0x800;
constexpr uint32_t line_error_out_of_paper = 0x1000;
constexpr uint32_t line_error_mode = 0x8000;

// Changes t to the settings: baud, data bits, parity and stop bits over what
// t holds, keeping its flow control and special characters. The line is made
// raw (no echo, no line editing, no newline translation), as a serial link to
// a receiver needs. EINVAL (and t unchanged) for a value the system cannot set.
bool set_line_settings(termios& t, const line_settings& settings, int& error);

class serial_device {
public:
    enum class read_result {
        data,    // got > 0 bytes
        woken,   // wake() was called
        closed,  // the other end hung up, or the wait itself failed
        failed,  // the read failed; error holds the code
    };

    serial_device() = default;
    ~serial_device();
    serial_device(const serial_device&) = delete;
    serial_device& operator=(const serial_device&) = delete;

    // Opens read-write and exclusive: a second open of the same device fails
    // with EBUSY while this one is open.
    bool open(const std::string& path, int& error);
    bool is_open() const { return fd_ >= 0; }
    // Only when no other thread uses the device any more.
    void close();

    // Drops whatever is queued in both directions.
    bool purge(int& error);
    // set_line_settings over the settings the device has.
    bool apply(const line_settings& settings, int& error);

    // Line errors since the last call (bits above) and the current status.
    // Devices that keep no error counters or modem lines (a pseudo-terminal)
    // report no errors and clear flags.
    bool query(uint32_t& line_errors, comm_status& status, int& error);

    // Writes every byte; gives up with ETIMEDOUT when the device takes
    // nothing for timeout_ms.
    bool write_all(const char* bytes, size_t length, int timeout_ms, int& error);

    // Blocks until bytes arrive, wake() is called or the device goes away.
    // Safe to call from one thread while another calls query, write_all or wake.
    read_result read_some(char* buffer, size_t capacity, size_t& got, int& error);
    // Ends a blocked read_some at once, and every later one until close.
    void wake();

private:
    int fd_ = -1;
    int wake_fd_ = -1;
    bool counters_known_ = false;
    struct counters {
        int frame = 0, overrun = 0, parity = 0, brk = 0, buf_overrun = 0;
    } last_counters_;
    bool read_counters(counters& out) const;
};

}  // namespace quill
