#pragma once
// Memory running out on cue, for the code that must survive it: the n-th
// allocation of at least min_size bytes from now on the calling thread
// throws std::bad_alloc, once. The prep runner's operator new
// (test_failing_allocation.cpp) does it.
#include <cstddef>
namespace quill::test {

// n = 0: the next such allocation fails; -1: none does.
void fail_allocation(long n, std::size_t min_size = 0);
// Whether the allocation set to fail did, since fail_allocation().
bool allocation_failed();

}  // namespace quill::test
