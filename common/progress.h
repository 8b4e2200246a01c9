#pragma once
// What a long operation sees of its progress window: a status line and a
// Cancel button. The desktop program shows a real window; tests and the
// command-line tools pass their own or none.
#include <string>

namespace quill {

class progress_sink {
public:
    virtual ~progress_sink() = default;
    virtual void set_status(const std::string& text) = 0;
    // Keeps the interface alive and answers whether Cancel was pressed.
    virtual bool poll() = 0;
};

}  // namespace quill
