#pragma once
// Recycles fixed-size blocks for element types that are created and freed by
// the hundred thousand (the streets of every view change). Blocks freed go to
// the freeing thread's free list and are never given back to the system, so
// the pool holds the peak number of such elements. Under AddressSanitizer the
// pool steps aside so that use-after-free of elements is still caught.
#include <cstddef>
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

template <size_t BlockSize>
class block_pool {
public:
    static void* allocate(size_t size)
    {
#ifdef QUILL_BLOCK_POOL_OFF
        return ::operator new(size);
#else
        if (size != BlockSize)
            return ::operator new(size);
        free_block*& head = free_list();
        if (!head)
            refill(head);
        free_block* block = head;
        head = block->next;
        return block;
#endif
    }

    static void release(void* p, size_t size)
    {
#ifdef QUILL_BLOCK_POOL_OFF
        (void)size;
        ::operator delete(p);
#else
        if (!p)
            return;
        if (size != BlockSize) {
            ::operator delete(p);
            return;
        }
        auto* block = static_cast<free_block*>(p);
        free_block*& head = free_list();
        block->next = head;
        head = block;
#endif
    }

private:
    struct free_block {
        free_block* next;
    };
    static constexpr size_t block_bytes = (BlockSize + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                          alignof(std::max_align_t);
    static constexpr size_t blocks_per_chunk = 1024;

    static free_block*& free_list()
    {
        thread_local free_block* head = nullptr;
        return head;
    }

    // Chunks stay reachable from here for the life of the process.
    static void refill(free_block*& head)
    {
        static std::mutex chunks_mutex;
        static std::vector<unsigned char*> chunks;
        auto* chunk = static_cast<unsigned char*>(::operator new(block_bytes * blocks_per_chunk));
        {
            std::lock_guard<std::mutex> lock(chunks_mutex);
            chunks.push_back(chunk);
        }
        for (size_t i = blocks_per_chunk; i-- > 0;) {
            auto* block = reinterpret_cast<free_block*>(chunk + i * block_bytes);
            block->next = head;
            head = block;
        }
    }
};

}  // namespace quill
