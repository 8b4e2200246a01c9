#include "desk/prep/parallel_join.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#endif

#include "common/text_format.h"
#include "desk/prep/chain_read_steps.h"
#include "desk/prep/join_shard.h"
#include "desk/prep/street_record_buffer.h"
#include "desk/prep/tiger_corrections.h"

namespace quill {

unsigned default_join_shards()
{
    // Beside the input's workers and the calling thread; with few
    // processors the shards would only take turns with them. Past eight,
    // a shard's share is too small to gain from more.
    const unsigned cpus = tiger_input::processors();
    return cpus >= 6 ? std::min(cpus / 2, 8u) : 0;
}

namespace {

// What became of a road chain, as its shard tells the calling thread: a
// join_shard::outcome, or not told when the shard failed before.
constexpr uint8_t not_told = 0;
using join_shard::joined;
using join_shard::kept;
using join_shard::out_of_memory;


// Blocks until value is above than.
template <class T>
void wait_above(const std::atomic<T>& value, T than)
{
    T seen;
    while ((seen = value.load(std::memory_order_acquire)) <= than)
        value.wait(seen, std::memory_order_acquire);
}

template <class T>
void raise(std::atomic<T>& value, T to)
{
    value.store(to, std::memory_order_release);
    value.notify_all();
}

// Which record, over all shards, is the first holding each TLID: the shape
// points of a TLID go to that record alone.
class tlid_claims {
public:
    struct claim {
        uint32_t place = UINT32_MAX;  // the record's; none claimed while UINT32_MAX
        uint32_t shard = 0;
    };
    // From each shard's first_segments(), with the TLID range and segment
    // count over all of them.
    void build(const std::vector<const std::vector<std::pair<int32_t, uint32_t>>*>& lists, int32_t low,
               int32_t high, size_t segments)
    {
        const uint64_t range = segments == 0 || low > high ? 0 : uint64_t(int64_t(high) - low) + 1;
        dense_ = range <= uint64_t(segments) * 4 + 1024;
        base_ = low;
        if (dense_)
            table_.assign(size_t(range), claim{});
        for (uint32_t shard = 0; shard < lists.size(); ++shard) {
            for (const auto& [tlid, place] : *lists[shard]) {
                claim& c = dense_ ? table_[size_t(int64_t(tlid) - base_)] : sparse_[tlid];
                if (place < c.place)
                    c = {place, shard};
            }
        }
    }
    claim owner(int32_t tlid) const
    {
        if (!dense_) {
            const auto it = sparse_.find(tlid);
            return it == sparse_.end() ? claim{} : it->second;
        }
        const int64_t k = int64_t(tlid) - base_;
        return k >= 0 && uint64_t(k) < table_.size() ? table_[size_t(k)] : claim{};
    }

private:
    bool dense_ = true;
    int32_t base_ = 0;
    std::vector<claim> table_;
    std::unordered_map<int32_t, claim> sparse_;
};

// Whether a TLID came twice among the road chains: a bitmap over the TLID
// range, which a county keeps dense. A range too wide to map answers yes.
class tlid_repeats {
public:
    void add(int32_t tlid)
    {
        if (repeated_)
            return;
        ++count_;
        int64_t k = int64_t(tlid) - base_;
        if (bits_.empty() || k < 0 || uint64_t(k) >= uint64_t(bits_.size()) * 64) {
            if (!widen(tlid))
                return;
            k = int64_t(tlid) - base_;
        }
        uint64_t& word = bits_[size_t(k >> 6)];
        const uint64_t bit = uint64_t(1) << (k & 63);
        repeated_ = (word & bit) != 0;
        word |= bit;
    }
    bool any() const { return repeated_; }

private:
    // Makes the map cover tlid, with room around it; false (and repeated_)
    // when that would take more than a few bits per chain.
    bool widen(int32_t tlid)
    {
        const int64_t slack = 1 << 16;
        const int64_t low = bits_.empty() ? int64_t(tlid) - slack : std::min(base_, int64_t(tlid) - slack);
        const int64_t high = bits_.empty() ? int64_t(tlid) + slack
                                           : std::max(base_ + int64_t(bits_.size()) * 64, int64_t(tlid) + slack);
        const int64_t first = low & ~int64_t(63);
        const uint64_t words = uint64_t((high - first) / 64 + 1);
        if (words > std::max<uint64_t>(uint64_t(count_) * 4, 1 << 16)) {
            repeated_ = true;
            return false;
        }
        std::vector<uint64_t> grown(size_t(words), 0);
        if (!bits_.empty())
            std::copy(bits_.begin(), bits_.end(), grown.begin() + (base_ - first) / 64);
        bits_ = std::move(grown);
        base_ = first;
        return true;
    }

