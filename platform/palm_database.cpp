/*
 * Turns a database file image into a palm_database and back. Reading goes from read_palm_database,
 * which loads a regular file whole, to parse_palm_database, which checks the offsets before it
 * copies what they point to. Writing goes from write_palm_database through build_palm_database to
 * a replacing_file. Lengths of blocks and records are not stored: they follow from neighbouring
 * offsets, so the order of the parts matters in both directions. Failures append to the caller's
 * error text and answer false.
 */
#include "platform/palm_database.h"

#include "platform/replacing_file.h"

#include "common/byte_order.h"
#include "common/text_format.h"
#include "platform/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill {

// The field may come from a file that has no zero in it, so the search for the terminator stops
// after its 32 bytes.
std::string palm_database::name() const
{
    const auto* begin = reinterpret_cast<const char*>(name_field.data());
    return std::string(begin, strnlen(begin, name_field.size()));
}

void palm_database::set_name(const std::string& text)
{
    // Clearing first removes the rest of a longer earlier name, and copying at most 31 bytes keeps
    // the last one zero.
    name_field.fill(0);
    std::memcpy(name_field.data(), text.data(), std::min(text.size(), name_field.size() - 1));
}

// Shorter text is padded with spaces and longer text is cut: "ab" is stored as a, b and two
// spaces.
static void set_four(std::array<char, 4>& field, const std::string& four)
{
    field.fill(' ');
    std::memcpy(field.data(), four.data(), std::min<size_t>(four.size(), 4));
}

void palm_database::set_type(const std::string& four) { set_four(type, four); }
void palm_database::set_creator(const std::string& four) { set_four(creator, four); }

uint32_t palm_database::fresh_unique_id()
{
    uint32_t highest = 0;
    for (const palm_record& r : records)
        highest = std::max(highest, r.unique_id);
    // A seed that lags behind the records does no harm: with seed 5 and highest id 9 the answer is
    // 10 and the seed becomes 11. Once a record holds 0xFFFFFF the search below looks only at
    // stored records, so the new record has to be added before the next call, or the same id comes
    // again.
    uint32_t id = std::max(unique_id_seed, highest + 1);
    if (id == 0 || id > 0xFFFFFFu) {
        // Ids are 24 bits; after a wrap the first free one is taken (a
        // database holds at most 65535 records, so one is always free).
        std::set<uint32_t> taken;
        for (const palm_record& r : records)
            taken.insert(r.unique_id);
        id = 1;
        while (taken.count(id))
            ++id;
    }
    unique_id_seed = id + 1;
    return id;
}

// The sum is made in 64 bits and then cut to 32: Unix time 0 becomes 2082844800, and a time
// outside the 32-bit range wraps round.
uint32_t palm_time_from_unix(int64_t unix_seconds) { return uint32_t(unix_seconds + palm_epoch_offset); }
// Widening before the subtraction lets dates before 1970 come out negative.
int64_t unix_from_palm_time(uint32_t palm_seconds) { return int64_t(palm_seconds) - palm_epoch_offset; }

// Answers false so that callers can report and return in one statement.
static bool fail(std::string& error_text, const std::string& line)
{
    error_text += line + "\r\n";
    return false;
}

