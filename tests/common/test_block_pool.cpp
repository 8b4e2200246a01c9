#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "common/block_pool.h"

namespace quill {
namespace {

// A pooled block freed by another thread than the one that took it is still
// reused, by the freeing thread.
TEST(block_pool, blocks_freed_on_another_thread_are_reused)
{
    using pool = block_pool<48, struct cross_thread_test>;
    std::vector<void*> taken(3000);
    std::thread worker([&] {
        for (void*& p : taken) {
            p = pool::allocate(48);
            std::memset(p, 0x5A, 48);
        }
    });
    worker.join();
    for (void* p : taken)
        pool::release(p, 48);
    std::vector<void*> again;
    for (size_t i = 0; i < taken.size(); ++i) {
        again.push_back(pool::allocate(48));
        std::memset(again.back(), 0x33, 48);
    }
    std::sort(again.begin(), again.end());
    EXPECT_EQ(std::adjacent_find(again.begin(), again.end()), again.end());  // no block handed out twice
#ifndef QUILL_BLOCK_POOL_OFF
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(again, taken);
#endif
    for (void* p : again)
        pool::release(p, 48);
    // Other sizes bypass the pool.
    void* odd = pool::allocate(100);
    std::memset(odd, 1, 100);
    pool::release(odd, 100);
}

// Past a few megabytes a pool takes whole large pages; every block, from
// ordinary and large chunks alike, is its own.
TEST(block_pool, blocks_never_overlap_across_chunk_kinds)
{
    constexpr size_t size = 4096;
    using pool = block_pool<size, struct large_chunk_test>;
    std::vector<unsigned char*> blocks;
    for (size_t i = 0; i < 2500; ++i) {
        blocks.push_back(static_cast<unsigned char*>(pool::allocate(size)));
        std::memset(blocks.back(), int(i & 0xFF), size);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        const unsigned char* b = blocks[i];
        ASSERT_TRUE(b[0] == (i & 0xFF) && b[size - 1] == (i & 0xFF)) << i;
    }
    for (unsigned char* b : blocks)
        pool::release(b, size);
}

}  // namespace
}  // namespace quill
