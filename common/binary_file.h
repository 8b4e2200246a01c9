#pragma once
// Buffered binary files for the map's record formats. The reader knows the
// file size, so record readers can check a declared length against the bytes
// that remain before they allocate anything.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quill {

class binary_reader {
public:
    binary_reader() = default;
    explicit binary_reader(const std::string& path) { open(path); }
    binary_reader(const binary_reader&) = delete;
    binary_reader& operator=(const binary_reader&) = delete;
    ~binary_reader() { close(); }

    bool open(const std::string& path);
    void close();
    bool is_open() const { return file_ != nullptr; }

    bool seek(int64_t offset);
    int64_t position() const { return buffer_start_ + int64_t(pos_); }
    int64_t size() const { return size_; }
    int64_t remaining() const { return size_ > position() ? size_ - position() : 0; }

    // Hands out the next n bytes and moves past them; null when the file
    // ends first (the position is then at the end of the file).
    const unsigned char* take(size_t n)
    {
        if (end_ - pos_ >= n) {
            const unsigned char* p = buffer_.data() + pos_;
            pos_ += n;
            return p;
        }
        return take_slow(n);
    }
    // Copies the next n bytes; false when fewer remain.
    bool read(void* target, size_t n);

private:
    const unsigned char* take_slow(size_t n);

    std::FILE* file_ = nullptr;
    int64_t size_ = 0;
    int64_t buffer_start_ = 0;  // file offset of buffer_[0]
    std::vector<unsigned char> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
};

class binary_writer {
public:
    binary_writer() = default;
    binary_writer(const binary_writer&) = delete;
    binary_writer& operator=(const binary_writer&) = delete;
    ~binary_writer() { close(); }

    // Creates or truncates the file; append keeps what is there.
    bool open(const std::string& path, bool append = false);
    // False when the file could not be flushed or written completely.
    bool close();
    bool is_open() const { return file_ != nullptr; }

    bool write(const void* data, size_t n);
    int64_t position() const;
    // Whether every write so far succeeded.
    bool good() const { return good_; }

private:
    std::FILE* file_ = nullptr;
    bool good_ = true;
};

}  // namespace quill
