#include "desk/prep/tiger_record.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace quill {

namespace {

#ifndef QUILL_BLOCK_POOL_OFF
// Records come from chunks filled front to back, so that the chains of a
// county lie in memory in file order, as joining, shape points and writing
// visit them; a recycling free list would scatter them after the first
// county. A chunk counts its records still alive (all of them while it is
// being filled) and is taken up again once they are all freed, which
// happens at the end of every county. Records may be freed on any thread.
constexpr size_t chunk_bytes = size_t(1) << 16;
constexpr size_t record_bytes = (sizeof_tiger_record + 15) / 16 * 16;
constexpr size_t chunk_start = 64;  // the header's cache line
constexpr size_t records_per_chunk = (chunk_bytes - chunk_start) / record_bytes;

struct chunk_header {
    std::atomic<size_t> live;
};

struct empty_chunks {
    std::mutex mutex;
    std::vector<unsigned char*> chunks;
};

// Never destroyed: records may outlive static objects.
empty_chunks& empty_chunk_list()
{
    static empty_chunks* list = new empty_chunks;
    return *list;
}

void drop(unsigned char* chunk, size_t records)
{
    auto* header = reinterpret_cast<chunk_header*>(chunk);
    if (header->live.fetch_sub(records, std::memory_order_acq_rel) == records) {
        empty_chunks& list = empty_chunk_list();
        std::lock_guard<std::mutex> lock(list.mutex);
        list.chunks.push_back(chunk);
    }
}

struct filling_chunk {
    unsigned char* chunk = nullptr;
    size_t used = records_per_chunk;
    ~filling_chunk()
    {
        if (chunk && used < records_per_chunk)
            drop(chunk, records_per_chunk - used);
    }
};

thread_local filling_chunk filling;

void* allocate_record()
{
    filling_chunk& f = filling;
    if (f.used == records_per_chunk) {
        unsigned char* chunk = nullptr;
        {
            empty_chunks& list = empty_chunk_list();
            std::lock_guard<std::mutex> lock(list.mutex);
            if (!list.chunks.empty()) {
                chunk = list.chunks.back();
                list.chunks.pop_back();
            }
        }
        if (!chunk)
            chunk = static_cast<unsigned char*>(::operator new(chunk_bytes, std::align_val_t(chunk_bytes)));
        reinterpret_cast<chunk_header*>(chunk)->live.store(records_per_chunk, std::memory_order_relaxed);
        f.chunk = chunk;
        f.used = 0;
    }
    return f.chunk + chunk_start + f.used++ * record_bytes;
}
#endif

}  // namespace

void* tiger_record::operator new(size_t size)
{
#ifndef QUILL_BLOCK_POOL_OFF
    if (size == sizeof_tiger_record)
        return allocate_record();
#endif
    return ::operator new(size);
}

void tiger_record::operator delete(void* p, size_t size) noexcept
{
#ifndef QUILL_BLOCK_POOL_OFF
    if (p && size == sizeof_tiger_record) {
        drop(reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(chunk_bytes - 1)), 1);
        return;
    }
#endif
    ::operator delete(p);
}

namespace {

// Inserts n points before index at, moving the tail in place.
void insert_nodes(node_array& nodes, size_t at, const geo_point* points, size_t n)
{
    const size_t old = nodes.size();
    nodes.resize_for_overwrite(old + n);
    geo_point* p = nodes.data();
    std::memmove(p + at + n, p + at, (old - at) * sizeof(geo_point));
    std::memcpy(p + at, points, n * sizeof(geo_point));
}

}  // namespace

int32_t tiger_record::append(const tiger_record& other)
{
    segments.append(other.segments.begin(), other.segments.end());
    insert_nodes(nodes, nodes.size(), other.nodes.data(), other.nodes.size());
    min_x = std::min(min_x, other.min_x);
    min_y = std::min(min_y, other.min_y);
    max_x = std::max(max_x, other.max_x);
    max_y = std::max(max_y, other.max_y);
    return other.node_count();
}