bool parse_palm_database(const uint8_t* bytes, size_t size, palm_database& db, std::string& error_text)
{
    if (size < palm_header_size)
        return fail(error_text, format_text("Database header truncated: %zu of %zu bytes.", size, palm_header_size));
    // Nothing from an earlier use of db may survive: list_gap, for one, keeps the zeros set here
    // when the file has no room for a gap.
    db = palm_database{};
    std::memcpy(db.name_field.data(), bytes, palm_name_size);
    const uint8_t* h = bytes + palm_name_size;
    db.attributes = get_be16(h);
    db.version = get_be16(h + 2);
    db.creation_time = get_be32(h + 4);
    db.modification_time = get_be32(h + 8);
    db.backup_time = get_be32(h + 12);
    db.modification_number = get_be32(h + 16);
    const uint32_t app_info_offset = get_be32(h + 20);
    const uint32_t sort_info_offset = get_be32(h + 24);
    std::memcpy(db.type.data(), h + 28, 4);
    std::memcpy(db.creator.data(), h + 32, 4);
    db.unique_id_seed = get_be32(h + 36);
    const uint32_t next_list = get_be32(h + 40);
    const uint16_t count = get_be16(h + 44);

    if (db.attributes & palm_database_resource)
        return fail(error_text, "Resource databases are not supported.");
    if (next_list != 0)
        return fail(error_text, "Chained record lists are not supported.");
    // The count is checked against the file before any record is taken.
    const size_t list_end = palm_header_size + size_t(count) * palm_record_entry_size;
    if (list_end > size)
        return fail(error_text, format_text("Record count %u larger than the file holds.", unsigned(count)));

    std::vector<uint32_t> offsets(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes + palm_header_size + i * palm_record_entry_size;
        offsets[i] = get_be32(e);
        // An offset equal to size is allowed: it belongs to an empty record at the end of the
        // file.
        if (offsets[i] < list_end || offsets[i] > size)
            return fail(error_text, format_text("Record %zu points outside the file.", i));
        // Equal neighbours mean an empty record: offsets 100, 100 and 120 in a file of 150 bytes
        // give lengths 0, 20 and 30. A decreasing pair would make the range copied below run
        // backwards.
        if (i > 0 && offsets[i] < offsets[i - 1])
            return fail(error_text, format_text("Record %zu overlaps record %zu.", i - 1, i));
    }
    // Without records the blocks may run to the end of the file.
    const size_t data_start = count ? offsets[0] : size;
    size_t first_block = data_start;
    for (uint32_t offset : {app_info_offset, sort_info_offset})
        if (offset != 0 && offset < first_block)
            first_block = offset;
    // The gap is taken only when whatever comes first after the list leaves two bytes for it;
    // otherwise those bytes belong to a block or a record, or lie past the end.
    if (first_block >= list_end + 2)
        std::memcpy(db.list_gap.data(), bytes + list_end, 2);

    // A block ends where the next block (or the first record) begins. Two
    // blocks at one offset are an empty application info block followed by
    // the sort info, as the standard layout (and build_palm_database) puts
    // them.
    auto block = [&](uint32_t offset, bool app_block, const char* what, std::vector<uint8_t>& out) {
        if (offset < list_end || offset > data_start)
            return fail(error_text, format_text("The %s block points outside the file.", what));
        // With application info at 200, sort info at 220 and the first record at 250, the blocks
        // get 20 and 30 bytes. With both at 200 the first is empty and the second gets 50. The
        // blocks may also stand in the other order.
        size_t end = data_start;
        if (app_info_offset > offset && app_info_offset < end)
            end = app_info_offset;
        if ((sort_info_offset > offset || (app_block && sort_info_offset == offset)) && sort_info_offset < end)
            end = sort_info_offset;
        out.assign(bytes + offset, bytes + end);
        return true;
    };
    // Offset zero means no block. A block that is present but empty still sets its flag, so the
    // difference survives building the file again.
    if (app_info_offset) {
        db.has_app_info = true;
        if (!block(app_info_offset, true, "application info", db.app_info))
            return false;
    }
    if (sort_info_offset) {
        db.has_sort_info = true;
        if (!block(sort_info_offset, false, "sort info", db.sort_info))
            return false;
    }

    db.records.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes + palm_header_size + i * palm_record_entry_size;
        palm_record& r = db.records[i];
        r.attributes = e[4];
        r.unique_id = get_be24(e + 5);
        // The checks above make this range lie within the file and never run backwards.
        const size_t end = i + 1 < count ? offsets[i + 1] : size;
        r.data.assign(bytes + offsets[i], bytes + end);
    }
    return true;
}

bool read_palm_database(const std::string& path, palm_database& db, std::string& error_text)
{
    // Without O_NONBLOCK the open of a pipe would wait for a writer.
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(error_text, "Unable to open database file " + path);
    // Only a regular file has a size to bound the read: a device or a pipe
    // may never end.
    const int64_t size = regular_file_size(fd);
    if (size < 0) {
        close_file(fd);
        return fail(error_text, "Unable to read database file " + path + ": not a regular file");
    }
    if (uint64_t(size) > palm_max_file_size) {
        close_file(fd);
        return fail(error_text, format_text("Unable to read database file %s: %lld bytes, more than a database holds",
                                            path.c_str(), static_cast<long long>(size)));
    }
    std::vector<uint8_t> bytes;
    // A size within the limit can still be more than memory can give. The descriptor has no owner
    // object, so each early return after the open has to close it.
    try {
        bytes.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        close_file(fd);
        return fail(error_text, "Unable to read database file " + path + ": not enough memory");
    }
    size_t have = 0;
    // A read that gives fewer bytes than asked is continued from where it stopped.
    while (have < bytes.size()) {
        const size_t got = read_at(fd, bytes.data() + have, bytes.size() - have, have);
        if (got == 0)
            break;
        have += got;
    }
    // One byte is tried past the expected end: a file that shrank leaves have short, and one that
    // grew yields this byte. Either way the bytes could mix two states of the file, so they are
    // not parsed.
    uint8_t beyond;
    const bool grew = have == bytes.size() && read_at(fd, &beyond, 1, have) != 0;
    close_file(fd);
    if (have != bytes.size() || grew)
        return fail(error_text, "Unable to read database file " + path + ": it changed while it was read");
    if (!parse_palm_database(bytes.data(), bytes.size(), db, error_text)) {
        error_text += "in database file " + path + "\r\n";
        return false;
    }
    return true;
}

