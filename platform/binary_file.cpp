#include "platform/binary_file.h"

#include <algorithm>
#include <cstring>

#include "platform/file_access.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUILL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILL_ADDRESS_SANITIZER 1
#endif
#endif

namespace quill {

namespace {
// Under AddressSanitizer every refill moves the bytes to a new buffer and
// frees the old one, so a record reader that keeps a pointer from one take
// past the next is reported as a use after free on any chunk size, instead
// of reading stale bytes only when a refill happens to fall between them.
#ifdef QUILL_ADDRESS_SANITIZER
constexpr bool fresh_buffer_each_fill = true;
#else
constexpr bool fresh_buffer_each_fill = false;
#endif
}  // namespace

bool binary_reader::open(const std::string& path)
{
    close();
    return map_file(path) || open_file(path, default_chunk);
}

bool binary_reader::open_buffered(const std::string& path, size_t chunk)
{
    close();
    return open_file(path, chunk);
}

bool binary_reader::map_file(const std::string& path)
{
    const mapped_file map = map_for_reading(path);
    if (!map.data)
        return false;
    map_ = map.data;
    size_ = int64_t(map.size);
    base_ = static_cast<const unsigned char*>(map.data);
    buffer_start_ = 0;
    pos_ = 0;
    end_ = map.size;
    return true;
}

bool binary_reader::open_file(const std::string& path, size_t chunk)
{
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        return false;
    std::setvbuf(file_, nullptr, _IONBF, 0);  // we buffer ourselves
    if (std::fseek(file_, 0, SEEK_END) != 0) {
        close();
        return false;
    }
    size_ = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    if (size_ < 0) {
        close();
        return false;
    }
    buffer_.resize(std::max<size_t>(chunk, 1));
    base_ = buffer_.data();
    buffer_start_ = 0;
    pos_ = end_ = 0;
    return true;
}

void binary_reader::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    if (map_) {
        mapped_file map{map_, size_t(size_)};
        unmap(map);
    }
    map_ = nullptr;
    base_ = buffer_.data();
    size_ = 0;
    buffer_start_ = 0;
    pos_ = end_ = 0;
}

bool binary_reader::seek(int64_t offset)
{
    if (!is_open() || offset < 0)
        return false;
    if (map_) {
        // Past the end nothing can be taken, as with the chunked reader.
        const bool inside = offset <= size_;
        buffer_start_ = inside ? 0 : offset;
        pos_ = inside ? size_t(offset) : 0;
        end_ = inside ? size_t(size_) : 0;
        return true;
    }
    // Stay in the buffer when the target is already there.
    if (offset >= buffer_start_ && offset <= buffer_start_ + int64_t(end_)) {
        pos_ = size_t(offset - buffer_start_);
        return true;
    }
    if (std::fseek(file_, long(offset), SEEK_SET) != 0)
        return false;
    buffer_start_ = offset;
    pos_ = end_ = 0;
    return true;
}

const unsigned char* binary_reader::take_slow(size_t n)
{
    if (!is_open())
        return nullptr;
    // A mapped file holds every byte, so only a request past its end lands here.
    if (map_ || int64_t(n) > remaining()) {
        seek(size_);
        return nullptr;
    }
    // Move the unread tail to the front, grow when one request is bigger than
    // the buffer (bounded by the file size checked above), then fill.
    const size_t tail = end_ - pos_;
    if (fresh_buffer_each_fill) {
        std::vector<unsigned char> fresh(std::max(buffer_.size(), n));
        if (tail > 0)
            std::memcpy(fresh.data(), buffer_.data() + pos_, tail);
        buffer_.swap(fresh);
    } else {
        if (pos_ > 0 && tail > 0)
            std::memmove(buffer_.data(), buffer_.data() + pos_, tail);
        if (buffer_.size() < n)
            buffer_.resize(n);
    }
    base_ = buffer_.data();
    buffer_start_ += int64_t(pos_);
    pos_ = 0;
    end_ = tail;
    std::fseek(file_, long(buffer_start_ + int64_t(end_)), SEEK_SET);
    while (end_ < n) {
        const size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
        if (got == 0)
            break;
        end_ += got;
    }
    if (end_ < n) {
        pos_ = end_;
        return nullptr;
    }
    pos_ = n;
    return base_;
}

bool binary_reader::read(void* target, size_t n)
{
    const unsigned char* p = take(n);
    if (!p)
        return false;
    if (n > 0)
        std::memcpy(target, p, n);
    return true;
}

bool binary_writer::open(const std::string& path, bool append)
{
    close();
    file_ = std::fopen(path.c_str(), append ? "ab" : "wb");
    good_ = file_ != nullptr;
    return good_;
}

bool binary_writer::close()
{
    if (!file_)
        return good_;
    if (std::fclose(file_) != 0)
        good_ = false;
    file_ = nullptr;
    return good_;
}

bool binary_writer::write(const void* data, size_t n)
{
    if (!file_) {
        good_ = false;
        return false;
    }
    if (n > 0 && std::fwrite(data, 1, n, file_) != n)
        good_ = false;
    return good_;
}

int64_t binary_writer::position() const
{
    return file_ ? std::ftell(file_) : -1;
}

}  // namespace quill