void tiger_record::prepend(const tiger_record& front)
{
    segments.insert(segments.begin(), front.segments.begin(), front.segments.end());
    insert_nodes(nodes, 0, front.nodes.data(), front.nodes.size());
    min_x = std::min(min_x, front.min_x);
    min_y = std::min(min_y, front.min_y);
    max_x = std::max(max_x, front.max_x);
    max_y = std::max(max_y, front.max_y);
    take_fields_of(front);
}

void tiger_record::take_fields_of(const tiger_record& other)
{
    state = other.state;
    county = other.county;
    tlid = other.tlid;
    std::memcpy(name, other.name, sizeof name);
    std::memcpy(cfcc, other.cfcc, sizeof cfcc);
    std::memcpy(feature_type, other.feature_type, sizeof feature_type);
}

void tiger_record::reverse()
{
    nodes.reverse();
    std::reverse(segments.begin(), segments.end());
    for (tiger_segment& s : segments)
        s.reversed = !s.reversed;
}

void tiger_record::insert_shape_points(const int32_t* longitudes, const int32_t* latitudes, int n, int segment)
{
    if (n <= 0 || segment < 0 || segment >= segment_count())
        return;
    size_t start = 0;
    for (int i = 0; i < segment; ++i)
        start += size_t(segments[size_t(i)].node_count);
    tiger_segment& s = segments[size_t(segment)];
    const size_t at = s.node_count <= 1 ? start + size_t(s.node_count) : start + size_t(s.node_count) - 1;
    geo_point points[16];
    std::vector<geo_point> many;
    geo_point* p = points;
    if (n > 16) {
        many.resize(size_t(n));
        p = many.data();
    }
    for (int i = 0; i < n; ++i) {
        p[i] = {longitudes[i], latitudes[i]};
        min_x = std::min(min_x, p[i].x);
        max_x = std::max(max_x, p[i].x);
        min_y = std::min(min_y, p[i].y);
        max_y = std::max(max_y, p[i].y);
    }
    insert_nodes(nodes, std::min(at, nodes.size()), p, size_t(n));
    s.node_count += n;
}

void tiger_record::fix_reversed_segments()
{
    size_t start = 0;
    for (const tiger_segment& s : segments) {
        const size_t count = size_t(s.node_count);
        if (s.reversed && count > 3 && start + count <= nodes.size())
            std::reverse(nodes.begin() + start + 1, nodes.begin() + start + count - 1);
        start += count;
    }
}

int tiger_record::reduce()
{
    const size_t n = nodes.size();
    if (n < 2)
        return 0;
    geo_point* p = nodes.data();
    // Compacts in place; segment ends are walked alongside to know which
    // segment loses a removed node.
    size_t segment = 0;
    size_t segment_end = segments.empty() ? n : size_t(std::max(segments[0].node_count, 0));
    auto segment_of = [&](size_t index) -> tiger_segment* {
        while (segment + 1 < segments.size() && index >= segment_end) {
            ++segment;
            segment_end += size_t(std::max(segments[segment].node_count, 0));
        }
        return segments.empty() ? nullptr : &segments[segment];
    };
    size_t out = 0;
    int removed = 0;
    size_t j = 0;
    while (j < n) {
        p[out++] = p[j];
        if (j + 1 < n && p[j + 1] == p[out - 1]) {
            if (tiger_segment* s = segment_of(j + 1))
                --s->node_count;
            ++removed;
            j += 2;
        } else {
            ++j;
        }
    }
    nodes.resize_for_overwrite(out);
    return removed;
}

std::unique_ptr<tiger_street> tiger_record::to_street() const
{
    auto street = std::make_unique<tiger_street>();
    street->state = state;
    street->county = county;
    std::memcpy(street->name, name, sizeof name);
    street->tlid = segments.empty() ? 0 : segments.front().tlid;
    street->nodes = nodes;
    street->compute_bounds();
    return street;
}

}  // namespace quill

namespace quill {

void tiger_record::become_street()
{
    tlid = segments.empty() ? 0 : segments.front().tlid;
    segments.release();
    compute_bounds();
}

}  // namespace quill
