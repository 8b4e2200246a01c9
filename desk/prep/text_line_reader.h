#pragma once
// Reads a text file in pieces of at most a given number of characters, as the
// preparation readers take their records: a read ends at the end of a line or
// after that many characters, whichever comes first, and the line end is not
// part of the text. A line longer than the limit therefore comes as several
// pieces, and a record that fills the limit is followed by an empty read of
// its line end. Line ends are "\r\n" or "\n".
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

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
    // Whether the last piece read ended its line: its line end followed it.
    // A shorter piece that did not ended the file.
    bool ended_line() const { return ended_line_; }
    // The next line, cut to max_chars characters: the rest of a longer line
    // is passed over with its line end. False at the end of the file, and
    // at a line that no text file has, with a NUL byte or longer than
    // max_line_length: not_text() then says which. So the reading of a
    // device or a FIFO that gives bytes without end ends.
    bool read_line(std::string_view& text, size_t max_chars);
    static constexpr size_t max_line_length = size_t(1) << 20;
    // Why read_line found no text ("it is not a text file (...)"), or null.
    const char* not_text() const { return not_text_; }

private:
    // Makes sure at least n bytes are buffered unless the file ends first;
    // answers how many are.
    size_t fill(size_t n);

    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    bool ended_line_ = false;
    const char* not_text_ = nullptr;
    std::string line_;
};

}  // namespace quill