    int64_t base_ = 0;  // a multiple of 64
    std::vector<uint64_t> bits_;
    size_t count_ = 0;
    bool repeated_ = false;
};

// How the shards tell whose shape points are whose (handover::owners).
enum : int { owners_undecided = 0, owners_claimed = 1, owners_own = 2 };

// What the calling thread hands the shards, and when.
struct handover {
    explicit handover(unsigned n, bool writing, size_t chain_chunks, size_t shape_chunks)
        : shards(n),
          for_writing(writing),
          chains(chain_chunks, nullptr),
          bases(chain_chunks, 0),
          done(std::make_unique<std::atomic<unsigned>[]>(chain_chunks)),
          shapes(shape_chunks, nullptr)
    {
    }

    const unsigned shards;
    const bool for_writing;
    // Per chain chunk: its records (null when it could not be parsed), the
    // place of its first record, and how many shards are through with it.
    // Entry k is set before chains_published passes k.
    std::vector<const chain_chunk*> chains;
    std::vector<uint32_t> bases;
    std::unique_ptr<std::atomic<unsigned>[]> done;
    std::atomic<size_t> chains_published{0};
    // Shards done joining and indexing. Then how shape points find their
    // record: owners_own when no TLID comes twice, so that the one record
    // a shard finds is the only one; else owners_claimed, once the claims
    // are set.
    std::atomic<unsigned> indexed{0};
    tlid_claims claims;
    std::atomic<int> owners{owners_undecided};
    std::vector<const shape_chunk*> shapes;
    std::atomic<size_t> shapes_published{0};
    // The calling thread gives up: every wait ends and the shards stop.
    std::atomic<bool> stop{false};
};

struct shard_work {
    join_shard store;
    // Per chain chunk, the outcome of each of the shard's roads in turn:
    // kept apart from the other shards', which share no cache line with it.
    std::vector<std::vector<uint8_t>> outcomes;
    std::vector<long> pass_joins;
    std::vector<std::pair<int32_t, uint32_t>> first_segments;
    int32_t low_tlid = INT32_MAX, high_tlid = INT32_MIN;
    size_t segments = 0;
    long matched = 0;
    int cut = 0;
    std::vector<std::pair<uint32_t, std::unique_ptr<tiger_record>>> records;
    // With for_writing, per record: its encoded bytes (at offset in bytes)
    // and corrections.
    struct written {
        size_t offset;
        uint32_t size;
        uint8_t form, corrections;
    };
    std::vector<written> written;
    std::vector<unsigned char> bytes;
    // The first failure; the shard then only keeps up with the others.
    std::exception_ptr error;
    std::thread thread;

