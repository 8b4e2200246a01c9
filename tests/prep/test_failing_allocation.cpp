// The replaceable allocation functions of the prep runner, so that its tests
// can make one allocation fail (failing_allocation.h). Every form is
// replaced, so that each pointer is given back to the allocator it came from.
#include <cstdlib>
#include <new>

#include "prep/failing_allocation.h"

namespace quill::test {
namespace {

// The number of qualifying allocations still to succeed before one fails; negative means no
// failure is armed. Being thread-local, the countdown is not disturbed by what other threads
// allocate.
thread_local long allocations_before_failure = -1;
thread_local std::size_t smallest_failing = 0;
thread_local bool failed = false;

void* allocate(std::size_t size, std::size_t alignment)
{
    // The decrement comes last so that requests below the size limit don't use up the count. With
    // n = 2, two qualifying requests pass (2 to 1, 1 to 0) and the third throws, leaving -1, so
    // the failure happens once and later requests succeed.
    if (allocations_before_failure >= 0 && size >= smallest_failing && allocations_before_failure-- == 0) {
        failed = true;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would be taken for exhausted memory below, while operator
    // new must return a non-null pointer.
    if (size == 0)
        size = 1;
    // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at alignment 32
    // become 71 / 32 * 32 = 64. An alignment of 0, passed by the plain forms, takes the malloc
    // branch.
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

// Going through allocate lets nothrow requests count and fail like the others. The exception has
// to be caught here, since leaving a noexcept function would end the program.
void* allocate_or_null(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return allocate(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

// Arms the calling thread and clears the result of an earlier run. A negative n disarms it, and n
// = 0 fails the very next request of at least min_size bytes.
void fail_allocation(long n, std::size_t min_size)
{
    allocations_before_failure = n;
    smallest_failing = min_size;
    failed = false;
}

bool allocation_failed()
{
    return failed;
}

}  // namespace quill::test

using quill::test::allocate;
using quill::test::allocate_or_null;

void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new[](std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, std::size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, std::size_t(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate_or_null(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate_or_null(size, 0); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate_or_null(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate_or_null(size, std::size_t(a));
}

// Memory from malloc and from aligned_alloc is both released by free, so the delete forms can
// ignore size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
