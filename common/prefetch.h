#pragma once
// A hint to fetch the cache line at p ahead of its use; nothing where the
// compiler has no such hint.

namespace quill {

inline void prefetch_for_read(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 0);
#else
    (void)p;
#endif
}

inline void prefetch_for_write(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 1);
#else
    (void)p;
#endif
}

}  // namespace quill
