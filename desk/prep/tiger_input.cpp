#include "desk/prep/tiger_input.h"

#include <algorithm>
#include <cstring>

#include "desk/prep/fixed_columns.h"
#include "desk/prep/text_line_reader.h"
#include "desk/prep/tiger_import.h"
#include "platform/file_access.h"

namespace quill {

namespace {

std::string_view trim_name(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // Names are short in a wide field: drop its blank tail eight at a time.
    uint64_t word;
    while (text.size() >= 8 && (std::memcpy(&word, text.data() + text.size() - 8, 8), word == 0x2020202020202020ull))
        text.remove_suffix(8);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

void copy_field(char* target, size_t size, std::string_view text)
{
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

}  // namespace

void parse_chain_fields(std::string_view line, chain_fields& f)
{
    f.flags = line.size() > 55 && line[55] == 'A' ? chain_fields::road : 0;
    f.tlid = int32_t(wide_column_number(line, 6, 15));
    std::memset(f.name, 0, sizeof f.name);
    copy_field(f.name, sizeof f.name, trim_name(column_text(line, 20, 49)));
    if (line.size() >= chain_record_length) {
        // A full record: the fields at their fixed places.
        const char* p = line.data();
        std::memcpy(f.feature_type, p + 49, 4);
        f.feature_type[4] = '\0';
        std::memcpy(f.cfcc, p + 55, 3);
        f.cfcc[3] = '\0';
        f.from = {int32_t(fixed_wide_number<10>(p + 190)), int32_t(fixed_wide_number<9>(p + 200))};
        f.to = {int32_t(fixed_wide_number<10>(p + 209)), int32_t(fixed_wide_number<9>(p + 219))};
    } else {
        f.from = {int32_t(wide_column_number(line, 191, 200)), int32_t(wide_column_number(line, 201, 209))};
        f.to = {int32_t(wide_column_number(line, 210, 219)), int32_t(wide_column_number(line, 220, 228))};
        copy_field(f.feature_type, sizeof f.feature_type, column_text(line, 50, 53));
        copy_field(f.cfcc, sizeof f.cfcc, column_text(line, 56, 58));
    }

    // The left side when both its codes are set, else the right side.
    const int64_t state_left = narrow_column_number(line, 131, 132);
    const int64_t county_left = narrow_column_number(line, 135, 137);
    int64_t state = narrow_column_number(line, 133, 134);
    int64_t county = narrow_column_number(line, 138, 140);
    if (state_left != 0 && county_left != 0) {
        state = state_left;
        county = county_left;
    }
    if (state == 0 && county == 0)
        f.flags |= chain_fields::fips_missing;
    f.state = int16_t(state);
    f.county = uint16_t(county);
}

size_t chunk_start(std::string_view text, size_t begin)
{
    if (begin == 0)
        return 0;
    if (begin > text.size())
        return text.size();
    const void* found = std::memchr(text.data() + begin - 1, '\n', text.size() - (begin - 1));
    return found ? size_t(static_cast<const char*>(found) - text.data()) + 1 : text.size();
}

unsigned tiger_input::default_workers()
{
    return std::max(shared_work_pool().threads(), 1u) - 1;
}

tiger_input::tiger_input() : tiger_input(settings{}) {}

tiger_input::tiger_input(const settings& s) : settings_(s)
{
    settings_.chunk_bytes = std::max<size_t>(settings_.chunk_bytes, 1);
}

tiger_input::~tiger_input()
{
    stop_.store(true);
    workers_.wait();
    close_files();
}

void tiger_input::close_files()
{
    for (file_chunks* f : {&chains_, &shapes_}) {
        close_file(f->fd);
        f->fd = -1;
    }
}

bool tiger_input::open_file(file_chunks& f, const std::string& name)
{
    f.fd = open_read_only(name);
    if (f.fd < 0)
        return false;
    const uint64_t size = uint64_t(std::max<int64_t>(regular_file_size(f.fd), 0));
    // A small file is one chunk; the last chunk reads on to the file's end
    // whatever its size was here.
    f.chunk_bytes = size < settings_.threaded_bytes ? std::max<size_t>(size, 1) : settings_.chunk_bytes;
    f.count = size_t(std::max<uint64_t>((size + f.chunk_bytes - 1) / f.chunk_bytes, 1));
    f.states = std::make_unique<std::atomic<int>[]>(f.count);
    for (size_t k = 0; k < f.count; ++k)
        f.states[k].store(pending, std::memory_order_relaxed);
    return true;
}

bool tiger_input::open(const std::string& chain_file, const std::string& shape_file)
{
    if (!open_file(chains_, chain_file))
        return false;
    chain_results_.resize(chains_.count);
    if (!shape_file.empty() && open_file(shapes_, shape_file))
        shape_results_.resize(shapes_.count);
    const size_t tasks = chains_.count + shapes_.count;
    const unsigned wanted = tasks > 1 ? unsigned(std::min<size_t>(settings_.workers, tasks)) : 0;
    for (unsigned i = 0; i < wanted; ++i) {
        try {
            if (!workers_.run([this] { work(); }))
                break;  // no pool: the calling thread parses it all
        } catch (...) {
            break;  // fewer tasks; the calling thread parses what is left
        }
    }
    return true;
}

std::string_view tiger_input::read_chunk(const file_chunks& f, size_t k, std::vector<char>& buffer) const
{
    // Chunk k runs from just after the first line end at or after byte
    // k * chunk_bytes - 1 to just after the first one at or after the next
    // chunk's such byte, so the chunks are cut where a single pass over the
    // file starts a piece. The last chunk ends at the file's end.
    const bool last = k + 1 == f.count;
    const uint64_t begin = uint64_t(k) * f.chunk_bytes;
    const uint64_t lo = begin == 0 ? 0 : begin - 1;
    const size_t nominal = size_t(uint64_t(k + 1) * f.chunk_bytes - lo);  // relative to lo
    constexpr size_t margin = 4096;
    size_t have = 0;
    bool eof = false;
    auto load = [&](size_t upto) {
        if (buffer.size() < upto)
            buffer.resize(upto);
        while (have < upto && !eof) {
            const size_t got = read_at(f.fd, buffer.data() + have, upto - have, lo + have);
            // A read error ends the file, as for text_line_reader.
            if (got == 0)
                eof = true;
            else
                have += got;
        }
    };
    auto more = [&] { load(have + std::max<size_t>(have / 2, 64 << 10)); };
    load(nominal + margin);

    size_t start = 0;
    if (begin > 0) {
        // None before the nominal end: the previous chunk takes all of it.
        const size_t limit = last ? SIZE_MAX : nominal - 1;
        size_t from = 0;
        for (;;) {
            const size_t upto = std::min(have, limit);
            const void* found = from < upto ? std::memchr(buffer.data() + from, '\n', upto - from) : nullptr;
            if (found) {
                start = size_t(static_cast<const char*>(found) - buffer.data()) + 1;
                break;
            }
            if (upto == limit || eof)
                return {};
            from = upto;
            more();
        }
    }
    size_t stop;
    if (last) {
        while (!eof)
            more();
        stop = have;
    } else {
        size_t from = nominal - 1;
        for (;;) {
            const void* found = from < have ? std::memchr(buffer.data() + from, '\n', have - from) : nullptr;
            if (found) {
                stop = size_t(static_cast<const char*>(found) - buffer.data()) + 1;
                break;
            }
            if (eof) {
                stop = have;
                break;
            }
            from = std::max(from, have);
            more();
        }
    }
    stop = std::max(stop, start);
    return std::string_view(buffer.data() + start, stop - start);
}

void tiger_input::parse_chain_chunk(size_t k, std::vector<char>& buffer)
{
    const std::string_view text = read_chunk(chains_, k, buffer);
    // Filled here and moved in at the end: the chunks' results lie side by
    // side, and other threads fill the neighbours.
    std::vector<chain_fields> out;
    out.reserve(text.size() / (chain_record_length + 1) + 4);
    const char* pos = text.data();
    const char* const end = pos + text.size();
    while (pos < end) {
        const std::string_view piece = cut_text_piece(pos, end, chain_record_length);
        if (piece.empty())
            continue;
        chain_fields& f = out.emplace_back();
        if (piece.size() < chain_record_length)
            f.flags = chain_fields::invalid;
        else
            parse_chain_fields(piece, f);
    }
    chain_results_[k].records = std::move(out);
}

void tiger_input::parse_shape_chunk(size_t k, std::vector<char>& buffer)
{
    const std::string_view text = read_chunk(shapes_, k, buffer);
    shape_chunk out;  // moved in at the end, as for the chains
    out.records.reserve(text.size() / (shape_record_length + 1) + 4);
    const char* pos = text.data();
    const char* const end = pos + text.size();
    int32_t longitudes[10], latitudes[10];
    while (pos < end) {
        const std::string_view piece = cut_text_piece(pos, end, shape_record_length);
        if (piece.empty())
            continue;
        shape_fields& s = out.records.emplace_back();
        if (piece.size() < shape_record_length) {
            s.point_count = -1;
            continue;
        }
        s.point_count = parse_shape_record(piece, s.tlid, longitudes, latitudes);
        out.coordinates.insert(out.coordinates.end(), longitudes, longitudes + s.point_count);
        out.coordinates.insert(out.coordinates.end(), latitudes, latitudes + s.point_count);
    }
    shape_results_[k] = std::move(out);
}

bool tiger_input::run_next(std::vector<char>& buffer)
{
    const size_t tasks = chains_.count + shapes_.count;
    for (;;) {
        const size_t task = next_task_.fetch_add(1);
        if (task >= tasks)
            return false;
        const bool chain = task < chains_.count;
        file_chunks& f = chain ? chains_ : shapes_;
        const size_t k = chain ? task : task - chains_.count;
        int expected = pending;
        if (!f.states[k].compare_exchange_strong(expected, busy))
            continue;  // the calling thread got there first
        int result = done;
        try {
            if (chain)
                parse_chain_chunk(k, buffer);
            else
                parse_shape_chunk(k, buffer);
        } catch (...) {
            // Out of memory or the like: the calling thread tries again
            // and tells the user when it fails there too.
            result = failed;
        }
        {
            // Under the lock, so that a waiting caller cannot miss it.
            std::lock_guard<std::mutex> lock(finished_mutex_);
            f.states[k].store(result, std::memory_order_release);
        }
        finished_.notify_all();
        return true;
    }
}

void tiger_input::work()
{
    std::vector<char> buffer;
    while (!stop_.load(std::memory_order_relaxed) && run_next(buffer)) {
    }
}

template <class Parse>
void tiger_input::settle(file_chunks& f, size_t k, Parse parse)
{
    std::atomic<int>& state = f.states[k];
    int s = state.load(std::memory_order_acquire);
    if (s == pending && state.compare_exchange_strong(s, busy, std::memory_order_acquire))
        s = failed;  // not taken: parse it below
    // Rather than sleep, parse later chunks that no worker has taken yet:
    // with few processors the calling thread is a worker too.
    while (s == busy && run_next(own_buffer_))
        s = state.load(std::memory_order_acquire);
    if (s == busy) {
        std::unique_lock<std::mutex> lock(finished_mutex_);
        finished_.wait(lock, [&] { return (s = state.load(std::memory_order_acquire)) != busy; });
    }
    if (s == done)
        return;
    try {
        parse(k);
    } catch (...) {
        state.store(failed, std::memory_order_relaxed);
        throw;
    }
    state.store(done, std::memory_order_relaxed);
}

const chain_chunk& tiger_input::chain(size_t k)
{
    settle(chains_, k, [this](size_t i) {
        try {
            parse_chain_chunk(i, own_buffer_);
        } catch (...) {
            chain_results_[i] = chain_chunk{};
            throw;
        }
    });
    return chain_results_[k];
}

const shape_chunk& tiger_input::shape(size_t k)
{
    settle(shapes_, k, [this](size_t i) {
        try {
            parse_shape_chunk(i, own_buffer_);
        } catch (...) {
            shape_results_[i] = shape_chunk{};
            throw;
        }
    });
    return shape_results_[k];
}

}  // namespace quill
