#pragma once
// The nodes of a street. Most streets have few nodes, so they live inside the
// street object itself and reading a street costs a single allocation; longer
// chains move to the heap.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "common/geo_types.h"

namespace quill {

class node_array {
public:
    static constexpr size_t inline_capacity = 8;

    node_array() = default;
    node_array(std::initializer_list<geo_point> points) { assign(points.begin(), points.size()); }
    node_array(const node_array& other) { assign(other.data(), other.size()); }
    node_array& operator=(const node_array& other)
    {
        if (this != &other)
            assign(other.data(), other.size());
        return *this;
    }
    ~node_array() { release(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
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

    // Frees any heap storage.
    void clear()
    {
        release();
        size_ = 0;
    }
    // Sets the size; new nodes are left for the caller to fill. Throws
    // std::bad_alloc when the heap cannot hold them.
    void resize_for_overwrite(size_t n)
    {
        reserve(n);
        size_ = n;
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
        if (n <= capacity_)
            return;
        const size_t grown = std::max(n, capacity_ * 2);
        auto* heap = static_cast<geo_point*>(std::malloc(grown * sizeof(geo_point)));
        if (!heap)
            throw std::bad_alloc();
        if (size_ > 0)
            std::memcpy(heap, data_, size_ * sizeof(geo_point));
        release();
        data_ = heap;
        capacity_ = grown;
    }
    void push_back(const geo_point& p)
    {
        if (size_ == capacity_) {
            const geo_point copy = p;  // p may live in this array
            reserve(size_ + 1);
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
        size_ = n;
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
        size_ += n;
    }
    void erase(size_t at, size_t n = 1)
    {
        std::memmove(data_ + at, data_ + at + n, (size_ - at - n) * sizeof(geo_point));
        size_ -= n;
    }
    void reverse() { std::reverse(begin(), end()); }

    bool operator==(const node_array& other) const
    {
        return size_ == other.size_ && std::equal(begin(), end(), other.begin());
    }

private:
    void release()
    {
        if (data_ != inline_)
            std::free(data_);
        data_ = inline_;
        capacity_ = inline_capacity;
    }

    geo_point inline_[inline_capacity];
    geo_point* data_ = inline_;
    size_t size_ = 0;
    size_t capacity_ = inline_capacity;
};

}  // namespace quill
