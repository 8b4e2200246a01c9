// Long county runs read through the mapped and the chunked reader, into the
// heap and into an arena: each way keeps exactly the streets, total, log and
// progress lines of the table, whatever the cut-off or damage.
#include <gtest/gtest.h>

#include <array>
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

// What a read must give: how many streets of each county's run are kept
// (the first ones in view), the log and the progress lines.
struct expected_read {
    std::array<size_t, 3> kept;
    std::string log;
    std::vector<std::string> progress;
};

// The progress lines of these reads.
const std::string first_of_1 = "           1 Streets in county 19001";
const std::string record_3001_in_3 = "        3001 Streets in county 19003";
const std::string record_6001_in_5 = "        6001 Streets in county 19005";

// Three county runs of 19: 1 (1,500 streets), 3 (4,000) and 5 (700), every
// node form, every fourth street out of view.
class layer_runs : public ::testing::Test {
protected:
    void SetUp() override
    {
        int tlid = 1;
        for (const auto& [county, count] : {std::pair{1, 1500}, {3, 4000}, {5, 700}}) {
            for (int i = 0; i < count; ++i, ++tlid) {
                const bool in_view = i % 4 != 3;
                const int32_t x0 = in_view ? (tlid * 37) % 100000 : 5000000;
                const int step_x = i % 3 == 0 ? 70000 : 3 - i % 7;
                const int step_y = i % 5 == 0 ? -90000 : 11 - i % 13;
                std::vector<geo_point> nodes;
                for (int n = 0; n < 1 + i % 9; ++n)
                    nodes.push_back({x0 + n * step_x, 1000 + n * step_y});
                streets.push_back(test::make_street(19, county, tlid, std::string(size_t(i % 32), 'n'), nodes));
                in_views.push_back(in_view);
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
            e->offsets[4] = offsets[run_starts[r]];
            counties.insert_after(std::move(e), counties.last());
        }
    }

    // The first `kept` streets in view of each run, in file order.
    std::vector<const tiger_street*> expected_streets(const expected_read& want) const
    {
        std::vector<const tiger_street*> out;
        for (size_t r = 0; r < run_starts.size(); ++r) {
            size_t left = want.kept[r];
            for (size_t i = run_starts[r]; left > 0 && i < streets.size(); ++i)
                if (in_views[i]) {
                    out.push_back(&streets[i]);
                    --left;
                }
            EXPECT_EQ(left, 0u) << "the table asks for more streets than run " << r << " holds in view";
        }
        return out;
    }

    // Reads the file mapped and in chunks, into the heap and into an arena,
    // and checks each read against the table's row.
    void expect_read(long cutoff, const expected_read& want)
    {
        index_runs();
        const std::vector<const tiger_street*> kept = expected_streets(want);
        street_arena arena;
        for (bool mapped : {true, false}) {
            for (street_arena* memory : {static_cast<street_arena*>(nullptr), &arena}) {
                SCOPED_TRACE(testing::Message() << "cut-off " << cutoff << (mapped ? ", mapped" : ", in chunks")
                                                << (memory ? ", arena" : ", heap"));
                binary_reader file;
                if (mapped)
                    ASSERT_TRUE(file.open(path) && file.is_mapped());
                else
                    ASSERT_TRUE(file.open_buffered(path, 4096));
                if (memory)
                    memory->renew();
                recorded_progress progress;
                street_list got;
                std::string log;
                long total = 0;
                ASSERT_TRUE(read_layer_streets(file, 4, view, got, counties, log, total, cutoff, &progress, memory));
                ASSERT_EQ(size_t(got.count()), kept.size());
                size_t i = 0;
                for (const tiger_street& s : got) {
                    EXPECT_EQ(s.tlid, kept[i]->tlid);
                    EXPECT_EQ(s.nodes, kept[i]->nodes);
                    ++i;
                }
                EXPECT_EQ(total, long(kept.size()));
                EXPECT_EQ(log, want.log);
                EXPECT_EQ(progress.lines, want.progress);
            }
        }
    }

    test::temp_dir dir;
    std::string path;
    std::vector<tiger_street> streets;
    std::vector<bool> in_views;
    std::vector<int32_t> offsets;
    std::vector<size_t> run_starts;
    county_list counties;
    const geo_box view{-1000000, 3000000, 1000000, -3000000};
};

TEST_F(layer_runs, the_cutoff_ends_each_run_where_the_table_says)
{
    // Runs of 1,125, 3,000 and 525 streets in view. The cut-off passed in
    // the first run, in the second and not at all; once it is passed every
    // later county gives its first record and no more.
    const struct {
        long cutoff;
        expected_read want;
    } rows[] = {
        {1000000,
         {{1125, 3000, 525},
          "6200 streets in layer 4, total=4650.\r\n",
          {first_of_1, record_3001_in_3, record_6001_in_5}}},
        {0, {{1, 1, 1}, "3 streets in layer 4, total=3.\r\n", {first_of_1}}},
        // The 601st street in view is record 801 of county 1.
        {600, {{601, 1, 1}, "803 streets in layer 4, total=603.\r\n", {first_of_1}}},
        // 1,076 more in county 3: its record 1,434.
        {2200, {{1125, 1076, 1}, "2935 streets in layer 4, total=2202.\r\n", {first_of_1}}},
        // 2,876 more in county 3: its record 3,834.
        {4000,
         {{1125, 2876, 1}, "5335 streets in layer 4, total=4002.\r\n", {first_of_1, record_3001_in_3}}},
    };
    for (const auto& row : rows)
        expect_read(row.cutoff, row.want);
}

TEST_F(layer_runs, a_damaged_record_ends_its_run)
{
    // A node count beyond the file's end at record 1,834 of county 3's run:
    // that run ends there with the nodes line, county 5's is still read.
    std::string bytes = test::read_file_bytes(path);
    put_le32(reinterpret_cast<unsigned char*>(bytes.data()) + offsets[3333] + 8, 0x7FFFFFF0);
    test::write_file_bytes(path, bytes);
    expect_read(1000000, {{1125, 1375, 525},
                          "Error, unable to read tiger street nodes\r\n4033 streets in layer 4, total=3025.\r\n",
                          {first_of_1, record_3001_in_3}});
}

TEST_F(layer_runs, a_run_that_ends_with_the_file)
{
    // The file cut inside its last record, and a run that starts at county
    // 5's last four records, where the 32 bytes after a name run past the
    // end: the three whole ones are kept, the cut one gives the nodes line.
    std::string bytes = test::read_file_bytes(path);
    bytes.resize(bytes.size() - 3);
    test::write_file_bytes(path, bytes);
    run_starts = {0, 1500, 6196};
    expect_read(1000000, {{1125, 3000, 3},
                          "Error, unable to read tiger street nodes\r\n5503 streets in layer 4, total=4128.\r\n",
                          {first_of_1, record_3001_in_3}});
}

}  // namespace
}  // namespace quill
