#pragma once
// The memory of the streets of a loaded layer: a monotonic arena that is
// released as a whole when the layer is loaded anew. It keeps one block of
// the size the largest load so far needed, so that a view change reuses
// memory the system has already handed out instead of asking for (and
// faulting in) fresh pages every time.
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <optional>

namespace quill {

class street_arena {
public:
    street_arena() { renew(); }
    street_arena(const street_arena&) = delete;
    street_arena& operator=(const street_arena&) = delete;

    // Empties the arena for the next load: nothing allocated from it before
    // may still be in use.
    void renew();
    // Where the current load takes its memory from.
    std::pmr::memory_resource* resource() { return &*arena_; }

private:
    // Where the arena goes once its block is full, counting what it took.
    class overflow_resource final : public std::pmr::memory_resource {
    public:
        size_t taken = 0;

    private:
        void* do_allocate(size_t bytes, size_t alignment) override;
        void do_deallocate(void* p, size_t bytes, size_t alignment) override;
        bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    };

    overflow_resource overflow_;
    std::unique_ptr<std::byte[]> block_;
    size_t block_size_ = 0;
    std::optional<std::pmr::monotonic_buffer_resource> arena_;  // last: goes first
};

}  // namespace quill
