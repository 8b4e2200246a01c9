#pragma once
// The nodes of a street. Nine streets in ten are a single segment of two
// nodes and nearly all have at most five, so those live inside the street
// object itself and reading a street costs a single allocation. Longer chains
// move to heap blocks of 8, 12, 16 or 32 nodes taken from block pools (a view
// change frees and reads them by the ten thousand), or beyond that to malloc.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "common/block_pool.h"
#include "common/geo_types.h"

namespace quill {

class node_array {
public:
    // Fills the street object to two cache lines.
    static constexpr size_t inline_capacity = 5;
    static constexpr size_t max_size = UINT32_MAX;

    node_array() = default;
    node_array(std::initializer_list<geo_point> points) { assign(points.begin(), points.size()); }
    node_array(const node_array& other) { assign(other.data(), other.size()); }
    node_array& operator=(const node_array& other)
    {
        if (this != &other)
            assign(other.data(), other.size());
        return *this;
    }
    ~node_array()
    {
        if (data_ != inline_)
            release();
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    // Whether the nodes live in a block of their own rather than inline.
    bool on_heap() const { return data_ != inline_; }
    geo_point* data() { return data_; }
    const geo_point* data() const { return data_; }
    geo_point& operator[](size_t i) { return data_[i]; }
    const geo_point& operator[](size_t i) const { return data_[i]; }
    geo_point* begin() { return data_; }
    geo_point* end() { return data_ + size_; }
    const geo_point* begin() const { return data_; }
    const geo_point* end() const { return data_ + size_; }
    geo_point& front() { return data_[0]; }
    geo_point& back() { return data_[size_ - 1]; }
    const geo_point& front() const { return data_[0]; }
    const geo_point& back() const { return data_[size_ - 1]; }

    // For an owner that places room for more nodes right after this array
    // (a street in a block sized for its nodes): the inline nodes run on into
    // that room, which stays the owner's. Clearing heap storage later falls
    // back to the plain inline capacity. Only while empty and inline.
    void use_room_after(size_t capacity)
    {
        if (data_ == inline_ && size_ == 0 && capacity > inline_capacity)
            capacity_ = uint32_t(capacity);
    }

    // For a thread that lives for one job and hands the nodes it made to
    // others (a join thread of the TIGER import): from now on it takes plain
    // heap blocks. Pooled ones would be freed into the pools of the threads
    // that free them, and the thread's own pools would be left behind when it
    // ends, so that every such job took the system's memory anew.
    static void use_plain_heap_on_this_thread() { plain_heap_thread = true; }

    // Frees any heap storage.
    void clear()
    {
        if (data_ != inline_)
            release();
        size_ = 0;
    }
    // Sets the size; new nodes are left for the caller to fill. Throws
    // std::bad_alloc when the heap cannot hold them.
    void resize_for_overwrite(size_t n)
    {
        reserve(n);
        size_ = uint32_t(n);
    }
    void resize(size_t n)
    {
        const size_t old = size_;
        resize_for_overwrite(n);
        for (size_t i = old; i < n; ++i)
            data_[i] = geo_point{};
    }
    void reserve(size_t n)
    {
        if (n > capacity_)
            grow(n);
    }
    void push_back(const geo_point& p)
    {
        if (size_ == capacity_) {
            const geo_point copy = p;  // p may live in this array
            reserve(size_t(size_) + 1);
            data_[size_++] = copy;
            return;
        }
        data_[size_++] = p;
    }
    void pop_back() { --size_; }
    void assign(const geo_point* points, size_t n)
    {
        if (n > capacity_) {
            release();
            size_ = 0;
            reserve(n);
        }
        if (n > 0)
            std::memmove(data_, points, n * sizeof(geo_point));
        size_ = uint32_t(n);
    }
    void insert(size_t at, const geo_point* points, size_t n)
    {
        if (n == 0)
            return;
        node_array tail;
        tail.assign(data_ + at, size_ - at);
        reserve(size_ + n);
        std::memcpy(data_ + at, points, n * sizeof(geo_point));
        std::memcpy(data_ + at + n, tail.data(), tail.size() * sizeof(geo_point));
        size_ += uint32_t(n);
    }
    void erase(size_t at, size_t n = 1)
    {
        std::memmove(data_ + at, data_ + at + n, (size_ - at - n) * sizeof(geo_point));
        size_ -= uint32_t(n);
    }
    void reverse() { std::reverse(begin(), end()); }

    bool operator==(const node_array& other) const
    {
        return size_ == other.size_ && std::equal(begin(), end(), other.begin());
    }

private:
    static constexpr size_t pooled_max = 32;

    void grow(size_t n)
    {
        if (n > max_size)
            throw std::bad_alloc();
        size_t grown = std::max(n, std::min(size_t(capacity_) * 2, max_size));
        geo_point* heap = allocate(grown);
        if (size_ > 0)
            std::memcpy(heap, data_, size_ * sizeof(geo_point));
        release();
        data_ = heap;
        capacity_ = uint32_t(grown);
    }

    template <size_t Nodes>
    using pool = block_pool<Nodes * sizeof(geo_point), node_array>;

    static bool is_pool_capacity(size_t capacity)
    {
        return capacity == 8 || capacity == 12 || capacity == 16 || capacity == pooled_max;
    }

    // Rounds capacity up to a pool's block where one fits.
    static geo_point* allocate(size_t& capacity)
    {
        void* block;
        if (plain_heap_thread) {
            // A pool's capacity marks a pool's block: plain blocks never have one.
            if (is_pool_capacity(capacity))
                ++capacity;
            if (!(block = std::malloc(capacity * sizeof(geo_point))))
                throw std::bad_alloc();
        } else if (capacity <= 8)
            block = pool<8>::allocate((capacity = 8) * sizeof(geo_point));
        else if (capacity <= 12)
            block = pool<12>::allocate((capacity = 12) * sizeof(geo_point));
        else if (capacity <= 16)
            block = pool<16>::allocate((capacity = 16) * sizeof(geo_point));
        else if (capacity <= pooled_max)
            block = pool<pooled_max>::allocate((capacity = pooled_max) * sizeof(geo_point));
        else if (!(block = std::malloc(capacity * sizeof(geo_point))))
            throw std::bad_alloc();
        return static_cast<geo_point*>(block);
    }

    void release()
    {
        if (data_ != inline_) {
            const size_t bytes = capacity_ * sizeof(geo_point);
            switch (capacity_) {
            case 8: pool<8>::release(data_, bytes); break;
            case 12: pool<12>::release(data_, bytes); break;
            case 16: pool<16>::release(data_, bytes); break;
            case pooled_max: pool<pooled_max>::release(data_, bytes); break;
            default: std::free(data_);
            }
        }
        data_ = inline_;
        capacity_ = inline_capacity;
    }

    static inline thread_local bool plain_heap_thread = false;

    geo_point* data_ = inline_;
    uint32_t size_ = 0;
    uint32_t capacity_ = inline_capacity;
    geo_point inline_[inline_capacity];  // last: see use_room_after()
};

}  // namespace quill
