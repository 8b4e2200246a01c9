#include "desk/mapdata/street_arena.h"

namespace quill {

void* street_arena::overflow_resource::do_allocate(size_t bytes, size_t alignment)
{
    void* p = std::pmr::new_delete_resource()->allocate(bytes, alignment);
    taken += bytes;
    return p;
}

void street_arena::overflow_resource::do_deallocate(void* p, size_t bytes, size_t alignment)
{
    std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
}

void street_arena::part_arena::renew()
{
    arena.reset();  // gives back what overflowed
    if (overflow.taken > 0) {
        // The last load did not fit: next time one block holds it all.
        const size_t grown = block_size + overflow.taken;
        block.reset();
        block = std::make_unique<std::byte[]>(grown);
        block_size = grown;
        overflow.taken = 0;
    }
    if (block)
        arena.emplace(block.get(), block_size, &overflow);
    else
        arena.emplace(&overflow);
}

void street_arena::renew()
{
    for (part_arena& p : parts_)
        p.renew();
}

std::pmr::memory_resource* street_arena::part(size_t i)
{
    while (parts_.size() <= i)
        parts_.emplace_back().renew();
    return &*parts_[i].arena;
}

}  // namespace quill
