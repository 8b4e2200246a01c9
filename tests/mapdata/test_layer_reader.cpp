#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "desk/mapdata/layer_reader.h"
#include "mapdata/street_fixture.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::make_street;

struct recorded_progress : progress_sink {
    std::vector<std::string> lines;
    void set_status(const std::string& text) override { lines.push_back(text); }
    bool poll() override { return false; }
};

// Indexes county 11001 alone, its run of the layer starting the file.
void index_county_11001_from_start(county_list& counties, int layer)
{
    auto entry = std::make_unique<county_index_entry>();
    entry->state = 11;
    entry->county = 1;
    entry->offsets[layer] = 0;
    counties.insert(std::move(entry));
}

// A layer file holding the runs of three counties of state 19:
// county 1: three streets, the middle one out of view;
// county 3: two streets;
// county 5: one street out of view.
class layer_file : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<tiger_street> streets = {
            make_street(19, 1, 10, "A", {{0, 0}, {10, 10}}),
            make_street(19, 1, 11, "B", {{5000, 5000}, {5010, 5010}}),
            make_street(19, 1, 12, "C", {{20, 20}, {30, 30}}),
            make_street(19, 3, 30, "D", {{40, 40}}),
            make_street(19, 3, 31, "E", {{50, 50}, {60, 60}}),
            make_street(19, 5, 50, "F", {{9000, 9000}}),
        };
        offsets = test::write_streets(dir.file("TigerA4.binary"), streets);
    }

    county_index_entry& add_county(int county, int32_t offset)
    {
        auto entry = std::make_unique<county_index_entry>();
        entry->state = 19;
        entry->county = county;
        entry->offsets[4] = offset;
        return *counties.insert(std::move(entry));
    }

    std::vector<int> read(long cutoff, long& total, bool expect_ok = true)
    {
        errors.clear();
        street_list target;
        const bool ok = read_layer_streets(dir.dir(), "TigerA4.binary", 4, view, target, counties, errors,
                                           total, cutoff, &progress);
        EXPECT_EQ(ok, expect_ok);
        std::vector<int> tlids;
        for (const tiger_street& s : target)
            tlids.push_back(s.tlid);
        return tlids;
    }

    test::temp_dir dir;
    std::vector<int32_t> offsets;
    county_list counties;
    geo_box view{-100, 100, 100, -100};
    std::string errors;
    recorded_progress progress;
};

TEST_F(layer_file, reads_each_county_run_in_view)
{
    add_county(1, offsets[0]);
    add_county(3, offsets[3]);
    add_county(5, offsets[5]);
    long total = 7;  // carried over from earlier layers
    EXPECT_EQ(read(4000, total), (std::vector<int>{10, 12, 30, 31}));
    EXPECT_EQ(total, 11);
    // Records read: 3 + 2 + 1; the run ending at the end of the file adds no error.
    EXPECT_EQ(errors, "6 streets in layer 4, total=11.\r\n");
    EXPECT_EQ(progress.lines, (std::vector<std::string>{"           1 Streets in county 19001"}));
}

TEST_F(layer_file, run_ends_at_another_county_even_in_view)
{
    add_county(1, offsets[0]);  // followed by county 3's streets, all in view
    long total = 0;
    EXPECT_EQ(read(4000, total), (std::vector<int>{10, 12}));
    EXPECT_EQ(errors, "3 streets in layer 4, total=2.\r\n");
}

TEST_F(layer_file, missing_offset_is_skipped)
{
    add_county(1, no_offset);
    add_county(3, offsets[3]);
    long total = 0;
    EXPECT_EQ(read(4000, total), (std::vector<int>{30, 31}));
    EXPECT_EQ(errors, "2 streets in layer 4, total=2.\r\n");
}

TEST_F(layer_file, cutoff_ends_each_county_after_its_first_record)
{
    add_county(1, offsets[0]);
    add_county(3, offsets[3]);
    long total = 0;
    EXPECT_EQ(read(0, total), (std::vector<int>{10, 30}));
    EXPECT_EQ(total, 2);
    EXPECT_EQ(errors, "2 streets in layer 4, total=2.\r\n");

    // A cut-off of 1 is passed by the second street in view.
    total = 0;
    EXPECT_EQ(read(1, total), (std::vector<int>{10, 12, 30}));
}

