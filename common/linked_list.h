#pragma once
// Intrusive singly linked list that owns its elements. Every collection of
// map objects is one of these; moving an element into another list is always
// a deep copy, so an element lives in exactly one list.
#include <iterator>
#include <memory>

namespace quill {

class linked_list;

class linked_item {
public:
    linked_item() = default;
    // A copy is a new, unlinked element; assignment keeps the target's link.
    linked_item(const linked_item&) {}
    linked_item& operator=(const linked_item&) { return *this; }
    virtual ~linked_item();

    // Whether this element stays in front of a candidate being inserted.
    // The default keeps insertion order (new elements go to the tail);
    // ordered element types override it.
    virtual bool precedes(const linked_item& candidate) const;

    linked_item* next() const { return next_.get(); }

private:
    friend class linked_list;
    std::unique_ptr<linked_item> next_;
};

class linked_list {
public:
    linked_list() = default;
    linked_list(const linked_list&) = delete;
    linked_list& operator=(const linked_list&) = delete;
    virtual ~linked_list();

    // Ordered insertion by precedes(); answers the inserted element.
    linked_item* insert(std::unique_ptr<linked_item> item);
    // Links item directly after prev in constant time; a null prev means insert().
    linked_item* insert_after(std::unique_ptr<linked_item> item, linked_item* prev);
    // Deletes every element (iteratively, so long lists never recurse).
    void clear();
    // Element at a 0-based index, or null beyond the tail.
    linked_item* at(int index) const;
    // Unlinks and deletes item; false when it is not in the list.
    bool remove(linked_item* item);

    linked_item* first() const { return head_.get(); }
    int count() const;
    linked_item* last() const;
    int index_of(const linked_item* item) const;
    bool empty() const { return !head_; }
    // Takes item out of the chain and hands it back; null when absent.
    std::unique_ptr<linked_item> unlink(linked_item* item);
    // Deletes item whose predecessor is prev (the head when prev is null).
    bool remove_after(linked_item* item, linked_item* prev);

private:
    std::unique_ptr<linked_item> head_;
};

// A linked_list whose elements are all of type T, with typed access and
// range-for iteration.
template <class T>
class typed_list : public linked_list {
public:
    T* first() const { return static_cast<T*>(linked_list::first()); }
    T* last() const { return static_cast<T*>(linked_list::last()); }
    T* at(int index) const { return static_cast<T*>(linked_list::at(index)); }
    T* insert(std::unique_ptr<T> item) { return static_cast<T*>(linked_list::insert(std::move(item))); }
    T* insert_after(std::unique_ptr<T> item, T* prev)
    {
        return static_cast<T*>(linked_list::insert_after(std::move(item), prev));
    }
    std::unique_ptr<T> unlink(T* item)
    {
        return std::unique_ptr<T>(static_cast<T*>(linked_list::unlink(item).release()));
    }
    static T* next_of(const T* item) { return static_cast<T*>(item->next()); }

    template <class V>
    class basic_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = V*;
        using reference = V&;
        basic_iterator() = default;
        explicit basic_iterator(V* item) : item_(item) {}
        V& operator*() const { return *item_; }
        V* operator->() const { return item_; }
        basic_iterator& operator++()
        {
            item_ = static_cast<V*>(item_->next());
            return *this;
        }
        basic_iterator operator++(int)
        {
            basic_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const basic_iterator&) const = default;

    private:
        V* item_ = nullptr;
    };
    using iterator = basic_iterator<T>;
    using const_iterator = basic_iterator<const T>;

    iterator begin() { return iterator(first()); }
    iterator end() { return iterator(); }
    const_iterator begin() const { return const_iterator(first()); }
    const_iterator end() const { return const_iterator(); }
};

}  // namespace quill
