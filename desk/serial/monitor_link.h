#pragma once
// What the serial monitor needs of the link it watches: the status, one
// received line at a time and a way to send. The serial port is one such
// link; another position source can show itself in the same monitor.
#include <cstddef>
#include <string>

#include "platform/serial_device.h"

namespace quill {

class monitor_link {
public:
    virtual ~monitor_link() = default;
    // Empties error_text, then fills status and error_text. Answers true
    // when the status is not usable (no line should be taken).
    virtual bool check_status(comm_status& status, std::string& error_text) = 0;
    // Takes the first complete line without its line end; answers whether
    // that line is not empty.
    virtual bool take_line(std::string& line) = 0;
    virtual void send(const char* bytes, size_t length) = 0;
    // Whether a document receives from the link now.
    virtual bool receiving() const = 0;
};

}  // namespace quill
