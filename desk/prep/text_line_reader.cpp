#include "desk/prep/text_line_reader.h"

#include <algorithm>
#include <cstring>

namespace quill {

namespace {

constexpr size_t chunk = 256 * 1024;

// The next piece of at most max_chars characters of the text from pos to end;
// moves pos past the piece and its line end. pos must be before end.
std::string_view cut_text_piece(const char*& pos, const char* end, size_t max_chars)
{
    const char* start = pos;
    const size_t available = size_t(end - start);
    const size_t window = max_chars < available ? max_chars : available;
    // A "\r" right before the "\n" is part of the line end, also when the
    // "\n" lies just past the window.
    const size_t look = window + 1 < available ? window + 1 : available;
    if (const void* found = std::memchr(start, '\n', look)) {
        const size_t n = size_t(static_cast<const char*>(found) - start);
        const size_t end_length = n > 0 && start[n - 1] == '\r' ? 1 : 0;
        if (n - end_length < window) {
            pos = start + n + 1;
            return std::string_view(start, n - end_length);
        }
    }
    pos = start + window;
    return std::string_view(start, window);
}

}  // namespace

bool text_line_reader::open(const std::string& path)
{
    close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        return false;
    buffer_.resize(chunk);
    pos_ = end_ = 0;
    eof_ = false;
    not_text_ = nullptr;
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
    // fread may deliver less than asked, so it is repeated until the buffer is full or nothing
    // more comes.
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
    const char* pos = buffer_.data() + pos_;
    text = cut_text_piece(pos, pos + available, max_chars);
    // The piece is followed by its line end where that was passed over too.
    ended_line_ = pos != text.data() + text.size();
    pos_ = size_t(pos - buffer_.data());
    return true;
}

namespace {
const char nul_byte[] = "it is not a text file (it holds a NUL byte)";
const char too_long[] = "it is not a text file (a line is longer than 1 MiB)";
bool has_nul(std::string_view text)
{
    return std::memchr(text.data(), '\0', text.size()) != nullptr;
}
}  // namespace

bool text_line_reader::read_line(std::string_view& text, size_t max_chars)
{
    if (not_text_ || !read(text, max_chars))
        return false;
    if (has_nul(text)) {
        not_text_ = nul_byte;
        return false;
    }
    if (text.size() < max_chars)
        return true;
    // The piece is copied aside: skipping the rest may refill the buffer.
    line_.assign(text.data(), text.size());
    std::string_view rest;
    size_t length = text.size();
    while (read(rest, 4096)) {
        if (has_nul(rest)) {
            not_text_ = nul_byte;
            return false;
        }
        length += rest.size();
        if (length > max_line_length) {
            not_text_ = too_long;
            return false;
        }
        if (rest.size() < 4096)
            break;
    }
    text = line_;
    return true;
}

}  // namespace quill
