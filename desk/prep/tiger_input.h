#pragma once
// The two input files of a TIGER county import, read and parsed on the
// shared worker pool: each file is cut into chunks at line ends, the chunks are parsed
// into plain fields, and the caller takes them in file order to feed the
// chain store, the report and the user interface itself (workers touch none
// of those).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/geo_types.h"
#include "platform/work_pool.h"
#include "desk/mapdata/tiger_street.h"

namespace quill {

// One piece of a type 1 file that was not empty.
struct chain_fields {
    enum : uint8_t { invalid = 1, road = 2, fips_missing = 4 };
    uint8_t flags = 0;     // invalid: shorter than a record, nothing else set
    char cfcc[4] = {'0', '0', '0', '\0'};
    char feature_type[5] = {};
    int16_t state = 0;
    uint16_t county = 0;
    int32_t tlid = 0;
    geo_point from, to;
    char name[street_name_max + 1] = {};
};

// The fields of a full type 1 record.
void parse_chain_fields(std::string_view line, chain_fields& fields);

// One piece of a type 2 file that was not empty: point_count < 0 for one
// shorter than a record.
struct shape_fields {
    int32_t tlid = 0;
    int32_t point_count = 0;
};

struct chain_chunk {
    std::vector<chain_fields> records;
};
struct shape_chunk {
    std::vector<shape_fields> records;
    // Per record in turn: its longitudes, then its latitudes.
    std::vector<int32_t> coordinates;
};

// Where the chunk starting near byte `begin` of a text really starts: right
// after the first "\n" at or after begin - 1 (0 for begin 0), or the end.
size_t chunk_start(std::string_view text, size_t begin);

class tiger_input {
public:
    struct settings {
        size_t chunk_bytes = size_t(256) << 10;
        // Files smaller than this are parsed on the calling thread alone.
        size_t threaded_bytes = size_t(512) << 10;
        unsigned workers = default_workers();
    };
    // Pool tasks beside the calling thread: one fewer than the pool's
    // threads.
    static unsigned default_workers();

    tiger_input();
    explicit tiger_input(const settings& s);
    tiger_input(const tiger_input&) = delete;
    tiger_input& operator=(const tiger_input&) = delete;
    ~tiger_input();

    // Opens both files and starts parsing them, the chain file first. False
    // when the chain file cannot be opened; a shape file that cannot be
    // opened shows in shapes_open(). An empty shape name reads no shapes.
    // Once per object.
    bool open(const std::string& chain_file, const std::string& shape_file);
    bool shapes_open() const { return shapes_.fd >= 0; }

    size_t chain_chunk_count() const { return chains_.count; }
    size_t shape_chunk_count() const { return shapes_.count; }
    // Chunk k, once parsed: a worker's result, or parsed here when no worker
    // took it or a worker failed. Throws std::bad_alloc when memory runs out
    // here. Stays valid until release.
    const chain_chunk& chain(size_t k);
    const shape_chunk& shape(size_t k);
    void release_chain(size_t k) { chain_results_[k] = chain_chunk{}; }
    void release_shape(size_t k) { shape_results_[k] = shape_chunk{}; }

private:
    enum chunk_state : int { pending, busy, done, failed };
    struct file_chunks {
        int fd = -1;
        size_t count = 0;
        size_t chunk_bytes = 0;
        std::unique_ptr<std::atomic<int>[]> states;
    };

    bool open_file(file_chunks& f, const std::string& name);
    void close_files();
    // Reads chunk k of the file into buffer and answers its text.
    std::string_view read_chunk(const file_chunks& f, size_t k, std::vector<char>& buffer) const;
    void parse_chain_chunk(size_t k, std::vector<char>& buffer);
    void parse_shape_chunk(size_t k, std::vector<char>& buffer);
    // Claims the next chunk in file order that no one has taken and parses
    // it; false when none is left.
    bool run_next(std::vector<char>& buffer);
    // A pool task: run_next until none is left or stop is set.
    void work();
    // Waits for chunk k, or parses it here when no worker took it or one
    // failed; throws what parsing here throws.
    template <class Parse>
    void settle(file_chunks& f, size_t k, Parse parse);

    settings settings_;
    file_chunks chains_, shapes_;
    std::vector<chain_chunk> chain_results_;
    std::vector<shape_chunk> shape_results_;
    std::vector<char> own_buffer_;  // the calling thread's
    std::atomic<size_t> next_task_{0};
    std::atomic<bool> stop_{false};
    std::mutex finished_mutex_;
    std::condition_variable finished_;
    task_group workers_{shared_work_pool()};
};

}  // namespace quill
