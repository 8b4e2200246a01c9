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

void street_arena::renew()
{
    arena_.reset();  // gives back what overflowed
    if (overflow_.taken > 0) {
        // The last load did not fit: next time one block holds it all.
        const size_t grown = block_size_ + overflow_.taken;
        block_.reset();
        block_ = std::make_unique<std::byte[]>(grown);
        block_size_ = grown;
        overflow_.taken = 0;
    }
    if (block_)
        arena_.emplace(block_.get(), block_size_, &overflow_);
    else
        arena_.emplace(&overflow_);
}

}  // namespace quill