    template <class Step>
    void attempt(Step step)
    {
        if (error)
            return;
        try {
            step();
        } catch (...) {
            error = std::current_exception();
        }
    }
};

void insert_chains(const handover& h, size_t k, unsigned index, shard_work& w)
{
    const chain_chunk* chunk = h.chains[k];
    if (!chunk)
        return;
    std::vector<uint8_t>& outcomes = w.outcomes[k];
    const uint32_t base = h.bases[k];
    const uint32_t* keys = chunk->join_keys.data();
    for (size_t i = 0; i < chunk->records.size(); ++i) {
        const uint32_t place = base + uint32_t(i);
        if (keys[i] == 0 || join_shard::shard_of(keys[i], place, h.shards) != index)
            continue;
        // Pushed before the insert, so that a failing insert leaves its
        // place taken.
        outcomes.push_back(not_told);
        outcomes.back() = uint8_t(w.store.insert_chain(chunk->records[i], place));
    }
}

void match_shapes(const handover& h, size_t k, unsigned index, bool own, shard_work& w)
{
    const shape_chunk* chunk = h.shapes[k];
    if (!chunk)
        return;
    const int32_t* points = chunk->coordinates.data();
    for (const shape_fields& s : chunk->records) {
        if (s.point_count < 0)
            continue;
        const tlid_claims::claim c = own ? tlid_claims::claim{0, index} : h.claims.owner(s.tlid);
        if (c.shard == index && c.place != UINT32_MAX) {
            int segment = 0;
            uint32_t place = 0;
            if (tiger_record* record = w.store.find_segment(s.tlid, segment, place)) {
                record->insert_shape_points(points, points + s.point_count, s.point_count, segment);
                ++w.matched;
            }
        }
        points += 2 * s.point_count;
    }
}

void run_shard(handover& h, unsigned index, shard_work& w)
{
#if defined(__linux__)
    pthread_setname_np(pthread_self(), "tiger_join");  // for profilers and debuggers
#endif
    node_array::use_plain_heap_on_this_thread();
    for (size_t k = 0; k < h.chains.size(); ++k) {
        wait_above(h.chains_published, k);
        if (h.stop.load())
            return;
        w.attempt([&] { insert_chains(h, k, index, w); });
        h.done[k].fetch_add(1, std::memory_order_release);
        h.done[k].notify_all();
    }
    w.attempt([&] {
        for (;;) {
            const long joins = w.store.combine_pass();
            w.pass_joins.push_back(joins);
            if (joins == 0)
                break;
        }
        w.store.index_segments();
        w.store.tlid_span(w.low_tlid, w.high_tlid, w.segments);
        w.first_segments = w.store.first_segments();
    });
    h.indexed.fetch_add(1, std::memory_order_release);
    h.indexed.notify_all();
    wait_above(h.owners, int(owners_undecided));
    const bool own = h.owners.load() == owners_own;
    for (size_t k = 0; k < h.shapes.size(); ++k) {
        wait_above(h.shapes_published, k);
        if (h.stop.load())
            return;
        w.attempt([&] { match_shapes(h, k, index, own, w); });
    }
    w.attempt([&] {
        w.records = w.store.take_records();
        for (auto& placed : w.records) {
            tiger_record& r = *placed.second;
            r.fix_reversed_segments();
            w.cut += r.reduce();
            r.become_street();
        }
        if (!h.for_writing)
            return;
        // While the streets are at hand in this thread's cache.
        w.written.reserve(w.records.size());
        for (auto& placed : w.records) {
            tiger_record& r = *placed.second;
            const uint8_t corrections = uint8_t(correct_street(r));
            const size_t at = w.bytes.size();
            const uint8_t form = append_street_record(r, w.bytes);
            w.written.push_back({at, uint32_t(w.bytes.size() - at), form, corrections});
        }
    });
}

// Stops and joins the shard threads however the calling thread leaves.
struct shard_threads {
    handover& h;
    std::vector<std::unique_ptr<shard_work>>& work;