TEST_F(layer_file, damaged_record_ends_the_run_and_keeps_earlier_streets)
{
    // Cut the file inside county 1's third street: the run stops there with
    // the nodes line, county 3's run is still read.
    std::string bytes = test::read_file_bytes(dir.file("TigerA4.binary"));
    std::string damaged = bytes.substr(0, size_t(offsets[2]) + 14);
    const int32_t shift = int32_t(damaged.size()) - offsets[3];
    damaged += bytes.substr(size_t(offsets[3]));
    test::write_file_bytes(dir.file("TigerA4.binary"), damaged);
    add_county(1, offsets[0]);
    add_county(3, offsets[3] + shift);
    long total = 0;
    const std::vector<int> got = read(4000, total);
    // The cut record swallows the next bytes as its nodes; whatever it reads,
    // county 1 keeps street 10 and never yields a broken street.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], 10);
    for (int tlid : got)
        EXPECT_TRUE(tlid == 10 || tlid == 30 || tlid == 31) << tlid;
}

TEST_F(layer_file, truncated_file_gives_the_nodes_line)
{
    std::string bytes = test::read_file_bytes(dir.file("TigerA4.binary"));
    test::write_file_bytes(dir.file("TigerA4.binary"), bytes.substr(0, size_t(offsets[1]) + 20));
    add_county(1, offsets[0]);
    long total = 0;
    EXPECT_EQ(read(4000, total), (std::vector<int>{10}));
    EXPECT_EQ(errors, "Error, unable to read tiger street nodes\r\n1 streets in layer 4, total=1.\r\n");
}

TEST_F(layer_file, missing_file)
{
    add_county(1, offsets[0]);
    long total = 0;
    errors.clear();
    street_list target;
    EXPECT_FALSE(read_layer_streets(dir.dir(), "TigerA5.binary", 5, view, target, counties, errors, total, 4000,
                                    nullptr));
    EXPECT_EQ(errors, "Error, unable to open map binary file " + dir.dir() + "TigerA5.binary\r\n");
}

// Reads a small layer file with the counties indexed at the given records
// and answers the tlids kept; log gets the reader's text.
std::vector<int> read_runs(const std::vector<tiger_street>& streets,
                           const std::vector<std::pair<const tiger_street*, size_t>>& runs, long cutoff,
                           std::string& log)
{
    test::temp_dir dir;
    const std::vector<int32_t> offsets = test::write_streets(dir.file("TigerA4.binary"), streets);
    county_list counties;
    for (const auto& [first, at] : runs) {
        auto entry = std::make_unique<county_index_entry>();
        entry->state = first->state;
        entry->county = first->county;
        entry->offsets[4] = offsets[at];
        counties.insert_after(std::move(entry), counties.last());
    }
    street_list target;
    long total = 0;
    log.clear();
    EXPECT_TRUE(read_layer_streets(dir.dir(), "TigerA4.binary", 4, geo_box{-100, 100, 100, -100}, target, counties,
                                   log, total, cutoff, nullptr));
    std::vector<int> tlids;
    for (const tiger_street& s : target)
        tlids.push_back(s.tlid);
    EXPECT_EQ(total, long(tlids.size()));
    return tlids;
}

