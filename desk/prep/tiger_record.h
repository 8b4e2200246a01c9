#pragma once
// A working record of the TIGER import: a street being built from one or more
// TIGER chains, with the chains it holds (its segments) in chain order.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "desk/mapdata/tiger_street.h"

namespace quill {

struct chain_fields;

struct tiger_segment {
    int32_t tlid = 0;
    int32_t node_count = 0;  // nodes of the record that belong to this chain
    bool reversed = false;   // runs against the chain's from->to direction
};

// The segments of a record. A chain read holds one, kept inside the record,
// so that reading a county does not take a heap block per chain; joined
// records move theirs to the heap.
class segment_list {
public:
    segment_list() = default;
    segment_list(const segment_list& other) { append(other.begin(), other.end()); }
    segment_list& operator=(const segment_list& other)
    {
        if (this != &other) {
            size_ = 0;
            append(other.begin(), other.end());
        }
        return *this;
    }
    ~segment_list()
    {
        if (data_ != inline_)
            std::free(data_);
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    tiger_segment* data() { return data_; }
    const tiger_segment* data() const { return data_; }
    tiger_segment& operator[](size_t i) { return data_[i]; }
    const tiger_segment& operator[](size_t i) const { return data_[i]; }
    tiger_segment* begin() { return data_; }
    tiger_segment* end() { return data_ + size_; }
    const tiger_segment* begin() const { return data_; }
    const tiger_segment* end() const { return data_ + size_; }
    tiger_segment& front() { return data_[0]; }
    tiger_segment& back() { return data_[size_ - 1]; }
    const tiger_segment& front() const { return data_[0]; }
    const tiger_segment& back() const { return data_[size_ - 1]; }

    void clear() { size_ = 0; }
    // Empties the list and frees its heap block.
    void release()
    {
        if (data_ != inline_)
            std::free(data_);
        data_ = inline_;
        size_ = 0;
        capacity_ = 1;
    }
    void push_back(const tiger_segment& s)
    {
        if (size_ == capacity_) {
            const tiger_segment copy = s;  // s may live in this list
            reserve(size_t(size_) + 1);
            data_[size_++] = copy;
            return;
        }
        data_[size_++] = s;
    }
    // Inserts [first, last), which must not lie in this list, before at.
    void insert(tiger_segment* at, const tiger_segment* first, const tiger_segment* last)
    {
        const size_t index = size_t(at - data_);
        const size_t n = size_t(last - first);
        reserve(size_t(size_) + n);
        std::memmove(data_ + index + n, data_ + index, (size_ - index) * sizeof(tiger_segment));
        if (n > 0)
            std::memcpy(data_ + index, first, n * sizeof(tiger_segment));
        size_ += uint32_t(n);
    }
    void append(const tiger_segment* first, const tiger_segment* last) { insert(end(), first, last); }
    // Throws std::bad_alloc when the heap cannot hold them.
    void reserve(size_t n)
    {
        if (n <= capacity_)
            return;
        if (n > UINT32_MAX / 2)
            throw std::bad_alloc();
        const size_t grown = std::max(n, size_t(capacity_) * 2);
        auto* heap = static_cast<tiger_segment*>(std::malloc(grown * sizeof(tiger_segment)));
        if (!heap)
            throw std::bad_alloc();
        if (size_ > 0)
            std::memcpy(heap, data_, size_ * sizeof(tiger_segment));
        if (data_ != inline_)
            std::free(data_);
        data_ = heap;
        capacity_ = uint32_t(grown);
    }

private:
    tiger_segment* data_ = inline_;
    uint32_t size_ = 0;
    uint32_t capacity_ = 1;
    tiger_segment inline_[1];
};

class tiger_record : public tiger_street {
public:
    tiger_record() = default;

    char cfcc[4] = {'0', '0', '0', '\0'};
    char feature_type[5] = {};  // as read, blank-padded
    segment_list segments;

    int segment_count() const { return int(segments.size()); }
    // The road class: the CFCC's second character as a number (0 when it is
    // not a digit).
    int class_digit() const { return cfcc[1] >= '0' && cfcc[1] <= '9' ? cfcc[1] - '0' : 0; }

    // Puts other's segments and nodes after this record's (the shared end
    // node is then present twice); answers other's node count.
    int32_t append(const tiger_record& other);
    // Takes other's state, county, TLID, name, CFCC and feature type.
    void take_fields_of(const tiger_record& other);
    // Takes a chain's fields as read: the same, with TLID 0.
    void take_fields_of(const chain_fields& chain);
    // Reverses nodes and segments and flips every segment's direction.
    void reverse();
    // Widens the bounds by the points and inserts them, in order, before the
    // last node of the segment (after it when the segment has at most one).
    void insert_shape_points(const int32_t* longitudes, const int32_t* latitudes, int n, int segment);
    // Reverses the interior nodes of every reversed segment, so that shape
    // points inserted in chain order run along the record.
    void fix_reversed_segments();
    // Removes a node equal to the one before it, walking once from the first
    // node; after a removal the walk moves on to the next position. Answers
    // how many were removed.
    int reduce();
    // The street this record becomes: state, county, name, the first
    // segment's TLID, the nodes and their bounds.
    std::unique_ptr<tiger_street> to_street() const;
    // Makes this record that street in place: to_street() without a copy.
    void become_street();
};

}  // namespace quill
