#include "desk/mapdata/layer_reader.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <new>
#include <optional>

#include "common/prefetch.h"
#include "common/road_layer.h"
#include "common/text_format.h"
#include "platform/work_pool.h"

namespace quill {

namespace {

// The records read so far in the layer, with a progress line at the first
// record of every 3000.
class record_count {
public:
    explicit record_count(progress_sink* progress) : progress_(progress) {}

    long value() const { return read_; }
    void add(long n, const county_index_entry& county)
    {
        if (progress_)
            for (long at = (read_ + 2999) / 3000 * 3000; at < read_ + n; at += 3000)
                progress_->set_status(
                    format_text("%12ld Streets in county %02d%03d", at + 1, int(county.state), int(county.county)));
        read_ += n;
    }

private:
    progress_sink* progress_;
    long read_ = 0;
};

bool of_county(const tiger_street& street, const county_index_entry& county)
{
    return street.county == county.county && street.state == county.state;
}

// Streets read out of view are used again for the next record.
class street_source {
public:
    explicit street_source(std::pmr::memory_resource* memory) : memory_(memory) {}
    std::unique_ptr<tiger_street> take()
    {
        return spare_ ? std::move(spare_) : std::unique_ptr<tiger_street>(new (memory_) tiger_street(memory_));
    }
    void give_back(std::unique_ptr<tiger_street> street) { spare_ = std::move(street); }

private:
    std::pmr::memory_resource* memory_;
    std::unique_ptr<tiger_street> spare_;
};

// A stretch of sound records of one county's run, decoded by one task.
struct record_batch {
    const unsigned char* first = nullptr;
    size_t records = 0;
    std::pmr::memory_resource* memory = nullptr;
    // What the task made of it: the streets in view in file order, and how
    // many records it decoded (fewer than all when a street had no memory
    // for its nodes).
    street_list kept;
    tiger_street* kept_last = nullptr;
    long kept_count = 0;
    size_t decoded = 0;
    std::string error_text;
    bool out_of_memory = false;  // for the street itself: thrown again by the reader

    void decode(const geo_box& view_box)
    {
        try {
            street_source streets(memory);
            const unsigned char* p = first;
            for (; decoded < records; ++decoded) {
                std::unique_ptr<tiger_street> street = streets.take();
                prefetch_for_write(reinterpret_cast<const char*>(street.get()) + 1024);
                if (!street->decode(p, error_text))
                    return;
                p += record_size(p);
                if (street->overlaps(view_box)) {
                    kept_last = kept.insert_after(std::move(street), kept_last);
                    ++kept_count;
                } else {
                    streets.give_back(std::move(street));
                }
            }
        } catch (const std::bad_alloc&) {
            out_of_memory = true;
        }
    }
};

// What one layer read has to know about its county runs.
struct layer_read {
    const geo_box& view_box;
    street_list& target;
    tiger_street* tail;
    long& total;
    long cutoff;
    record_count count;
    std::string& error_text;
    street_arena* memory;
    size_t batch_records;
    // The batches of the current round, kept from one run to the next; a
    // deque, as a street_list does not move.
    std::deque<record_batch> batches;

    // Memory for one thread: the arena's part i, else the heap.
    std::pmr::memory_resource* memory_part(size_t i)
    {
        return memory ? memory->part(i) : std::pmr::new_delete_resource();
    }

    // Keeps a street in view; true when it takes total past the cut-off,
    // which ends the run.
    bool keep(std::unique_ptr<tiger_street> street)
    {
        tail = target.insert_after(std::move(street), tail);
        return ++total > cutoff;
    }

    // Reads the run record by record from the file's position; used for a
    // file read in chunks and for the end of a run (its last sound record
    // is followed by another county's, a damaged record or the file's end).
    void read_records(binary_reader& file, const county_index_entry& county)
    {
        street_source streets(memory_part(0));
        for (;;) {
            std::unique_ptr<tiger_street> street = streets.take();
            // The streets and their nodes are laid out one after the other:
            // have the lines a few streets on fetched for writing.
            prefetch_for_write(reinterpret_cast<const char*>(street.get()) + 1024);
            if (!street->read(file, error_text) || !of_county(*street, county))
                return;
            count.add(1, county);
            const bool in_view = street->overlaps(view_box);
            if (in_view && keep(std::move(street)))
                return;
            if (!in_view)
                streets.give_back(std::move(street));
        }
    }

