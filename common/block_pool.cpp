/*
 * Gets a chunk aligned to its own size from Linux by mapping too much and unmapping both ends; on
 * other systems it returns null.
 */
#include "common/block_pool.h"

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdint>
#endif

namespace quill {

void* map_large_chunk()
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Map twice the size and keep the aligned middle.
    const size_t span = 2 * large_chunk_bytes;
    void* mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // Rounds up to a multiple of the chunk size, which must be a power of two: a mapping from 3 to
    // 7 MiB keeps 4 to 6 and loses 1 MiB at each end.
    const std::uintptr_t aligned = (start + large_chunk_bytes - 1) & ~std::uintptr_t(large_chunk_bytes - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    const std::uintptr_t end = aligned + large_chunk_bytes;
    if (start + span > end)
        ::munmap(reinterpret_cast<void*>(end), start + span - end);
    ::madvise(reinterpret_cast<void*>(aligned), large_chunk_bytes, MADV_HUGEPAGE);  // a hint only
    return reinterpret_cast<void*>(aligned);
#else
    return nullptr;
#endif
}

}  // namespace quill
