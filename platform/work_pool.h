#pragma once
// The program's one pool of worker threads, for work that falls apart into
// independent pieces. A task must not throw, and may wait for other tasks
// only through a task_group.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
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
// them have ended (before it goes away, as they use it). A task the pool has
// not started yet when its owner waits is run by the owner, so waiting never
// depends on a free thread of the pool.
class task_group {
public:
    explicit task_group(work_pool& pool);
    task_group(const task_group&) = delete;
    task_group& operator=(const task_group&) = delete;
    ~task_group() { wait(); }

    // As work_pool::run.
    bool run(std::function<void()> task);
    size_t size() const { return started_; }
    void wait();

private:
    // Shared with the pool's entries, which may outlive the group when its
    // owner ran their tasks.
    struct tasks {
        std::mutex mutex;
        std::condition_variable ended;
        std::deque<std::function<void()>> waiting;
        size_t unfinished = 0;
        // Runs the oldest waiting task; false when none waits.
        bool run_one();
    };

    work_pool& pool_;
    std::shared_ptr<tasks> tasks_;
    size_t started_ = 0;
};

}  // namespace quill
