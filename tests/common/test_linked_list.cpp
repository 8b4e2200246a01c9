/*
 * Checks an owning linked list: appending, ordered insertion, lookup, removal and clearing.
 * Elements derive from linked_item and raise or lower a counter owned by the test as they are
 * built and destroyed, so ownership is checked by number as well as by order. An element type that
 * overrides precedes() decides its own place on insert; otherwise insert() appends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/linked_list.h"

namespace quill {
namespace {

// Counts live elements so the tests see every deletion.
struct counted_item : linked_item {
    // The counter must outlive the element, because the destructor writes to it; the tests declare
    // it before the list.
    explicit counted_item(int v, int* live) : value(v), live(live) { ++*live; }
    ~counted_item() override { --*live; }
    int value;
    int* live;
};

// Keeps its list in descending order, as the ordered element types do.
struct descending_item : counted_item {
    using counted_item::counted_item;
    // Answers whether this element stays ahead of the candidate. When 7 arrives in 9, 5, 5, 1, the
    // 9 stays ahead and the first 5 does not, so 7 goes between them. Using > would put a new
    // equal value before the older one.
    bool precedes(const linked_item& candidate) const override
    {
        // The cast holds only while every element in the list is a descending_item.
        return value >= static_cast<const descending_item&>(candidate).value;
    }
};

template <class T>
std::vector<int> values(const typed_list<T>& list)
{
    std::vector<int> out;
    for (const T& item : list)
        out.push_back(item.value);
    return out;
}

TEST(linked_list, insert_appends_and_owns)
{
    int live = 0;
    {
        // The inner scope destroys the list before the final count, which shows that the list
        // deletes what it still holds.
        typed_list<counted_item> list;
        EXPECT_EQ(list.first(), nullptr);
        EXPECT_EQ(list.last(), nullptr);
        EXPECT_EQ(list.count(), 0);
        counted_item* first = list.insert(std::make_unique<counted_item>(1, &live));
        EXPECT_EQ(list.first(), first);
        list.insert(std::make_unique<counted_item>(2, &live));
        counted_item* tail = list.insert(std::make_unique<counted_item>(3, &live));
        EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(list.last(), tail);
        EXPECT_EQ(live, 3);

        // insert_after with a kept tail appends in constant time; null prev means insert.
        tail = list.insert_after(std::make_unique<counted_item>(4, &live), tail);
        // Inserting in the middle leaves the tail alone: 9 lands behind 1, and 4 remains last.
        list.insert_after(std::make_unique<counted_item>(9, &live), list.at(0));
        EXPECT_EQ(values(list), (std::vector<int>{1, 9, 2, 3, 4}));
        list.insert_after(std::make_unique<counted_item>(5, &live), nullptr);
        EXPECT_EQ(values(list), (std::vector<int>{1, 9, 2, 3, 4, 5}));
    }
    EXPECT_EQ(live, 0);
}

TEST(linked_list, ordered_insertion)
{
    int live = 0;
    typed_list<descending_item> list;
    for (int v : {5, 1, 9, 5, 7, 0, 9})
        list.insert(std::make_unique<descending_item>(v, &live));
    // Equal values keep their arrival order behind the earlier one.
    EXPECT_EQ(values(list), (std::vector<int>{9, 9, 7, 5, 5, 1, 0}));
}

TEST(linked_list, lookup_and_removal)
{
    int live = 0;
    typed_list<counted_item> list;
    std::vector<counted_item*> items;
    for (int v = 0; v < 5; ++v)
        items.push_back(list.insert(std::make_unique<counted_item>(v, &live)));

    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(list.at(2), items[2]);
    EXPECT_EQ(list.at(list.count()), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_EQ(list.index_of(items[4]), 4);

    // Lives on the stack, so the list must never take or delete it. It counts as live too, which
    // makes six with the five elements.
    counted_item stranger(42, &live);
    EXPECT_EQ(list.index_of(&stranger), -1);
    EXPECT_FALSE(list.remove(&stranger));
    EXPECT_EQ(live, 6);

    // Removal deletes the element, so its pointer in items must not be followed afterwards.
    EXPECT_TRUE(list.remove(items[2]));  // middle
    EXPECT_EQ(live, 5);
    EXPECT_TRUE(list.remove(items[0]));  // head
    EXPECT_TRUE(list.remove(items[4]));  // tail
    EXPECT_EQ(values(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.last(), items[3]);

    // unlink() hands ownership back to the caller. The three still live are this element, items[3]
    // and the stranger.
    std::unique_ptr<counted_item> taken = list.unlink(items[1]);
    ASSERT_EQ(taken.get(), items[1]);
    EXPECT_EQ(taken->next(), nullptr);
    EXPECT_EQ(live, 3);  // unlinked, not deleted
    // The element still exists, held by taken, but is no longer in the list, so a second unlink
    // finds nothing.
    EXPECT_EQ(list.unlink(items[1]), nullptr);
    EXPECT_EQ(values(list), (std::vector<int>{3}));

    list.insert(std::move(taken));
    // The reinserted element went to the end, giving 3, 1, so items[3] is its predecessor. In the
    // next call a null predecessor means the head.
    EXPECT_TRUE(list.remove_after(items[1], items[3]));
    EXPECT_TRUE(list.remove_after(items[3], nullptr));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(live, 1);  // only the stranger on the stack
}

TEST(linked_list, clear_and_long_lists)
{
    int live = 0;
    typed_list<counted_item> list;
    counted_item* tail = nullptr;
    // Long enough that a recursive destruction would overflow the stack.
    for (int v = 0; v < 1000000; ++v)
        tail = list.insert_after(std::make_unique<counted_item>(v, &live), tail);
    EXPECT_EQ(list.count(), 1000000);
    list.clear();
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(live, 0);
    // Clearing an empty list is allowed, and the list can be filled again afterwards.
    list.clear();
    list.insert(std::make_unique<counted_item>(1, &live));
    EXPECT_EQ(list.count(), 1);
}

}  // namespace
}  // namespace quill
