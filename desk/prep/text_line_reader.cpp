#include "desk/prep/text_line_reader.h"

#include <algorithm>
#include <cstring>

namespace quill {

namespace {
constexpr size_t chunk = 256 * 1024;
}

bool text_line_reader::open(const std::string& path)
{
    close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        return false;
    buffer_.resize(chunk);
    pos_ = end_ = 0;
    eof_ = false;
    return true;
}

void text_line_reader::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    pos_ = end_ = 0;
    eof_ = false;
}

size_t text_line_reader::fill(size_t n)
{
    if (end_ - pos_ >= n || eof_)
        return end_ - pos_;
    const size_t tail = end_ - pos_;
    if (pos_ > 0 && tail > 0)
        std::memmove(buffer_.data(), buffer_.data() + pos_, tail);
    pos_ = 0;
    end_ = tail;
    if (buffer_.size() < n)
        buffer_.resize(n);
    while (end_ < buffer_.size()) {
        const size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
        if (got == 0) {
            eof_ = true;
            break;
        }
        end_ += got;
    }
    return end_ - pos_;
}

bool text_line_reader::read(std::string_view& text, size_t max_chars)
{
    if (!file_)
        return false;
    // Enough for the longest piece, its "\r\n" and one byte to look at.
    const size_t available = fill(max_chars + 2);
    if (available == 0)
        return false;
    const char* start = buffer_.data() + pos_;
    const size_t window = std::min(max_chars, available);
    // A "\r" right before the "\n" is part of the line end, also when the
    // "\n" lies just past the window.
    const size_t look = std::min(window + 1, available);
    const void* found = std::memchr(start, '\n', look);
    if (found) {
        size_t n = size_t(static_cast<const char*>(found) - start);
        const size_t end_length = n > 0 && start[n - 1] == '\r' ? 1 : 0;
        if (n - end_length < window) {
            text = std::string_view(start, n - end_length);
            pos_ += n + 1;
            return true;
        }
    }
    const size_t n = window;
    text = std::string_view(start, n);
    pos_ += n;
    return true;
}

bool text_line_reader::read_line(std::string_view& text, size_t max_chars)
{
    if (!read(text, max_chars))
        return false;
    if (text.size() < max_chars)
        return true;
    // The piece is copied aside: skipping the rest may refill the buffer.
    line_.assign(text.data(), text.size());
    std::string_view rest;
    while (read(rest, 4096) && rest.size() == 4096) {
    }
    text = line_;
    return true;
}

}  // namespace quill