    // Takes a decoded batch into the list as reading its records one by one
    // would; false when the run ends in it (a street without memory).
    bool take_batch(record_batch& batch, const county_index_entry& county)
    {
        if (batch.out_of_memory)
            throw std::bad_alloc();
        count.add(long(batch.decoded), county);
        tail = target.splice_after(tail, batch.kept, batch.kept_last);
        total += batch.kept_count;
        error_text += batch.error_text;
        return batch.decoded == batch.records;
    }

    // Reads the run from a mapped file's position while the cut-off is far:
    // the sound records that follow are split into batches decoded on the
    // pool, a round of batches at a time. A round holds no more records
    // than streets may still be kept, so it never decodes past the cut-off
    // (and the streets it holds are at most those the load may keep); once
    // a batch no longer fits, the rest of the run is read record by record.
    // Answers whether the run goes on past the batches.
    bool read_batches(binary_reader& file, const county_index_entry& county)
    {
        work_pool& pool = shared_work_pool();
        const unsigned char* p = file.peek();
        size_t left = file.available();
        for (bool sound = true; sound;) {
            const long room = total > cutoff ? 0 : cutoff - total;
            if (room < long(batch_records))
                break;
            size_t round_left = size_t(room);
            batches.clear();
            {
                // Each batch goes to the pool once the next one is found;
                // the last one is decoded here, so that a run of one batch
                // needs no pool at all.
                std::optional<task_group> group;
                record_batch* found = nullptr;
                while (sound && round_left > 0) {
                    record_batch& batch = batches.emplace_back();
                    batch.first = p;
                    for (const size_t limit = std::min(batch_records, round_left); batch.records < limit;
                         ++batch.records) {
                        const size_t size = whole_record_size(p, left);
                        if (size == 0 || record_state(p) != county.state || record_county(p) != county.county) {
                            sound = false;
                            break;
                        }
                        p += size;
                        left -= size;
                    }
                    if (batch.records == 0) {
                        batches.pop_back();
                        break;
                    }
                    round_left -= batch.records;
                    batch.memory = memory_part(batches.size());
                    if (found) {
                        if (!group)
                            group.emplace(pool);
                        hand_out(*group, *found);
                    }
                    found = &batch;
                }
                if (found)
                    found->decode(view_box);
            }
            for (record_batch& batch : batches)
                if (!take_batch(batch, county))
                    return false;
        }
        file.skip(size_t(p - file.peek()));
        return true;
    }

    void hand_out(task_group& group, record_batch& batch)
    {
        auto task = [&batch, this] { batch.decode(view_box); };
        if (!group.run(task))
            task();
    }
};

}  // namespace

std::string layer_file_name(int layer)
{
    return format_text("TigerA%d.binary", layer);
}

bool read_layer_streets(const std::string& directory, const std::string& file_name, int layer,
                        const geo_box& view_box, street_list& target, const county_list& counties,
                        std::string& error_text, long& total, long cutoff, progress_sink* progress,
                        street_arena* memory)
{
    if (layer < first_layer || layer > last_layer)
        return false;
    binary_reader file;
    if (!file.open(directory + file_name)) {
        error_text += "Error, unable to open map binary file " + directory + file_name + "\r\n";
        return false;
    }
    return read_layer_streets(file, layer, view_box, target, counties, error_text, total, cutoff, progress, memory);
}

bool read_layer_streets(binary_reader& file, int layer, const geo_box& view_box, street_list& target,
                        const county_list& counties, std::string& error_text, long& total, long cutoff,
                        progress_sink* progress, street_arena* memory, size_t batch_records)
{
    if (layer < first_layer || layer > last_layer || !file.is_open())
        return false;
    layer_read read{view_box, target,      target.last(), total,  cutoff, record_count(progress),
                    error_text, memory, std::max(batch_records, size_t(1)), {}};
    for (const county_index_entry& county : counties) {
        const int32_t offset = county.offsets[layer];
        if (offset == no_offset)
            continue;
        if (!file.seek(offset))
            continue;
        if (file.is_mapped() && !read.read_batches(file, county))
            continue;
        read.read_records(file, county);
    }
    error_text += format_text("%ld streets in layer %d, total=%ld.\r\n", read.count.value(), layer, total);
    return true;
}

}  // namespace quill
