#include "desk/prep/county_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>

#include "platform/work_pool.h"
#include "desk/prep/deferred_interaction.h"
#include "desk/prep/tiger_import.h"

namespace quill {

namespace {

// One county on its way from a worker to the file writer.
struct county_job {
    deferred_interaction ui;
    std::string report;
    bool read = false;
    encoded_layers encoded;
    std::exception_ptr failure;
    bool done = false;
};

class county_pool {
public:
    county_pool(const std::vector<std::string>& files, unsigned threads)
        : files_(files), jobs_(files.size()), window_(size_t(threads) * 2)
    {
        for (unsigned i = 0; i < threads; ++i) {
            try {
                if (!workers_.run([this] { work(); }))
                    break;
            } catch (const std::bad_alloc&) {
                break;  // fewer workers; with none the writer reads them itself
            }
        }
    }
    ~county_pool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_workers_.notify_all();
        workers_.wait();
    }

    // County k once it is prepared; the caller hands it back with finish().
    county_job& wait_for(size_t k)
    {
        if (workers_.size() == 0) {
            prepare(k);
            return jobs_[k];
        }
        std::unique_lock<std::mutex> lock(mutex_);
        job_done_.wait(lock, [&] { return jobs_[k].done; });
        return jobs_[k];
    }
    // Frees county k and lets the workers go on past it.
    void finish(size_t k)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_[k] = county_job{};
            written_ = k + 1;
        }
        wake_workers_.notify_all();
    }

private:
    void prepare(size_t k)
    {
        county_job& job = jobs_[k];
        try {
            street_layers layers;
            job.read = prepare_county(files_[k], layers, job.report, job.ui, nullptr, job.encoded);
        } catch (...) {
            job.failure = std::current_exception();
        }
    }

    void work()
    {
        for (;;) {
            size_t k;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // Prepared counties wait for the writer: no more than the
                // window of them at a time.
                wake_workers_.wait(lock, [&] {
                    return stopping_ || next_ >= jobs_.size() || next_ < written_ + window_;
                });
                if (stopping_ || next_ >= jobs_.size())
                    return;
                k = next_++;
            }
            prepare(k);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                jobs_[k].done = true;
            }
            job_done_.notify_all();
        }
    }

    const std::vector<std::string>& files_;
    std::deque<county_job> jobs_;  // stay in place while workers fill them
    const size_t window_;
    std::mutex mutex_;
    std::condition_variable wake_workers_, job_done_;
    size_t next_ = 0;     // the next county a worker takes
    size_t written_ = 0;  // counties the writer is done with
    bool stopping_ = false;
    task_group workers_{shared_work_pool()};
};

}  // namespace

bool import_counties(const std::vector<std::string>& files, const std::string& tiger_dir, bool append,
                     street_layers& layers, std::string& report, user_interaction& ui, unsigned threads)
{
    bool ok = true;
    // The first county that could be read replaces the layer files; one
    // that could not leaves them alone, so the next must not append to what
    // was there before.
    auto count = [&](county_result result) {
        if (result != county_result::written)
            ok = false;
        if (result != county_result::not_read)
            append = true;
    };
    if (threads < 2 || files.size() < 2) {
        for (const std::string& file : files)
            count(import_county_as(file, tiger_dir, layers, report, append, ui));
        return ok;
    }
    county_pool pool(files, std::min<unsigned>(threads, unsigned(files.size())));
    for (size_t k = 0; k < files.size(); ++k) {
        county_job& job = pool.wait_for(k);
        if (job.failure)
            std::rethrow_exception(job.failure);
        job.ui.replay(ui);
        report += job.report;
        if (!job.read)
            count(county_result::not_read);
        else
            count(write_encoded_layers(tiger_dir, job.encoded, append, report, ui) ? county_result::written
                                                                                  : county_result::write_failed);
        pool.finish(k);
    }
    return ok;
}

}  // namespace quill
