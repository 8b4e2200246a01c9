/*
 * Runs queued tasks on a fixed set of threads, taking them in the order they came; one mutex
 * guards the queue and the stop flag. A task_group counts a task before handing it to the pool and
 * takes it off when it ends or is not queued, so its wait returns once the count is back at zero.
 */
#include "common/work_pool.h"

#include <algorithm>
#include <system_error>

#include "platform/file_access.h"

namespace quill {

work_pool::work_pool(unsigned threads)
{
    for (unsigned i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

work_pool::~work_pool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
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
            // Testing the queue and not stopping_ makes the threads finish all queued tasks first:
            // an empty queue after the wait can only mean the pool is stopping.
            if (queue_.empty())
                return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

work_pool& shared_work_pool()
{
    static work_pool pool(std::min(processor_count(), 8u));
    return pool;
}

bool task_group::run(std::function<void()> task)
{
    {
        // Counted before queuing, as a worker may end the task before pool_.run returns; counting
        // afterwards would let running_ wrap below zero.
        std::lock_guard<std::mutex> lock(mutex_);
        ++running_;
    }
    bool queued = false;
    try {
        queued = pool_.run([this, task = std::move(task)] {
            task();
            // Under the lock, so that the group cannot end between the count
            // and the notice.
            std::lock_guard<std::mutex> lock(mutex_);
            if (--running_ == 0)
                ended_.notify_all();
        });
    } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
        throw;
    }
    if (queued) {
        ++started_;
    } else {
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
    }
    return queued;
}

void task_group::wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [&] { return running_ == 0; });
}

}  // namespace quill
