/*
 * Imports a list of county files into one layer_change, the calling thread writing the counties
 * strictly in file order. With several threads and files and no chain store given, a bounded pool
 * prepares counties ahead in job slots; the writer waits for slot k, replays its messages, takes
 * its encoded layers and frees it. Otherwise the calling thread prepares each county just before
 * writing it. The change is committed only after the last county was added without failure or
 * cancel.
 */
#include "desk/prep/county_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>

#include "common/text_format.h"
#include "desk/address/address_file.h"
#include "desk/prep/deferred_interaction.h"
#include "desk/prep/layer_change.h"
#include "desk/prep/tiger_import.h"
#include "platform/work_pool.h"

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

// Slot k belongs to the one thread that took k until done is set, then to the writer until
// finish(k). So slots are filled without the lock, while the counters, done and stopping_ are
// shared under it.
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
    // Runs also when the import ends early: idle workers wake and return, a worker inside
    // prepare() finishes its county first, and wait() keeps the members alive until the last one
    // is out.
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
        // Without a worker nobody would ever set done, and the wait below would not end; the
        // writer prepares the county itself.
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
            // Counties must be finished in ascending order, as written_ counts every county up to
            // k as written.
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
            // Kept for the writer, which rethrows it at this county's turn, so a failure in county
            // 5 surfaces only once counties 0 to 4 have been handled.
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
                // Set under the mutex so that the writer, on seeing it, also sees all that
                // prepare() put into the slot.
                jobs_[k].done = true;
            }
            job_done_.notify_all();
        }
    }

    const std::vector<std::string>& files_;
    std::deque<county_job> jobs_;  // stay in place while workers fill them
    // With 4 threads the window is 8: counties 0 to 7 can be taken before any is written, and
    // county 8 only after finish(0) makes written_ 1 (8 < 1 + 8).
    const size_t window_;
    std::mutex mutex_;
    std::condition_variable wake_workers_, job_done_;
    size_t next_ = 0;     // the next county a worker takes
    size_t written_ = 0;  // counties the writer is done with
    bool stopping_ = false;
    task_group workers_{shared_work_pool()};
};

}  // namespace

namespace {

// The last line of the report: what the import did.
std::string outcome_line(import_outcome outcome, size_t counties, const std::string& tiger_dir, bool append,
                         bool left_for_completion)
{
    switch (outcome) {
    case import_outcome::done:
        // One county, an empty tiger_dir and no append give "1 county imported into .: the layer
        // files were replaced."
        return format_text("%zu %s imported into %s: the layer files %s.\r\n", counties,
                           counties == 1 ? "county" : "counties", tiger_dir.empty() ? "." : tiger_dir.c_str(),
                           append ? "were added to" : "were replaced");
    case import_outcome::cancelled: return "Import cancelled; the map is unchanged.\r\n";
    case import_outcome::failed: break;
    }
    return left_for_completion
               ? "Import failed part way; the rest of it is put in place when the map is next opened.\r\n"
               : "Import failed; the map is unchanged.\r\n";
}

// Writes the counties in file order into the change, prepare(k, encoded)
// giving county k (false when it could not be read whole: it said why).
template <class Prepare>
import_outcome write_counties(const std::vector<std::string>& files, layer_change& change, std::string& report,
                              user_interaction& ui, progress_sink& progress, Prepare prepare)
{
    for (size_t k = 0; k < files.size(); ++k) {
        if (progress.poll())
            return import_outcome::cancelled;
        progress.set_status(format_text("Importing %s (%zu of %zu)", files[k].c_str(), k + 1, files.size()));
        encoded_layers county;
        if (!prepare(k, county))
            return import_outcome::failed;
        std::string why;
        if (!change.add(county, why)) {
            ui.show_message(why);
            return import_outcome::failed;
        }
        report_forms(county, report);
    }
    // A Cancel during the last county still counts here, before anything is committed.
    return progress.poll() ? import_outcome::cancelled : import_outcome::done;
}

import_outcome import_into(const std::vector<std::string>& files, const std::string& tiger_dir, bool append,
                           layer_change& change, street_layers& layers, std::string& report, user_interaction& ui,
                           progress_sink& progress, unsigned threads, chain_store* store)
{
    // Nothing to import must not leave empty layer files behind.
    if (files.empty())
        return import_outcome::failed;
    std::string why;
    for (const std::string& file : files) {
        if (!check_county_file(file, why)) {
            ui.show_message(why);
            return import_outcome::failed;
        }
    }
    switch (change.begin(tiger_dir, append, progress, why)) {
    case layer_change::start::ready: break;
    case layer_change::start::cancelled: return import_outcome::cancelled;
    case layer_change::start::failed: ui.show_message(why); return import_outcome::failed;
    }
    import_outcome outcome;
    // A store of the caller's is a single object used for one county after the other, so it keeps
    // the import on the calling thread.
    if (store || threads < 2 || files.size() < 2) {
        outcome = write_counties(files, change, report, ui, progress, [&](size_t k, encoded_layers& county) {
            return prepare_county(files[k], layers, report, ui, store, county);
        });
    } else {
        // The pool ends with this block, so no worker is left running when commit() starts.
        county_pool pool(files, std::min<unsigned>(threads, unsigned(files.size())));
        outcome = write_counties(files, change, report, ui, progress, [&](size_t k, encoded_layers& county) {
            county_job& job = pool.wait_for(k);
            // Messages and report lines go out before the failure or the read result is looked at,
            // so what a failed county had to say is still shown.
            job.ui.replay(ui);
            report += job.report;
            if (job.failure)
                std::rethrow_exception(job.failure);
            const bool read = job.read;
            // Moved out before finish(), which overwrites the slot; read is copied for the same
            // reason.
            county = std::move(job.encoded);
            pool.finish(k);
            return read;
        });
    }
    if (outcome == import_outcome::done && !change.commit(why)) {
        ui.show_message(why);
        outcome = import_outcome::failed;
    }
    if (outcome == import_outcome::done && change.address_table_started())
        report += std::string("The map had no address table: ") + address_file_name +
                  " holds the appended counties only.\r\n";
    return outcome;
}

}  // namespace

import_outcome import_counties(const std::vector<std::string>& files, const std::string& tiger_dir, bool append,
                               street_layers& layers, std::string& report, user_interaction& ui, unsigned threads,
                               chain_store* store)
{
    const std::unique_ptr<progress_sink> progress = ui.open_progress(true);
    // Declared outside the try block because left_for_completion() is asked after a failure too.
    layer_change change;
    import_outcome outcome;
    try {
        outcome = import_into(files, tiger_dir, append, change, layers, report, ui, *progress, threads, store);
    } catch (const std::bad_alloc&) {
        // A county or the change could not be held: the new files go.
        ui.show_message("Out of Memory");
        outcome = import_outcome::failed;
    }
    report += outcome_line(outcome, files.size(), tiger_dir, append, change.left_for_completion());
    return outcome;
}

}  // namespace quill