    void join()
    {
        for (auto& w : work)
            if (w->thread.joinable())
                w->thread.join();
    }
    ~shard_threads()
    {
        bool running = false;
        for (auto& w : work)
            running = running || w->thread.joinable();
        if (!running)
            return;
        h.stop.store(true);
        raise(h.chains_published, SIZE_MAX);
        raise(h.owners, int(owners_claimed));
        raise(h.shapes_published, SIZE_MAX);
        join();
    }
};

}  // namespace

bool read_joined_in_parallel(tiger_input& input, const std::string& shape_file, unsigned shards,
                             size_t expected_chains, bool for_writing, std::string& report, user_interaction& ui,
                             progress_sink& progress, joined_county& out)
{
    const size_t chain_chunks = input.chain_chunk_count();
    const size_t shape_chunks = input.shapes_open() ? input.shape_chunk_count() : 0;
    handover h(std::max(shards, 2u), for_writing, chain_chunks, shape_chunks);
    std::vector<std::unique_ptr<shard_work>> work;
    for (unsigned i = 0; i < h.shards; ++i) {
        work.push_back(std::make_unique<shard_work>());
        work.back()->outcomes.resize(chain_chunks);
        work.back()->store.expect(expected_chains / h.shards + expected_chains / 8 + 64);
    }
    shard_threads threads{h, work};
    try {
        for (unsigned i = 0; i < h.shards; ++i)
            work[i]->thread = std::thread(run_shard, std::ref(h), i, std::ref(*work[i]));
    } catch (const std::system_error&) {
        return false;  // the threads that did start are stopped on the way out
    }

    // The chains: each chunk is handed over as soon as it is parsed, and
    // played back once every shard is through with it; the shards never
    // wait for the playback.
    long read = 0, kept_count = 0, combined = 0;
    std::vector<char> failed(chain_chunks, 0);
    tlid_repeats repeats;
    uint32_t next_place = 0;
    auto play_back = [&](size_t k) {
        if (failed[k]) {
            ui.show_message("Out of Memory");
            return;
        }
        const chain_chunk& chunk = *h.chains[k];
        const uint32_t* keys = chunk.join_keys.data();
        std::vector<size_t> next(h.shards, 0);  // each shard's next outcome
        for (size_t i = 0; i < chunk.records.size(); ++i) {
            const chain_fields& f = chunk.records[i];
            if (f.flags & chain_fields::invalid) {
                ui.show_message("Invalid record");
                continue;
            }
            ++read;
            if (f.flags & chain_fields::road) {
                const size_t shard = join_shard::shard_of(keys[i], h.bases[k] + uint32_t(i), h.shards);
                const std::vector<uint8_t>& told = work[shard]->outcomes[k];
                size_t& at = next[shard];
                const uint8_t outcome = at < told.size() ? told[at++] : not_told;
                if (outcome == out_of_memory) {
                    ui.show_message("Out of Memory");
                    continue;
                }
                ++kept_count;
                combined += outcome == joined;
                repeats.add(f.tlid);
            }
            if (f.flags & chain_fields::fips_missing)
                report_fips_missing(report, f.tlid);
            if (read % 500 == 0)
                progress.set_status(read_status(read, kept_count, combined));
        }
        h.chains[k] = nullptr;
        input.release_chain(k);
        for (auto& w : work)
            w->outcomes[k] = {};
    };
    size_t played = 0;
    auto through = [&h](size_t k) { return h.done[k].load(std::memory_order_acquire) >= h.shards; };
    for (size_t k = 0; k < chain_chunks; ++k) {
        try {
            const chain_chunk& chunk = input.chain(k);
            h.chains[k] = &chunk;
            h.bases[k] = next_place;
            next_place += uint32_t(chunk.records.size());
        } catch (const std::bad_alloc&) {
            failed[k] = 1;
        }
        raise(h.chains_published, k + 1);
        while (played < k && (failed[played] || through(played)))
            play_back(played++);
    }
    for (; played < chain_chunks; ++played) {
        const std::atomic<unsigned>& done = h.done[played];
        unsigned seen;
        while ((seen = done.load(std::memory_order_acquire)) < h.shards)
            done.wait(seen, std::memory_order_acquire);
        play_back(played);
    }

    // The shape chunks are handed over as they come: at once when no TLID
    // came twice, else once the claims are set. Their messages follow in
    // file order below.
    std::vector<char> shape_failed(shape_chunks, 0);
    auto hand_over_shapes = [&] {
        for (size_t k = 0; k < shape_chunks; ++k) {
            try {
                h.shapes[k] = &input.shape(k);
            } catch (const std::bad_alloc&) {
                shape_failed[k] = 1;
            }
            raise(h.shapes_published, k + 1);
        }
    };
    const bool claimed = repeats.any();
    if (!claimed) {
        raise(h.owners, int(owners_own));
        hand_over_shapes();
    }

    // The combine passes ran in the shards; a pass of the county joined what
    // the same pass of every shard did.
    {
        unsigned seen;
        while ((seen = h.indexed.load(std::memory_order_acquire)) < h.shards)
            h.indexed.wait(seen, std::memory_order_acquire);
    }
    for (size_t pass = 0;; ++pass) {
        progress.set_status("combine_pass");
        long joins = 0;
        for (const auto& w : work)
            joins += pass < w->pass_joins.size() ? w->pass_joins[pass] : 0;
        progress.set_status(format_text("combine_pass %d %ld", int(pass), joins));
        if (joins == 0)
            break;
    }
    if (claimed) {
        std::vector<const std::vector<std::pair<int32_t, uint32_t>>*> lists;
        int32_t low = INT32_MAX, high = INT32_MIN;
        size_t segments = 0;
        for (const auto& w : work) {
            lists.push_back(&w->first_segments);
            low = std::min(low, w->low_tlid);
            high = std::max(high, w->high_tlid);
            segments += w->segments;
        }
        h.claims.build(lists, low, high, segments);
        raise(h.owners, int(owners_claimed));
        hand_over_shapes();
    }

    progress.set_status(format_text("Reading %s", shape_file.c_str()));
    if (!input.shapes_open())
        ui.show_message(format_text("Unable to open second TIGER file %s", shape_file.c_str()));
    long shapes_read = 0;
    for (size_t k = 0; k < shape_chunks; ++k) {
        if (shape_failed[k]) {
            ui.show_message("Out of Memory");
            continue;
        }
        for (const shape_fields& s : h.shapes[k]->records) {
            if (s.point_count < 0)
                ui.show_message("Invalid record");
            else
                ++shapes_read;
        }
    }
    threads.join();
    long matched = 0;
    for (const auto& w : work) {
        if (w->error)
            std::rethrow_exception(w->error);
        matched += w->matched;
    }
    report += format_text("%ld read, %ld coordinate records matched.\r\n", shapes_read, matched);

    // The shards' records, each shard's in rising places, merged by place
    // give the list.
    size_t count = 0;
    out.nodes_cut = 0;
    out.buffers.clear();
    out.buffers.reserve(work.size());
    for (const auto& w : work) {
        out.nodes_cut += w->cut;
        count += w->records.size();
        out.buffers.push_back(std::move(w->bytes));
    }
    out.records.clear();
    out.records.reserve(count);
    out.written.clear();
    if (for_writing)
        out.written.reserve(count);
    std::vector<size_t> next(work.size(), 0);
    for (size_t taken = 0; taken < count; ++taken) {
        size_t from = work.size();
        uint32_t lowest = UINT32_MAX;
        for (size_t s = 0; s < work.size(); ++s) {
            if (next[s] < work[s]->records.size() && work[s]->records[next[s]].first <= lowest) {
                lowest = work[s]->records[next[s]].first;
                from = s;
            }
        }
        shard_work& w = *work[from];
        const size_t i = next[from]++;
        out.records.push_back(std::move(w.records[i].second));
        if (for_writing) {
            const auto& e = w.written[i];
            out.written.push_back({out.buffers[from].data() + e.offset, e.size, e.form, e.corrections});
        }
    }
    return true;
}

}  // namespace quill
