/*
 * Builds a street out of chains, with one flat node array beside a list of segments; a segment's
 * nodes are found by adding up the node counts before it. Any change to the nodes must therefore
 * keep counts and segment order in step. Shape points go in first, in chain order, then
 * fix_reversed_segments turns those of reversed segments, and only then may reduce drop doubled
 * nodes. to_street or become_street comes last.
 */
#include "desk/prep/tiger_record.h"

#include "desk/prep/tiger_input.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace quill {

namespace {

// Inserts n points, which lie outside the array, before index at.
void insert_nodes(node_array& nodes, size_t at, const geo_point* points, size_t n)
{
    nodes.insert(nodes.begin() + ptrdiff_t(at), points, points + n);
}

}  // namespace

// other must be a different record, since its vectors are read while this one's grow.
int32_t tiger_record::append(const tiger_record& other)
{
    segments.insert(segments.end(), other.segments.begin(), other.segments.end());
    insert_nodes(nodes, nodes.size(), other.nodes.data(), other.nodes.size());
    min_x = std::min(min_x, other.min_x);
    min_y = std::min(min_y, other.min_y);
    max_x = std::max(max_x, other.max_x);
    max_y = std::max(max_y, other.max_y);
    return other.node_count();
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

void tiger_record::take_fields_of(const chain_fields& chain)
{
    static_assert(sizeof chain.name == sizeof name && sizeof chain.cfcc == sizeof cfcc &&
                  sizeof chain.feature_type == sizeof feature_type);
    state = chain.state;
    county = chain.county;
    tlid = 0;
    std::memcpy(name, chain.name, sizeof name);
    std::memcpy(cfcc, chain.cfcc, sizeof cfcc);
    std::memcpy(feature_type, chain.feature_type, sizeof feature_type);
}

void tiger_record::reverse()
{
    // The counts travel with their segments: 2 and 5 nodes become 5 and 2, which matches the
    // reversed array.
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
    // The points of a chain may come in several calls: with start 4 and 2 nodes, ten points go in
    // at 5 and the count becomes 12, so the next go in at 15, after them and still before the last
    // node.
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
        // Five nodes from index 4 keep 4 and 8 and turn 5 to 7. The segment must still have both
        // its end nodes, which reduce may take away. The flag stays set, so a second call would
        // turn the points back.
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
    // Indexes here are those before any removal. An end is summed from a count before that count
    // is lowered, so it stays right: counts 2 and 3 give ends 2 and 5, and when node 2 equals node
    // 1 the second segment goes down to 2.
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

void tiger_record::become_street()
{
    // The TLID must be read before the segments that hold it are cleared.
    tlid = segments.empty() ? 0 : segments.front().tlid;
    segments = {};  // a street needs them no more
    compute_bounds();
}

}  // namespace quill
