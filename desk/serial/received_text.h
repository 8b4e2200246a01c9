#pragma once
// Text received on the serial link and not yet taken, handed over one
// "\r\n"-terminated line at a time. Not locked: the owner guards it.
#include <cstddef>
#include <string>
#include <string_view>

namespace quill {

class received_text {
public:
    // Far more than a handheld's whole trail or hours of receiver output at
    // the one line per tick the monitor takes; only a link nobody takes
    // lines from (the monitor closed while GPS runs) reaches it.
    static constexpr size_t default_limit = size_t(8) << 20;

    explicit received_text(size_t limit = default_limit) : limit_(limit) {}

    // Appends bytes. When more than the limit would then wait, the oldest
    // lines are dropped (whole, so no line is handed over in part) and the
    // answer is true.
    bool append(std::string_view bytes);
    bool empty() const { return taken_ == text_.size(); }
    size_t limit() const { return limit_; }
    std::string waiting() const { return text_.substr(taken_); }

    // When no complete line waits: false, line untouched. Otherwise line =
    // the text before the first "\r\n", which is dropped with its line end;
    // answers whether that line is not empty.
    bool take_line(std::string& line);

private:
    void compact();
    // Drops what waits up to and with the next line end.
    void skip_rest_of_line();

    // The waiting text is text_ from taken_ on. Taking advances taken_ and
    // the front is dropped now and then, so a take costs the length of its
    // line, not of everything still waiting.
    std::string text_;
    size_t taken_ = 0;
    // Where the search for the next line end resumes.
    size_t scanned_ = 0;
    size_t limit_;
    // The front of a line was dropped at the limit: its rest is dropped too,
    // so no line is handed over in part.
    bool skipping_ = false;
};

}  // namespace quill
