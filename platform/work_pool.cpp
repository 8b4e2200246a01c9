/*
 * Runs queued tasks on a fixed set of threads and lets an owner wait for its own group. A group
 * keeps its tasks in a shared queue of its own and gives the pool one entry per task; an entry
 * runs the group's oldest waiting task, whichever that is, or nothing if the waiting owner took it
 * first.
 */
#include "platform/work_pool.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "platform/file_access.h"

namespace quill {

work_pool::work_pool(unsigned threads)
{
    for (unsigned i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // The threads already started are kept and make up the pool.
            break;
        }
    }
}

work_pool::~work_pool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so a worker about to sleep cannot miss the notice.
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

bool work_pool::run(std::function<void()> task)
{
    if (threads_.empty())
        return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

void work_pool::work()
{
    name_this_thread("work_pool");
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Empty here means stopping; queued tasks are finished first.
            if (queue_.empty())
                return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // Run without the lock, so other workers go on and the task may queue more.
        task();
    }
}

work_pool& shared_work_pool()
{
    static work_pool pool(std::min(processor_count(), 8u));
    return pool;
}

task_group::task_group(work_pool& pool) : pool_(pool), tasks_(std::make_shared<tasks>()) {}

bool task_group::run(std::function<void()> task)
{
    if (pool_.threads() == 0)
        return false;
    {
        std::lock_guard<std::mutex> lock(tasks_->mutex);
        tasks_->waiting.push_back(std::move(task));
        ++tasks_->unfinished;
    }
    ++started_;
    try {
        // Captures the shared tasks, not the group, which may be gone by then.
        pool_.run([shared = tasks_] { shared->run_one(); });
    } catch (const std::bad_alloc&) {
        // The task waits in the group; wait() runs it.
    }
    return true;
}

bool task_group::tasks::run_one()
{
    std::function<void()> task;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (waiting.empty())
            return false;
        task = std::move(waiting.front());
        waiting.pop_front();
    }
    task();
    // Under the lock, so that the group cannot end between the count and
    // the notice.
    std::lock_guard<std::mutex> lock(mutex);
    if (--unfinished == 0)
        ended.notify_all();
    return true;
}

void task_group::wait()
{
    // Helps first, then sleeps until the tasks taken by pool threads end.
    while (tasks_->run_one()) {
    }
    std::unique_lock<std::mutex> lock(tasks_->mutex);
    tasks_->ended.wait(lock, [&] { return tasks_->unfinished == 0; });
}

}  // namespace quill
