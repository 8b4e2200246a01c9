#pragma once
// Reads a text file in pieces of at most a given number of characters, as the
// preparation readers take their records: a read ends at the end of a line or
// after that many characters, whichever comes first, and the line end is not
// part of the text. A line longer than the limit therefore comes as several
// pieces, and a record that fills the limit is followed by an empty read of
// its line end. Line ends are "\r\n" or "\n".
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// The next piece of at most max_chars characters of the text from pos to end,
// as text_line_reader::read cuts it; moves pos past the piece and its line
// end. pos must be before end. Every piece starts at the text's start or
// right after a line end, and pieces depend on nothing else: text cut right
// after any "\n" gives the same pieces in two parts as in one.
inline std::string_view cut_text_piece(const char*& pos, const char* end, size_t max_chars)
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

class text_line_reader {
public:
    text_line_reader() = default;
    text_line_reader(const text_line_reader&) = delete;
    text_line_reader& operator=(const text_line_reader&) = delete;
    ~text_line_reader() { close(); }

    bool open(const std::string& path);
    void close();
    bool is_open() const { return file_ != nullptr; }

    // The next piece of at most max_chars characters; false at the end of
    // the file. The text stays valid until the next call.
    bool read(std::string_view& text, size_t max_chars);
    // The next line, cut to max_chars characters: the rest of a longer line
    // is passed over with its line end. False at the end of the file.
    bool read_line(std::string_view& text, size_t max_chars);

private:
    // Makes sure at least n bytes are buffered unless the file ends first;
    // answers how many are.
    size_t fill(size_t n);

    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    std::string line_;
};

}  // namespace quill