// Works out the offsets and the total size first, then fills a zeroed buffer. It checks nothing
// itself: the count must fit the 16-bit header field, which write_palm_database sees to before it
// calls.
std::vector<uint8_t> build_palm_database(const palm_database& db)
{
    const size_t count = db.records.size();
    const size_t list_end = palm_header_size + count * palm_record_entry_size;
    // With two records the list ends at 78 + 2 * 8 = 94, and what follows the gap starts at 96.
    size_t offset = list_end + 2;
    // A block that is present but empty still gets an offset, the same as that of whatever follows
    // it.
    const size_t app_info_offset = db.has_app_info ? offset : 0;
    offset += db.has_app_info ? db.app_info.size() : 0;
    const size_t sort_info_offset = db.has_sort_info ? offset : 0;
    offset += db.has_sort_info ? db.sort_info.size() : 0;
    size_t total = offset;
    for (const palm_record& r : db.records)
        total += r.data.size();

    std::vector<uint8_t> out(total, 0);
    std::memcpy(out.data(), db.name_field.data(), palm_name_size);
    uint8_t* h = out.data() + palm_name_size;
    put_be16(h, db.attributes);
    put_be16(h + 2, db.version);
    put_be32(h + 4, db.creation_time);
    put_be32(h + 8, db.modification_time);
    put_be32(h + 12, db.backup_time);
    put_be32(h + 16, db.modification_number);
    put_be32(h + 20, uint32_t(app_info_offset));
    put_be32(h + 24, uint32_t(sort_info_offset));
    std::memcpy(h + 28, db.type.data(), 4);
    std::memcpy(h + 32, db.creator.data(), 4);
    put_be32(h + 36, db.unique_id_seed);
    // No further record list follows; parse_palm_database refuses a file where this is not zero.
    put_be32(h + 40, 0);
    put_be16(h + 44, uint16_t(count));
    std::copy(db.list_gap.begin(), db.list_gap.end(), out.begin() + list_end);
    if (db.has_app_info)
        std::copy(db.app_info.begin(), db.app_info.end(), out.begin() + app_info_offset);
    if (db.has_sort_info)
        std::copy(db.sort_info.begin(), db.sort_info.end(), out.begin() + sort_info_offset);
    // Here offset stands just past the blocks, where the first record goes. Entry and data use the
    // same running value, so the offsets never decrease, as the parser demands.
    for (size_t i = 0; i < count; ++i) {
        const palm_record& r = db.records[i];
        uint8_t* e = out.data() + palm_header_size + i * palm_record_entry_size;
        put_be32(e, uint32_t(offset));
        e[4] = r.attributes;
        put_be24(e + 5, r.unique_id);
        std::copy(r.data.begin(), r.data.end(), out.begin() + offset);
        offset += r.data.size();
    }
    return out;
}

bool write_palm_database(const std::string& path, const palm_database& db, std::string& error_text)
{
    if (db.records.size() > palm_max_records)
        return fail(error_text, "Too many records for one database: " + path);
    // The image is complete before the file is opened, so running out of memory here leaves the
    // target untouched.
    const std::vector<uint8_t> image = build_palm_database(db);
    replacing_file file;
    if (!file.open(path))
        return fail(error_text, "Unable to create database file " + path + ": " + file.error());
    file.writer().write(image.data(), image.size());
    if (!file.commit())
        return fail(error_text, "Unable to write database file " + path + ": " + file.error());
    return true;
}

}  // namespace quill
