#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/work_pool.h"

namespace quill {
namespace {

// Slow tasks and quick ones, more than the pool has threads: waiting for
// the group must see every one of them ended.
TEST(work_pool, a_group_waits_for_all_its_tasks)
{
    work_pool pool(3);
    ASSERT_EQ(pool.threads(), 3u);
    std::atomic<int> ended{0};
    {
        task_group group(pool);
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(group.run([&ended, i] {
                if (i % 4 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ended.fetch_add(1);
            }));
        }
        EXPECT_EQ(group.size(), 20u);
        group.wait();
        EXPECT_EQ(ended.load(), 20);
        // The group can be used again after a wait; its destructor waits.
        ASSERT_TRUE(group.run([&ended] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ended.fetch_add(1);
        }));
    }
    EXPECT_EQ(ended.load(), 21);
}

// A task that gives work to a group of its own and waits for it, on a pool
// whose only thread that task holds: the waiter runs the group's tasks.
TEST(work_pool, a_task_waiting_for_its_own_group_needs_no_free_thread)
{
    work_pool pool(1);
    std::atomic<int> inner_ended{0};
    task_group outer(pool);
    ASSERT_TRUE(outer.run([&] {
        task_group inner(pool);
        for (int i = 0; i < 4; ++i)
            inner.run([&inner_ended] { inner_ended.fetch_add(1); });
        inner.wait();
        EXPECT_EQ(inner_ended.load(), 4);
    }));
    outer.wait();
    EXPECT_EQ(inner_ended.load(), 4);
}

TEST(work_pool, a_pool_without_threads_leaves_the_work_to_the_caller)
{
    work_pool pool(0);
    task_group group(pool);
    bool ran = false;
    EXPECT_FALSE(group.run([&ran] { ran = true; }));
    EXPECT_EQ(group.size(), 0u);
    group.wait();  // nothing to wait for
    EXPECT_FALSE(ran);
}

TEST(work_pool, a_pool_ends_by_running_what_is_queued)
{
    std::atomic<int> ended{0};
    {
        work_pool pool(1);
        for (int i = 0; i < 5; ++i)
            pool.run([&ended] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ended.fetch_add(1);
            });
    }
    EXPECT_EQ(ended.load(), 5);
}

}  // namespace
}  // namespace quill
