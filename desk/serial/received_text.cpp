#include "desk/serial/received_text.h"

#include <algorithm>

namespace quill {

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
    if (taken_ == text_.size()) {
        text_.clear();
        taken_ = scanned_ = 0;
    } else if (taken_ > 65536 && taken_ * 2 > text_.size()) {
        text_.erase(0, taken_);
        taken_ = scanned_ = 0;
    }
    return !line.empty();
}

}  // namespace quill
