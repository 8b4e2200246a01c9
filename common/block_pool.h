#pragma once
// Recycles fixed-size blocks for element types that are created and freed by
// the hundred thousand (the streets of every view change). Blocks freed go to
// the freeing thread's free stack and are never given back to the system, so
// the pool holds the peak number of such elements. Under AddressSanitizer the
// pool steps aside so that use-after-free of elements is still caught.
//
// The free stack is an array of block addresses, not a list threaded through
// the blocks: taking a block reads nothing from the (cold) block itself and
// freeing one writes nothing into it, so freeing a long list touches only
// what the destructors read.
//
// Each element type keeps its own pool (the Tag): a list freed in order then
// hands its blocks back in reverse address order, so the next list built is
// laid out in memory as the first one was and walking it stays a stream the
// processor can fetch ahead. Blocks shared with another kind of object would
// shuffle that order with every view change.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QUILL_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILL_BLOCK_POOL_OFF 1
#endif
#endif

namespace quill {

// Size of the large chunks below.
constexpr size_t large_chunk_bytes = size_t(2) << 20;
// A fresh zeroed chunk of large_chunk_bytes on a boundary of its size, marked
// for large pages; null where the system cannot (the caller then takes
// ordinary memory). Never given back.
void* map_large_chunk();

template <size_t BlockSize, class Tag = void>
class block_pool {
public:
    static void* allocate(size_t size)
    {
#ifdef QUILL_BLOCK_POOL_OFF
        return ::operator new(size);
#else
        if (size != BlockSize)
            return ::operator new(size);
        free_stack& stack = free_blocks;
        const size_t count = stack.count;
        if (count > 0) {
            void* block = stack.blocks[count - 1];
            stack.count = count - 1;
            // The caller fills the block at once; a run of allocations then
            // waits for memory once per cache line. Ask for the lines of a
            // block a few allocations ahead so that they are here by then.
            if (count > prefetch_ahead)
                prefetch_for_write(stack.blocks[count - 1 - prefetch_ahead]);
            return block;
        }
        return take_slow(stack);
#endif
    }

    static void release(void* p, size_t size) noexcept
    {
#ifdef QUILL_BLOCK_POOL_OFF
        ::operator delete(p, size);  // the sanitizer checks the size against the allocation
#else
        if (!p)
            return;
        if (size != BlockSize) {
            ::operator delete(p);
            return;
        }
        free_stack& stack = free_blocks;
        // The stack never grows here (freeing must not throw); it holds room
        // for every block this thread made. Blocks made by other threads and
        // freed here beyond that room, or freed after the thread's stack is
        // gone, are chained through themselves.
        if (stack.count < stack.room) {
            stack.blocks[stack.count++] = p;
            return;
        }
        auto* block = static_cast<overflow_block*>(p);
        block->next = stack.overflow;
        stack.overflow = block;
#endif
    }

    // release() for elements freed while walking a list of them (each one
    // read just before): blocks of one pool then come back mostly at a
    // steady stride, in the order they were handed out, so fetch the block
    // that many of this pool's strides ahead. Elements of several pools
    // interleave in a list, so the stride of the list itself says little.
    static void release_fetching_ahead(void* p, size_t size) noexcept
    {
#ifndef QUILL_BLOCK_POOL_OFF
        free_stack& stack = free_blocks;
        const auto here = reinterpret_cast<std::intptr_t>(p);
        prefetch_for_read(reinterpret_cast<const void*>(here + release_ahead * (here - stack.last_released)));
        stack.last_released = here;
#endif
        release(p, size);
    }

private:
    struct overflow_block {
        overflow_block* next;
    };
    // Plain data, so that it stays usable while other thread-local and static
    // objects holding pooled elements are destroyed.
    struct free_stack {
        void** blocks;
        size_t count;
        size_t room;
        size_t made;  // blocks this thread took from the system
        overflow_block* overflow;
        bool closed;  // the thread is ending: no more stack storage
        std::intptr_t last_released;
    };
    // Frees the stack's storage when the thread ends; its blocks stay in
    // their chunks.
    struct stack_guard {
        ~stack_guard()
        {
            free_stack& stack = free_blocks;
            while (stack.count > 0) {
                auto* block = static_cast<overflow_block*>(stack.blocks[--stack.count]);
                block->next = stack.overflow;
                stack.overflow = block;
            }
            std::free(stack.blocks);
            stack.blocks = nullptr;
            stack.room = 0;
            stack.closed = true;
        }
    };

    static constexpr size_t block_bytes = (BlockSize + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                          alignof(std::max_align_t);
    static_assert(block_bytes >= sizeof(overflow_block));
    static constexpr size_t blocks_per_chunk = 1024;
    // Blocks of whole cache lines start on one, so none straddles an extra line.
    static constexpr size_t chunk_alignment = block_bytes % 64 == 0 ? 64 : alignof(std::max_align_t);

    static constexpr size_t prefetch_ahead = 8;

    static void prefetch_for_write(const void* block)
    {
#if defined(__GNUC__) || defined(__clang__)
        const auto* bytes = static_cast<const unsigned char*>(block);
        for (size_t line = 0; line < block_bytes && line < 256; line += 64)
            __builtin_prefetch(bytes + line, 1);
#else
        (void)block;
#endif
    }

    static constexpr std::intptr_t release_ahead = 16;

    static void prefetch_for_read(const void* p)
    {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(p);
#else
        (void)p;
#endif
    }

    static inline thread_local free_stack free_blocks{};

#if defined(__GNUC__) || defined(__clang__)
    [[gnu::noinline]]
#endif
    static void* take_slow(free_stack& stack)
    {
        if (!stack.overflow)
            refill(stack);
        if (stack.count > 0)
            return stack.blocks[--stack.count];
        overflow_block* block = stack.overflow;
        stack.overflow = block->next;
        return block;
    }

    // Chunks stay reachable from here for the life of the process. Once a
    // thread holds a large-page worth of blocks, further chunks are whole
    // large pages where the system offers them: a list of a few hundred
    // thousand elements then spans a few dozen page-table entries instead
    // of thousands, and walking it misses the address cache far less.
    static void refill(free_stack& stack)
    {
        static std::mutex chunks_mutex;
        static std::vector<unsigned char*> chunks;
        const bool large = stack.made * block_bytes >= large_chunk_bytes;
        size_t blocks = large ? large_chunk_bytes / block_bytes : blocks_per_chunk;
        const size_t needed = stack.made + blocks;
        if (!stack.closed && stack.room < needed) {
            if (!stack.blocks) {
                thread_local stack_guard guard;
                (void)guard;
            }
            const size_t room = std::max(needed, stack.room * 3 / 2);
            void* grown = std::realloc(stack.blocks, room * sizeof(void*));
            if (!grown)
                throw std::bad_alloc();
            stack.blocks = static_cast<void**>(grown);
            stack.room = room;
        }
        unsigned char* chunk;
        {
            std::lock_guard<std::mutex> lock(chunks_mutex);
            chunks.reserve(chunks.size() + 1);
            chunk = large ? static_cast<unsigned char*>(map_large_chunk()) : nullptr;
            if (!chunk) {
                blocks = blocks_per_chunk;
                chunk = static_cast<unsigned char*>(
                    ::operator new(block_bytes * blocks, std::align_val_t(chunk_alignment)));
            }
            chunks.push_back(chunk);
        }
        stack.made += blocks;
        // Handed out from the top, so in rising address order.
        for (size_t i = blocks; i-- > 0;)
            release(chunk + i * block_bytes, BlockSize);
    }
};

}  // namespace quill
