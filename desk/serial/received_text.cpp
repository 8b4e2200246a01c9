#include "desk/serial/received_text.h"

#include <algorithm>

namespace quill {

bool received_text::append(std::string_view bytes)
{
    text_.append(bytes);
    if (skipping_)
        skip_rest_of_line();
    const size_t waiting = text_.size() - taken_;
    if (waiting <= limit_)
        return false;
    // The first line start at or after the first byte that must go; with
    // none, all that waits is part of one over-long line and goes.
    const size_t must_go = taken_ + (waiting - limit_);
    const size_t end = text_.find("\r\n", std::max(taken_, must_go - std::min<size_t>(must_go, 2)));
    if (end == std::string::npos) {
        // The rest of that line, when it comes, goes as well.
        taken_ = std::max(taken_, must_go - std::min<size_t>(must_go, 2));
        skipping_ = true;
        skip_rest_of_line();
        return true;
    }
    taken_ = end + 2;
    scanned_ = std::max(scanned_, taken_);
    compact();
    return true;
}

void received_text::skip_rest_of_line()
{
    const size_t end = text_.find("\r\n", taken_);
    if (end == std::string::npos) {
        // A "\r" at the very end may be the start of the line end.
        taken_ = text_.size() - (text_.size() > taken_ && text_.back() == '\r' ? 1 : 0);
    } else {
        taken_ = end + 2;
        skipping_ = false;
    }
    scanned_ = std::max(scanned_, taken_);
    compact();
}

bool received_text::take_line(std::string& line)
{
    if (empty())
        return false;
    const size_t end = text_.find("\r\n", std::max(taken_, scanned_));
    if (end == std::string::npos) {
        // A "\r" at the very end may still be followed by its "\n".
        scanned_ = text_.size() - 1;
        return false;
    }
    line.assign(text_, taken_, end - taken_);
    taken_ = scanned_ = end + 2;
    compact();
    return !line.empty();
}

void received_text::compact()
{
    if (taken_ == text_.size()) {
        text_.clear();
        taken_ = scanned_ = 0;
    } else if (taken_ > 65536 && taken_ * 2 > text_.size()) {
        text_.erase(0, taken_);
        scanned_ -= taken_;
        taken_ = 0;
    }
}

}  // namespace quill
