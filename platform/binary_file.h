#pragma once
// Binary files for the map's record formats. The reader knows the file size,
// so record readers can check a declared length against the bytes that remain
// before they allocate anything.
//
// Where the system allows, the reader maps the whole file and hands out
// pointers into the mapping: a layer read then copies no bytes at all. The map
// files are replaced by renaming a new file over the old one, which leaves a
// mapping of the old file intact. Elsewhere (or on request) it reads in chunks.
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

    static constexpr size_t default_chunk = 256 * 1024;

    // Maps the file where possible, else reads it in chunks.
    bool open(const std::string& path);
    // Always reads in chunks of the given size (a request bigger than a chunk
    // grows the buffer to fit it).
    bool open_buffered(const std::string& path, size_t chunk = default_chunk);
    void close();
    bool is_open() const { return file_ != nullptr || map_ != nullptr; }
    bool is_mapped() const { return map_ != nullptr; }

    bool seek(int64_t offset);
    int64_t position() const { return buffer_start_ + int64_t(pos_); }
    int64_t size() const { return size_; }
    int64_t remaining() const { return size_ > position() ? size_ - position() : 0; }

    // Hands out the next n bytes and moves past them; null when the file
    // ends first (the position is then at the end of the file).
    const unsigned char* take(size_t n)
    {
        if (end_ - pos_ >= n) {
            const unsigned char* p = base_ + pos_;
            pos_ += n;
            return p;
        }
        return take_slow(n);
    }
    // Copies the next n bytes; false when fewer remain.
    bool read(void* target, size_t n);

    // For record readers that decode in place: the bytes at the position
    // that can be read without another fill (all that remain when mapped),
    // and moving past n <= available() of them.
    size_t available() const { return end_ - pos_; }
    const unsigned char* peek() const { return base_ + pos_; }
    void skip(size_t n) { pos_ += n; }

private:
    const unsigned char* take_slow(size_t n);
    bool open_file(const std::string& path, size_t chunk);
    bool map_file(const std::string& path);

    std::FILE* file_ = nullptr;  // chunked reading only
    const void* map_ = nullptr;  // the whole file, when mapped
    int64_t size_ = 0;
    int64_t buffer_start_ = 0;  // file offset of base_[0]
    std::vector<unsigned char> buffer_;
    const unsigned char* base_ = nullptr;  // buffer_ or the mapping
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
