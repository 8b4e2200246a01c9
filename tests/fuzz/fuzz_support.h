#pragma once
// What the fuzz targets share: a scratch folder for the readers that take a
// path, checks that stop the run with a message (libFuzzer keeps the input),
// and a user_interaction that answers like a user who says yes and OK.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "common/user_interaction.h"

namespace quill::fuzz {

// A folder of this process's own, made on first use and removed at exit.
const std::string& scratch_dir();  // ends in "/"
// Writes bytes to scratch_dir() + name and answers the path.
std::string scratch_file(const std::string& name, std::string_view bytes);
std::string read_whole_file(const std::string& path);

[[noreturn]] void check_failed(const char* what, const char* file, int line);

// The input cut into pieces: fields taken from the front, the rest as text.
class input {
public:
    input(const uint8_t* data, size_t size) : data_(reinterpret_cast<const char*>(data)), size_(size) {}
    uint8_t byte()
    {
        if (size_ == 0)
            return 0;
        --size_;
        return uint8_t(*data_++);
    }
    // The next n bytes (fewer at the end).
    std::string_view bytes(size_t n)
    {
        n = n < size_ ? n : size_;
        std::string_view out(data_, n);
        data_ += n;
        size_ -= n;
        return out;
    }
    std::string_view rest() { return bytes(size_); }
    // A piece led by a 16-bit little-endian length.
    std::string_view piece()
    {
        const size_t n = byte();
        return bytes(n | size_t(byte()) << 8);
    }

private:
    const char* data_;
    size_t size_;
};

class quiet_progress : public progress_sink {
public:
    void set_status(const std::string&) override {}
    bool poll() override { return false; }
};

// Records what would be shown; answers yes, OK and the path set beforehand.
class answering_interaction : public user_interaction {
public:
    std::string shown;
    std::string open_path;
    void show_message(const std::string& text) override { shown += text + "\n"; }
    bool ask_yes_no(const std::string& text) override
    {
        shown += text + "\n";
        return true;
    }
    int show_errors(const std::string& title, const std::string&, const std::string& text) override
    {
        shown += title + "\n" + text;
        return answer_ok;
    }
    bool ask_value(const std::string&, std::string&, const std::string*) override { return false; }
    void begin_wait_cursor() override {}
    void end_wait_cursor() override {}
    std::unique_ptr<progress_sink> open_progress(bool) override { return std::make_unique<quiet_progress>(); }
    bool choose_open_file(std::string& path, const std::string&) override
    {
        if (open_path.empty())
            return false;
        path = open_path;
        return true;
    }
    bool choose_save_file(std::string&, const std::string&, const std::string&) override { return false; }
};

}  // namespace quill::fuzz

#define FUZZ_CHECK(condition)                                                  \
    do {                                                                       \
        if (!(condition))                                                      \
            ::quill::fuzz::check_failed(#condition, __FILE__, __LINE__);       \
    } while (0)
