/*
 * Writes an address table as a packed little-endian file and loads it back. A header with magic
 * bytes, version and eight counts is followed by the arrays in the order of the counts. Writing
 * passes through a buffer that is flushed in pieces. Reading compares the file's size with the
 * counts before it allocates, rebuilds the offsets that are not stored, and lets check() confirm
 * that the ids lie inside their arrays. When loading fails, the caller gets an empty table and a
 * reason.
 */
#include "desk/address/address_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/byte_order.h"
#include "common/text_format.h"
#include "platform/file_access.h"

namespace quill {

namespace {

constexpr unsigned char file_magic[8] = {'Q', 'D', 'A', 'D', 'D', 'R', 0, 0};
// read() accepts only this exact version, so a change of layout needs a new number here.
constexpr uint32_t file_version = 1;
// Eight magic bytes, four for the version and eight counts of four bytes make 44.
constexpr size_t header_size = 8 + 4 + 8 * 4;
// Sizes on disk, without padding. A chain takes 4 + 1 + 2 + 4 + 8 + 2 + 4 + 4 = 29 bytes. They
// must agree with what write() puts and with the offsets read() uses.
constexpr size_t street_size = 16, place_size = 9, chain_size = 29, range_size = 15, point_size = 8;

// The header's counts, in file order.
enum count { texts, text_bytes, streets, places, chains, alternates, ranges, points, count_kinds };

// Bytes gathered into pieces of about 64 KiB before they are written. A
// record (at most record_room bytes) is put whole, then end_record().
class output {
public:
    // The put methods do not check for room. The extra record_room lets a record that starts just
    // below the piece limit be finished before end_record() flushes it.
    explicit output(binary_writer& out) : out_(out), bytes_(piece + record_room) {}
    void u8(uint8_t v) { bytes_[used_++] = v; }
    void u16(uint16_t v)
    {
        put_le16(&bytes_[used_], v);
        used_ += 2;
    }
    void u32(uint32_t v)
    {
        put_le32(&bytes_[used_], v);
        used_ += 4;
    }
    void text(std::string_view t)
    {
        while (!t.empty()) {
            // Takes only what fills the current piece: with 65000 bytes gathered, 536 more. The
            // inner min keeps the subtraction from wrapping if used_ is past the limit; then
            // nothing is copied and end_record() makes room.
            const size_t n = std::min(t.size(), piece - std::min(used_, piece));
            std::memcpy(&bytes_[used_], t.data(), n);
            used_ += n;
            t.remove_prefix(n);
            end_record();
        }
    }
    // Writes what is gathered once it makes a piece.
    void end_record()
    {
        // The result of this flush is not passed on; write() answers with its last flush(), which
        // also asks out_.good().
        if (used_ >= piece)
            flush();
    }
    bool flush()
    {
        const bool ok = out_.write(bytes_.data(), used_);
        // Reset even after a failed write, so later records cannot run past the buffer.
        used_ = 0;
        return ok && out_.good();
    }

private:
    static constexpr size_t piece = 64 * 1024, record_room = 64;
    binary_writer& out_;
    std::vector<unsigned char> bytes_;
    size_t used_ = 0;
};

// The records of a file whose size is known to fit: a read that fails all
// the same (the file changed, the disk failed) gives zeros and is told at
// the end.
class record_input {
public:
    explicit record_input(binary_reader& in) : in_(in) {}
    const unsigned char* take(size_t n)
    {
        const unsigned char* p = in_.take(n);
        if (p)
            return p;
        // Handing out zeros lets the record loops decode without testing each read; failed()
        // remembers that it happened.
        failed_ = true;
        return zeros_;
    }
    bool failed() const { return failed_; }

private:
    binary_reader& in_;
    bool failed_ = false;
    // As large as the header, which is more than the longest record, so n may not exceed
    // header_size.
    const unsigned char zeros_[header_size] = {};
};

}  // namespace

// Reads and writes the table's arrays, which only this file sees.
class address_file_access {
public:
    static bool write(const address_table& t, binary_writer& out);
    // Why the bytes are no address table; empty when they are one.
    static std::string read(binary_reader& in, address_table& t);

private:
    static std::string check(const address_table& t);
};

bool address_file_access::write(const address_table& t, binary_writer& out)
{
    output o(out);
    for (const unsigned char c : file_magic)
        o.u8(c);
    o.u32(file_version);
    // This order must match the enum count, which read() uses to index the same numbers.
    for (const size_t n : {t.text_ends_.size(), t.texts_.size(), t.streets_.size(), t.places_.size(),
                           t.chains_.size(), t.alternates_.size(), t.ranges_.size(), t.points_.size()})
        o.u32(uint32_t(n));
    // The table keeps where each text ends, the file keeps lengths: ends 0, 3, 7 are written as 0,
    // 3, 4.
    uint32_t begin = 0;
    for (const uint32_t end : t.text_ends_) {
        o.u32(end - begin);
        begin = end;
        o.end_record();
    }
    // The texts follow as one run without separators; only the lengths above tell them apart.
    o.text(t.texts_);
    for (const street_name& s : t.streets_) {
        for (const uint32_t part : {s.prefix_direction, s.name, s.type, s.suffix_direction})
            o.u32(part);
        o.end_record();
    }
    for (const address_place& p : t.places_) {
        o.u8(p.state);
        o.u32(p.code);
        o.u32(p.name);
        o.end_record();
    }
    // Where a chain's alternates, points and ranges begin is not written. read() derives it from
    // the counts, so those arrays must lie in chain order without gaps.
    for (const address_chain& c : t.chains_) {
        o.u32(uint32_t(c.tlid));
        o.u8(c.state);
        o.u16(c.county);
        o.u32(c.street);
        o.u32(c.place[0]);
        o.u32(c.place[1]);
        o.u16(c.alternate_count);
        o.u32(c.point_count);
        o.u16(c.range_count[0]);
        o.u16(c.range_count[1]);
        o.end_record();
    }
    for (const uint32_t a : t.alternates_) {
        o.u32(a);
        o.end_record();
    }
    for (const address_range& r : t.ranges_) {
        o.u32(r.from);
        o.u32(r.to);
        o.u32(r.zip);
        o.u8(r.flags);
        o.u8(uint8_t(r.from_imputed));
        o.u8(uint8_t(r.to_imputed));
        o.end_record();
    }
    for (const geo_point& p : t.points_) {
        o.u32(uint32_t(p.x));
        o.u32(uint32_t(p.y));
        o.end_record();
    }
    // Writes the remainder that did not fill a piece.
    return o.flush();
}

std::string address_file_access::read(binary_reader& file, address_table& t)
{
    // Taken from the file directly rather than through record_input, so that a short file is
    // reported instead of read as zeros.
    const unsigned char* h = file.take(header_size);
    if (!h)
        return "it is too short for its header";
    if (std::memcmp(h, file_magic, sizeof file_magic) != 0)
        return "it is no address table";
    if (get_le32(h + 8) != file_version)
        return format_text("its version is %u, not %u", get_le32(h + 8), file_version);
    // 64 bits wide, so that the products and the sum below cannot overflow, even with every count
    // at its 32-bit maximum.
    uint64_t n[count_kinds];
    // The counts start at byte 12, after the magic bytes and the version; places, with k = 3, is
    // at byte 24.
    for (int k = 0; k < count_kinds; ++k)
        n[k] = get_le32(h + 12 + 4 * k);
    // The counts must give the file's size before anything is allocated.
    const uint64_t size = header_size + 4 * n[texts] + n[text_bytes] + street_size * n[streets] +
                          place_size * n[places] + chain_size * n[chains] + 4 * n[alternates] +
                          range_size * n[ranges] + point_size * n[points];
    if (uint64_t(file.size()) < size)
        return format_text("it ends after %lld of the %llu bytes its counts give", (long long)file.size(),
                           (unsigned long long)size);
    if (uint64_t(file.size()) > size)
        return format_text("it holds %lld bytes, more than the %llu its counts give", (long long)file.size(),
                           (unsigned long long)size);
    record_input in(file);
    if (n[texts] == 0)
        return "it lacks the empty text";

    t = address_table();
    t.text_ends_.resize(n[texts]);
    // Adds the lengths up into ends again. The sum is wider than the stored ends so that it can be
    // compared with the byte count before it is narrowed.
    uint64_t end = 0;
    for (uint32_t& e : t.text_ends_) {
        end += get_le32(in.take(4));
        // The first end equals the first length, so anything but 0 means that text 0 is not empty.
        if (&e == &t.text_ends_[0] && end != 0)
            return "its first text is not the empty one";
        if (end > n[text_bytes])
            return "its texts are longer than their bytes";
        e = uint32_t(end);
    }
    // Bytes left over after the last text are refused as well, not only too few.
    if (end != n[text_bytes])
        return "its text lengths do not add up to their bytes";
    t.texts_.resize(n[text_bytes]);
    // Read in one go, because the run can be longer than the zeros record_input falls back on; a
    // failure is therefore reported here at once.
    if (n[text_bytes] > 0 && !file.read(t.texts_.data(), t.texts_.size()))
        return "its texts cannot be read";

    t.streets_.resize(n[streets]);
    for (street_name& s : t.streets_) {
        const unsigned char* p = in.take(street_size);
        s = {get_le32(p), get_le32(p + 4), get_le32(p + 8), get_le32(p + 12)};
    }
    t.places_.resize(n[places]);
    for (address_place& a : t.places_) {
        const unsigned char* p = in.take(place_size);
        a = {p[0], get_le32(p + 1), get_le32(p + 5)};
    }
    t.chains_.resize(n[chains]);
    // Running totals that become each chain's first indexes: chains with 2 and 3 points start at
    // points 0 and 2, and the total ends at 5.
    uint64_t alternate_total = 0, point_total = 0, range_total = 0;
    for (address_chain& c : t.chains_) {
        // Each offset is the sum of the widths before it: TLID, state and county take 4 + 1 + 2
        // bytes, which puts the street at 7.
        const unsigned char* p = in.take(chain_size);
        c.tlid = get_le32s(p);
        c.state = p[4];
        c.county = get_le16(p + 5);
        c.street = get_le32(p + 7);
        c.place = {get_le32(p + 11), get_le32(p + 15)};
        c.alternate_count = get_le16(p + 19);
        c.point_count = get_le32(p + 21);
        c.range_count = {get_le16(p + 25), get_le16(p + 27)};
        // Runs past the end of an array are found below, from the totals.
        c.first_alternate = uint32_t(alternate_total);
        c.first_point = uint32_t(point_total);
        c.first_range = uint32_t(range_total);
        alternate_total += c.alternate_count;
        point_total += c.point_count;
        // One first_range serves both sides, so the total moves on by both counts.
        range_total += uint64_t(c.range_count[0]) + c.range_count[1];
        // Tested after each chain, so the totals the next chain narrows to 32 bits are within the
        // counts and fit.
        if (alternate_total > n[alternates] || point_total > n[points] || range_total > n[ranges])
            return format_text("chain %u has more alternate names, points or ranges than the file holds",
                               unsigned(&c - t.chains_.data()));
    }
    // The loop has ruled out too many; this refuses entries that belong to no chain.
    if (alternate_total != n[alternates] || point_total != n[points] || range_total != n[ranges])
        return "its chains do not own all of its alternate names, points and ranges";
    t.alternates_.resize(n[alternates]);
    for (uint32_t& a : t.alternates_)
        a = get_le32(in.take(4));
    t.ranges_.resize(n[ranges]);
    for (address_range& r : t.ranges_) {
        const unsigned char* p = in.take(range_size);
        r.from = get_le32(p);
        r.to = get_le32(p + 4);
        r.zip = get_le32(p + 8);
        r.flags = p[12];
        r.from_imputed = char(p[13]);
        r.to_imputed = char(p[14]);
    }
    t.points_.resize(n[points]);
    for (geo_point& g : t.points_) {
        const unsigned char* p = in.take(point_size);
        g = {get_le32s(p), get_le32s(p + 4)};
    }
    // Asked before check(), which might blame the zeros of a failed read on the file's contents or
    // let them pass.
    if (in.failed())
        return "it cannot be read whole";
    return check(t);
}

std::string address_file_access::check(const address_table& t)
{
    // Ids count from 0, so each must be below the size of the array it points into.
    const size_t texts = t.text_ends_.size();
    for (size_t i = 0; i < t.streets_.size(); ++i) {
        const street_name& s = t.streets_[i];
        if (s.prefix_direction >= texts || s.name >= texts || s.type >= texts || s.suffix_direction >= texts)
            return format_text("street name %zu names a text it does not hold", i);
    }
    for (size_t i = 0; i < t.places_.size(); ++i)
        if (t.places_[i].name >= texts)
            return format_text("place %zu names a text it does not hold", i);
    for (size_t i = 0; i < t.chains_.size(); ++i) {
        const address_chain& c = t.chains_[i];
        if (c.street >= t.streets_.size())
            return format_text("chain %zu names a street it does not hold", i);
        // no_place is a valid value for a side without a place and must not be taken for an index.
        for (const uint32_t place : c.place)
            if (place != no_place && place >= t.places_.size())
                return format_text("chain %zu names a place it does not hold", i);
    }
    for (size_t i = 0; i < t.alternates_.size(); ++i)
        if (t.alternates_[i] >= t.streets_.size())
            return format_text("alternate name %zu names a street it does not hold", i);
    for (size_t i = 0; i < t.ranges_.size(); ++i) {
        const address_range& r = t.ranges_[i];
        // A bit outside all_flags has no meaning here, so the range is refused rather than read
        // with the bit ignored.
        if (r.flags & ~address_range::all_flags)
            return format_text("range %zu has unknown flags %u", i, unsigned(r.flags));
        // An end is a text id only when its flag is set. Otherwise it is a plain number and may
        // exceed the text count, such as 5000 in a table of 20 texts.
        if (((r.flags & address_range::from_is_text) && r.from >= texts) ||
            ((r.flags & address_range::to_is_text) && r.to >= texts))
            return format_text("range %zu names a text it does not hold", i);
    }
    return {};
}

bool write_address_table(const address_table& table, binary_writer& out)
{
    return address_file_access::write(table, out);
}

bool read_address_file(const std::string& path, address_table& table, std::string& why)
{
    binary_reader in;
    if (!in.open(path)) {
        // A failed open empties the table too, so the caller does not go on with the contents it
        // held before.
        table = address_table();
        why = "Error, unable to open address file " + path + ": " + last_error_text();
        return false;
    }
    const std::string problem = address_file_access::read(in, table);
    if (problem.empty())
        return true;
    // read() may have filled some arrays before it found the problem, and this drops them.
    table = address_table();
    why = "Error, address file " + path + " is damaged: " + problem;
    return false;
}

}  // namespace quill
