#pragma once
// The program's one pool of worker threads, for work that falls apart into
// independent pieces. A task must not wait for another task of the pool, and
// must not throw.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quill {

class work_pool {
public:
    // Starts up to that many threads: fewer when the system refuses more.
    explicit work_pool(unsigned threads);
    work_pool(const work_pool&) = delete;
    work_pool& operator=(const work_pool&) = delete;
    // Runs what is queued, then ends the threads.
    ~work_pool();

    unsigned threads() const { return unsigned(threads_.size()); }
    // Queues the task in order; false (nothing queued) when the pool has no
    // thread, so the caller does the work itself.
    bool run(std::function<void()> task);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The pool every part of the program shares: one thread per processor, at
// most 8.
work_pool& shared_work_pool();

// Tasks given to a pool together, so that their owner can wait until all of
// them have ended (before it goes away, as they use it).
class task_group {
public:
    explicit task_group(work_pool& pool) : pool_(pool) {}
    task_group(const task_group&) = delete;
    task_group& operator=(const task_group&) = delete;
    ~task_group() { wait(); }

    // As work_pool::run.
    bool run(std::function<void()> task);
    size_t size() const { return started_; }
    void wait();

private:
    work_pool& pool_;
    size_t started_ = 0;
    std::mutex mutex_;
    std::condition_variable ended_;
    size_t running_ = 0;
};

}  // namespace quill
