#pragma once
// Text received on the serial link and not yet taken, handed over one
// "\r\n"-terminated line at a time. Not locked: the owner guards it.
#include <cstddef>
#include <string>
#include <string_view>

namespace quill {

class received_text {
public:
    void append(std::string_view bytes) { text_.append(bytes); }
    bool empty() const { return taken_ == text_.size(); }
    std::string waiting() const { return text_.substr(taken_); }

    // When no complete line waits: false, line untouched. Otherwise line =
    // the text before the first "\r\n", which is dropped with its line end;
    // answers whether that line is not empty.
    bool take_line(std::string& line);

private:
    // The waiting text is text_ from taken_ on. Taking advances taken_ and
    // the front is dropped now and then, so a take costs the length of its
    // line, not of everything still waiting.
    std::string text_;
    size_t taken_ = 0;
    // Where the search for the next line end resumes.
    size_t scanned_ = 0;
};

}  // namespace quill
