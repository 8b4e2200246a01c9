// A mapped layer file is decoded on the work pool in batches of records; the
// result must be the one reading the records one by one gives (the reader of
// a file read in chunks), whatever the batch size, cut-off or damage.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "common/byte_order.h"
#include "desk/mapdata/layer_reader.h"
#include "mapdata/street_fixture.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

struct recorded_progress : progress_sink {
    std::vector<std::string> lines;
    void set_status(const std::string& text) override { lines.push_back(text); }
    bool poll() override { return false; }
};

struct layer_outcome {
    std::vector<std::vector<geo_point>> nodes;  // of each street kept, in order
    std::vector<int> tlids;
    long total = 0;
    std::string log;
    std::vector<std::string> progress;
};


// Three county runs of 19: 1 (1,500 streets), 3 (4,000) and 5 (700), every
// node form, every fourth street out of view.
class layer_batches : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<tiger_street> streets;
        int tlid = 1;
        for (const auto& [county, count] : {std::pair{1, 1500}, {3, 4000}, {5, 700}}) {
            for (int i = 0; i < count; ++i, ++tlid) {
                const int32_t x0 = i % 4 == 3 ? 5000000 : (tlid * 37) % 100000;
                const int step_x = i % 3 == 0 ? 70000 : 3 - i % 7;
                const int step_y = i % 5 == 0 ? -90000 : 11 - i % 13;
                std::vector<geo_point> nodes;
                for (int n = 0; n < 1 + i % 9; ++n)
                    nodes.push_back({x0 + n * step_x, 1000 + n * step_y});
                streets.push_back(test::make_street(19, county, tlid, std::string(size_t(i % 32), 'n'), nodes));
            }
        }
        path = dir.file("TigerA4.binary");
        offsets = test::write_streets(path, streets);
        run_starts = {0, 1500, 5500};
    }

    void index_runs()
    {
        counties.clear();
        for (size_t r = 0; r < run_starts.size(); ++r) {
            auto e = std::make_unique<county_index_entry>();
            e->state = 19;
            e->county = uint16_t(1 + 2 * r);
            e->offsets[4] = offsets[size_t(run_starts[r])];
            counties.insert_after(std::move(e), counties.last());
        }
    }

    layer_outcome read(binary_reader& file, long cutoff, street_arena* memory, size_t batch)
    {
        layer_outcome out;
        recorded_progress progress;
        street_list streets;
        EXPECT_TRUE(
            read_layer_streets(file, 4, view, streets, counties, out.log, out.total, cutoff, &progress, memory, batch));
        for (const tiger_street& s : streets) {
            out.tlids.push_back(s.tlid);
            out.nodes.emplace_back(s.nodes.begin(), s.nodes.end());
        }
        out.progress = progress.lines;
        return out;
    }

    // Reads the file record by record and in batches of each size, with an
    // arena and without, and compares.
    void expect_batches_read_alike(long cutoff)
    {
        index_runs();
        binary_reader chunked;
        ASSERT_TRUE(chunked.open_buffered(path, 4096));
        const layer_outcome expected = read(chunked, cutoff, nullptr, layer_batch_records);
        ASSERT_FALSE(expected.tlids.empty());
        street_arena arena;
        for (size_t batch : {size_t(1), size_t(7), size_t(500), layer_batch_records}) {
            for (street_arena* memory : {static_cast<street_arena*>(nullptr), &arena}) {
                SCOPED_TRACE(testing::Message() << "cut-off " << cutoff << ", batches of " << batch
                                                << (memory ? ", arena" : ", heap"));
                binary_reader mapped;
                ASSERT_TRUE(mapped.open(path) && mapped.is_mapped());
                if (memory)
                    memory->renew();
                const layer_outcome got = read(mapped, cutoff, memory, batch);
                EXPECT_EQ(got.tlids, expected.tlids);
                EXPECT_TRUE(got.nodes == expected.nodes);
                EXPECT_EQ(got.total, expected.total);
                EXPECT_EQ(got.log, expected.log);
                EXPECT_EQ(got.progress, expected.progress);
            }
        }
    }

    test::temp_dir dir;
    std::string path;
    std::vector<int32_t> offsets;
    std::vector<int> run_starts;
    county_list counties;
    const geo_box view{-1000000, 3000000, 1000000, -3000000};
};

TEST_F(layer_batches, read_alike_with_any_cutoff)
{
    // No cut-off, one inside the first run, one inside the second run's
    // third batch of 500 and one passed before the last run starts.
    for (long cutoff : {1000000L, 0L, 600L, 2200L, 4000L})
        expect_batches_read_alike(cutoff);
}

TEST_F(layer_batches, a_damaged_record_ends_its_run_alike)
{
    // A node count beyond the file's end in the middle of county 3's run:
    // that run ends there with the nodes line, county 5's is still read.
    std::string bytes = test::read_file_bytes(path);
    put_le32(reinterpret_cast<unsigned char*>(bytes.data()) + offsets[3333] + 8, 0x7FFFFFF0);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    expect_batches_read_alike(1000000);
}

TEST_F(layer_batches, a_run_that_ends_with_the_file_is_read_alike)
{
    // The file cut inside its last record, and a run that starts at county
    // 5's last few records, where the 32 bytes after a name run past the end.
    std::string bytes = test::read_file_bytes(path);
    bytes.resize(bytes.size() - 3);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    run_starts = {0, 1500, 6196};
    expect_batches_read_alike(1000000);
}

}  // namespace
}  // namespace quill
