/*
 * A singly linked list in which each element owns the next through next_ and the list owns the
 * first through head_. insert finds the place by asking precedes, while insert_after and
 * remove_after use a neighbour the caller already knows. Chains are freed in a loop, so stack
 * depth does not grow with their length.
 */
#include "common/linked_list.h"

namespace quill {

linked_item::~linked_item()
{
    // An element is normally unlinked before it dies; if it still carries a
    // chain, free it iteratively.
    while (next_) {
        // Taking the rest out first leaves the next element with a null next_, so the assignment
        // below destroys that one alone.
        std::unique_ptr<linked_item> rest = std::move(next_->next_);
        next_ = std::move(rest);
    }
}

bool linked_item::precedes(const linked_item&) const
{
    return true;
}

linked_list::~linked_list()
{
    clear();
}

linked_item* linked_list::insert(std::unique_ptr<linked_item> item)
{
    linked_item* raw = item.get();
    if (!head_ || !head_->precedes(*raw)) {
        item->next_ = std::move(head_);
        head_ = std::move(item);
        return raw;
    }
    linked_item* prev = head_.get();
    // Stops before the first element that does not precede the new one; if all do, it goes to the
    // tail.
    while (prev->next_ && prev->next_->precedes(*raw))
        prev = prev->next_.get();
    item->next_ = std::move(prev->next_);
    prev->next_ = std::move(item);
    return raw;
}

// A null prev means insertion by precedes, not at the head; otherwise prev must belong to this
// list.
linked_item* linked_list::insert_after(std::unique_ptr<linked_item> item, linked_item* prev)
{
    if (!prev)
        return insert(std::move(item));
    linked_item* raw = item.get();
    item->next_ = std::move(prev->next_);
    prev->next_ = std::move(item);
    return raw;
}

void linked_list::clear()
{
    linked_item* item = head_.release();
    while (item) {
        linked_item* next = item->next_.release();
        delete item;
        item = next;
    }
}

linked_item* linked_list::at(int index) const
{
    if (index < 0)
        return nullptr;
    linked_item* item = head_.get();
    while (item && index-- > 0)
        item = item->next_.get();
    return item;
}

bool linked_list::remove(linked_item* item)
{
    return unlink(item) != nullptr;
}

int linked_list::count() const
{
    int n = 0;
    for (const linked_item* item = head_.get(); item; item = item->next_.get())
        ++n;
    return n;
}

linked_item* linked_list::last() const
{
    linked_item* item = head_.get();
    if (!item)
        return nullptr;
    while (item->next_)
        item = item->next_.get();
    return item;
}

int linked_list::index_of(const linked_item* item) const
{
    int index = 0;
    for (const linked_item* cur = head_.get(); cur; cur = cur->next_.get(), ++index)
        if (cur == item)
            return index;
    return -1;
}

std::unique_ptr<linked_item> linked_list::unlink(linked_item* item)
{
    if (!item)
        return nullptr;
    // link points at the owning pointer itself, head_ or some next_, so removing the first element
    // needs no special case.
    std::unique_ptr<linked_item>* link = &head_;
    while (*link && link->get() != item)
        link = &(*link)->next_;
    if (!*link)
        return nullptr;
    std::unique_ptr<linked_item> taken = std::move(*link);
    *link = std::move(taken->next_);
    return taken;
}

// Frees item without a search if it directly follows prev, or is the head when prev is null;
// otherwise the list is unchanged.
bool linked_list::remove_after(linked_item* item, linked_item* prev)
{
    std::unique_ptr<linked_item>& link = prev ? prev->next_ : head_;
    if (link.get() == item && item) {
        std::unique_ptr<linked_item> taken = std::move(link);
        link = std::move(taken->next_);
    }
    return true;
}

}  // namespace quill
