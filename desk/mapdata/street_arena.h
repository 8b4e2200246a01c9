#pragma once
// The memory of the streets of a loaded layer: monotonic arenas that are
// released as a whole when the layer is loaded anew. A load may decode on
// several threads, each into a part of its own. Each part keeps one block of
// the size the largest load so far needed of it, so that a view change reuses
// memory the system has already handed out instead of asking for (and
// faulting in) fresh pages every time.
#include <cstddef>
#include <deque>
#include <memory>
#include <memory_resource>
#include <optional>

namespace quill {

class street_arena {
public:
    street_arena() = default;
    street_arena(const street_arena&) = delete;
    street_arena& operator=(const street_arena&) = delete;

    // Empties every part for the next load: nothing allocated from the
    // arena before may still be in use.
    void renew();
    // Part i of the current load, for one thread at a time.
    std::pmr::memory_resource* part(size_t i);

private:
    // Where a part goes once its block is full, counting what it took.
    class overflow_resource final : public std::pmr::memory_resource {
    public:
        size_t taken = 0;

    private:
        void* do_allocate(size_t bytes, size_t alignment) override;
        void do_deallocate(void* p, size_t bytes, size_t alignment) override;
        bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    };

    struct part_arena {
        overflow_resource overflow;
        std::unique_ptr<std::byte[]> block;
        size_t block_size = 0;
        std::optional<std::pmr::monotonic_buffer_resource> arena;  // last: goes first
        void renew();
    };

    std::deque<part_arena> parts_;  // a deque: parts never move
};

}  // namespace quill