// County 19001 holds five streets in view among seven, county 19003 one out
// of view, then two in view. The reader keeps streets until the total
// exceeds the cut-off, checked after every record; a county reached past it
// still has its first record read, and kept only when in view.
TEST(layer_reader, stops_exactly_past_the_cutoff)
{
    const geo_point in{10, 10}, out{5000, 5000};
    std::vector<tiger_street> streets;
    for (const auto& [county, tlid, at] : std::initializer_list<std::tuple<int, int, geo_point>>{
             {1, 1, in}, {1, 2, out}, {1, 3, in}, {1, 4, in}, {1, 5, out}, {1, 6, in}, {1, 7, in},
             {3, 31, out}, {3, 32, in}, {3, 33, in}})
        streets.push_back(make_street(19, county, tlid, "S", {at}));
    const std::vector<std::pair<const tiger_street*, size_t>> runs = {{&streets[0], 0}, {&streets[7], 7}};
    const struct {
        long cutoff;
        std::vector<int> kept;
        const char* log;
    } rows[] = {
        {0, {1}, "2 streets in layer 4, total=1.\r\n"},
        // County 1's five streets in view: two more than the cut-off, ...
        {3, {1, 3, 4, 6}, "7 streets in layer 4, total=4.\r\n"},
        // ... one more (the last is kept and ends the run), ...
        {4, {1, 3, 4, 6, 7}, "8 streets in layer 4, total=5.\r\n"},
        // ... as many (county 3 passes it with its first street in view) ...
        {5, {1, 3, 4, 6, 7, 32}, "9 streets in layer 4, total=6.\r\n"},
        // ... and one fewer.
        {6, {1, 3, 4, 6, 7, 32, 33}, "10 streets in layer 4, total=7.\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "cut-off " << row.cutoff);
        std::string log;
        EXPECT_EQ(read_runs(streets, runs, row.cutoff, log), row.kept);
        EXPECT_EQ(log, row.log);
    }
}

// County codes repeat from state to state: adjacent runs of 19001 and 20001
// are two runs, the first ending at the first record of the second.
TEST(layer_reader, a_run_ends_where_the_state_changes_under_the_same_county_code)
{
    const std::vector<tiger_street> streets = {
        make_street(19, 1, 1, "A", {{0, 0}}),  make_street(19, 1, 2, "B", {{1, 1}}),
        make_street(20, 1, 3, "C", {{2, 2}}),  make_street(20, 1, 4, "D", {{3, 3}}),
        make_street(21, 1, 5, "E", {{4, 4}}),
    };
    std::string log;
    EXPECT_EQ(read_runs(streets, {{&streets[0], 0}, {&streets[2], 2}}, 4000, log), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(log, "4 streets in layer 4, total=4.\r\n");
}

// Streets of every length, in and out of view in turn, come out as written
// (a street read out of view is used again for the next record).
TEST(layer_reader, streets_of_every_length_in_and_out_of_view)
{
    test::temp_dir dir;
    std::vector<tiger_street> streets;
    for (int i = 0; i < 200; ++i) {
        std::vector<geo_point> nodes;
        const int32_t x = (i / 3) % 2 == 0 ? 10 : 90000;  // runs of three in view, three out
        for (int n = 0; n < 1 + (i * 7) % 45; ++n)
            nodes.push_back({x + n, n * 3});
        streets.push_back(make_street(11, 1, i, "Len", nodes));
    }
    test::write_streets(dir.file("TigerA2.binary"), streets);
    county_list counties;
    index_county_11001_from_start(counties, 2);

    street_list target;
    std::string errors;
    long total = 0;
    ASSERT_TRUE(read_layer_streets(dir.dir(), layer_file_name(2), 2, geo_box{0, 1000, 1000, 0}, target, counties,
                                   errors, total, 100000, nullptr));
    size_t i = 0;
    for (const tiger_street& s : target) {
        while (streets[i].min_x != 10)
            ++i;
        EXPECT_EQ(s.tlid, streets[i].tlid);
        EXPECT_EQ(s.nodes, streets[i].nodes);
        EXPECT_EQ(s.max_y, streets[i].max_y);
        ++i;
    }
    EXPECT_EQ(i, streets.size());  // the last run, 198 and 199, is in view
    EXPECT_EQ(total, 101);
}

TEST(layer_reader, progress_every_3000_records)
{
    test::temp_dir dir;
    std::vector<tiger_street> streets;
    for (int i = 0; i < 6001; ++i)
        streets.push_back(make_street(11, 1, i, "S", {{i, i}}));
    test::write_streets(dir.file("TigerA1.binary"), streets);
    county_list counties;
    index_county_11001_from_start(counties, 1);

    recorded_progress progress;
    street_list target;
    std::string errors;
    long total = 0;
    ASSERT_TRUE(read_layer_streets(dir.dir(), layer_file_name(1), 1, geo_box{0, 3000, 100000, 0}, target, counties,
                                   errors, total, 100000, &progress));
    EXPECT_EQ(progress.lines, (std::vector<std::string>{"           1 Streets in county 11001",
                                                        "        3001 Streets in county 11001",
                                                        "        6001 Streets in county 11001"}));
    EXPECT_EQ(total, 3001);
    EXPECT_EQ(errors, "6001 streets in layer 1, total=3001.\r\n");
}

}  // namespace
}  // namespace quill
