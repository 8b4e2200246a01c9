#pragma once
// The handheld's database container: a 78-byte big-endian header (name,
// attributes, version, dates counted from 1904, type and creator), a list of
// 8-byte record entries, an optional application-info and sort-info block,
// then the records. Reading checks every offset and count against the file
// before it takes anything, so a damaged file is an error, never a crash.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quill {

constexpr size_t palm_header_size = 78;
constexpr size_t palm_record_entry_size = 8;
constexpr size_t palm_name_size = 32;
// The record count is 16 bits.
constexpr size_t palm_max_records = 0xFFFF;
// The largest file the format can describe: every offset is 32 bits, and
// the last record, which runs to the end of the file, holds at most 65535
// bytes as every handheld record does.
constexpr uint64_t palm_max_file_size = 0xFFFFFFFFull + 0xFFFF;
// Seconds between 1904-01-01 and 1970-01-01, both UTC.
constexpr uint32_t palm_epoch_offset = 2082844800u;

// Record attribute bits (the low four bits are the category).
constexpr uint8_t palm_record_deleted = 0x80;
constexpr uint8_t palm_record_dirty = 0x40;
constexpr uint8_t palm_record_busy = 0x20;
constexpr uint8_t palm_record_secret = 0x10;
// Header attribute of a resource database, whose entries are laid out differently.
constexpr uint16_t palm_database_resource = 0x0001;

struct palm_record {
    uint8_t attributes = 0;
    uint32_t unique_id = 0;  // 24 bits
    std::vector<uint8_t> data;
};

struct palm_database {
    // The name field as stored: the name, a zero, and whatever bytes follow.
    std::array<uint8_t, palm_name_size> name_field{};
    uint16_t attributes = 0;
    uint16_t version = 0;
    uint32_t creation_time = 0;  // seconds since 1904-01-01
    uint32_t modification_time = 0;
    uint32_t backup_time = 0;
    uint32_t modification_number = 0;
    std::array<char, 4> type{};
    std::array<char, 4> creator{};
    uint32_t unique_id_seed = 0;
    // The two bytes after the record list (zero in files we make).
    std::array<uint8_t, 2> list_gap{};
    bool has_app_info = false;
    std::vector<uint8_t> app_info;
    bool has_sort_info = false;
    std::vector<uint8_t> sort_info;
    std::vector<palm_record> records;

    // The name up to its terminator (at most 31 characters are kept by set_name).
    std::string name() const;
    void set_name(const std::string& text);
    std::string type_text() const { return std::string(type.data(), 4); }
    std::string creator_text() const { return std::string(creator.data(), 4); }
    void set_type(const std::string& four);
    void set_creator(const std::string& four);
    // A unique id that no record holds yet; advances the seed.
    uint32_t fresh_unique_id();
};

uint32_t palm_time_from_unix(int64_t unix_seconds);
int64_t unix_from_palm_time(uint32_t palm_seconds);

// Parses a whole file image; on failure appends one "\r\n"-terminated line
// saying what is wrong and leaves db unspecified.
bool parse_palm_database(const uint8_t* bytes, size_t size, palm_database& db, std::string& error_text);
// Reads a regular file of at most palm_max_file_size bytes; anything else
// (a device, a pipe, a folder, a file that changes while it is read) is
// refused with a message naming the file.
bool read_palm_database(const std::string& path, palm_database& db, std::string& error_text);

// The file image in the standard layout: header, record list, two zero
// bytes, application info, sort info, records.
std::vector<uint8_t> build_palm_database(const palm_database& db);
// Writes to a temporary file beside path and renames it over path, so a
// failure leaves any earlier file whole.
bool write_palm_database(const std::string& path, const palm_database& db, std::string& error_text);

}  // namespace quill
