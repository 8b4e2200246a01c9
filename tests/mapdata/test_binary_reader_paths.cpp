/*
 * Writes small map files and reads each one once per entry of the modes table, comparing every
 * record with the one that was written. The table entry decides how open_in opens the reader; the
 * reading code after that is the same for all modes, so a difference points at the way bytes are
 * fetched. Outlines, index entries and places are read record by record, while streets go through
 * the layer reader with a county index made from the offsets of the written file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desk/mapdata/county_index_entry.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/mapdata/place_point.h"
#include "desk/mapdata/state_outline.h"
#include "mapdata/street_fixture.h"
#include "support/temp_dir.h"

// Every binary map file kind read through the mapped reader and through the
// chunked one with chunks smaller than, around and not dividing its records:
// a record reader that keeps a pointer from one take past the next reads
// freed or moved bytes on the chunked path only.
namespace quill {
namespace {

// One way to open a file; the text labels failures through SCOPED_TRACE, since all modes share the
// same checks.
struct reader_mode {
    const char* what;
    size_t chunk;  // 0: mapped
};
// Chunks of 1 split every field longer than a byte. Neither 7 nor 61 is a multiple of 4, so chunks
// of these sizes do not line up with 32-bit fields.
const reader_mode modes[] = {{"mapped", 0}, {"chunk of 1", 1}, {"chunk of 7", 7}, {"chunk of 61", 61}};

// The mapped mode also insists on is_mapped, so that it fails rather than quietly testing some
// other way of reading.
bool open_in(binary_reader& in, const reader_mode& mode, const std::string& path)
{
    if (mode.chunk == 0)
        return in.open(path) && in.is_mapped();
    return in.open_buffered(path, mode.chunk);
}

// Turns each pair of hex digits into one byte, "0b" into 11. A single digit left at the end is
// dropped, and std::stoi throws if a pair does not start with a hex digit.
std::string hex_bytes(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

TEST(binary_reader_paths, state_outlines)
{
    test::temp_dir dir;
    // Two outlines, states 11 and 24, of one and two points.
    const std::string small = dir.file("small.binary");
    // These bytes do not come from write_state_outline, so the reader is held to a fixed layout
    // and not merely to agreement with its own writer.
    test::write_file_bytes(small, hex_bytes("0b000000010000000100000002000000180000000200000003000000040000000500000006000000"));
    const std::string large = dir.file("large.binary");
    std::vector<state_outline> written(4);
    {
        binary_writer out;
        ASSERT_TRUE(out.open(large));
        for (size_t k = 0; k < written.size(); ++k) {
            // Gives states 1, 14, 27 and 40 with 0, 9, 36 and 81 points. The first outline has no
            // points and must still read as ok, not as the end of the file.
            written[k].state = int32_t(k * 13 + 1);
            for (size_t i = 0; i < k * k * 9; ++i)
                written[k].points.push_back({int32_t(-77000000 - i), int32_t(38000000 + k * 100 + i)});
            ASSERT_TRUE(written[k].write_state_outline(out));
        }
        ASSERT_TRUE(out.close());
    }
    for (const reader_mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        binary_reader in;
        ASSERT_TRUE(open_in(in, mode, small));
        std::string errors;
        state_outline a, b, end;
        ASSERT_EQ(a.read(in, errors), outline_read::ok);
        ASSERT_EQ(b.read(in, errors), outline_read::ok);
        // Running out exactly between two records is the normal end and must leave no message.
        EXPECT_EQ(end.read(in, errors), outline_read::end_of_file);
        EXPECT_EQ(errors, "");
        EXPECT_EQ(a.state, 11);
        EXPECT_EQ(a.points, (std::vector<geo_point>{{1, 2}}));
        EXPECT_EQ(b.state, 24);
        EXPECT_EQ(b.points, (std::vector<geo_point>{{3, 4}, {5, 6}}));

        // The same reader has just run to the end of the small file, so opening it again must drop
        // the old position and end state.
        ASSERT_TRUE(open_in(in, mode, large));
        for (const state_outline& w : written) {
            state_outline r;
            ASSERT_EQ(r.read(in, errors), outline_read::ok);
            EXPECT_EQ(r.state, w.state);
            EXPECT_EQ(r.points, w.points);
        }
    }
}

TEST(binary_reader_paths, county_index_and_places)
{
    test::temp_dir dir;
    const std::string index = dir.file("County.index");
    const std::string points = dir.file("Points.binary");
    std::vector<county_index_entry> entries(5);
    std::vector<place_point> places(5);
    {
        binary_writer index_out, points_out;
        ASSERT_TRUE(index_out.open(index));
        ASSERT_TRUE(points_out.open(points));
        for (int k = 0; k < 5; ++k) {
            county_index_entry& e = entries[size_t(k)];
            e.state = 11 + k;
            e.county = 1 + 2 * k;
            e.min_x = -77100000 + k, e.max_x = -76900000 - k, e.min_y = 38800000 + k, e.max_y = 39000000 - k;
            // Every slot of every entry gets its own value, such as 3002 for slot 2 of entry 3, so
            // a shifted or swapped slot shows up.
            for (int f = 0; f < data_file_count; ++f)
                e.offsets[f] = k * 1000 + f;
            ASSERT_TRUE(e.write(index_out));
            place_point& p = places[size_t(k)];
            p.state = 11 + k, p.county = 1, p.x = -77036000 + k, p.y = 38895000 - k, p.population = 1000 * k;
            // Names of 0, 7, 14, 21 and 28 letters. The checks compare with the name as stored in
            // the place, so they hold even if set_name shortens one.
            p.set_name(std::string(size_t(7 * k), char('A' + k)));
            ASSERT_TRUE(p.write_place(points_out));
        }
        // Both files must be closed before the loop below, so that everything written is there to
        // be read.
        ASSERT_TRUE(index_out.close());
        ASSERT_TRUE(points_out.close());
    }
    for (const reader_mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        binary_reader in;
        ASSERT_TRUE(open_in(in, mode, index));
        for (const county_index_entry& w : entries) {
            county_index_entry r;
            ASSERT_TRUE(r.read(in));
            EXPECT_EQ(std::tie(r.state, r.county, r.min_x, r.max_x, r.min_y, r.max_y),
                      std::tie(w.state, w.county, w.min_x, w.max_x, w.min_y, w.max_y));
            EXPECT_TRUE(std::equal(r.offsets, r.offsets + data_file_count, w.offsets));
        }
        county_index_entry none;
        // A read past the last entry must report failure rather than hand out another record.
        EXPECT_FALSE(none.read(in));

        ASSERT_TRUE(open_in(in, mode, points));
        for (const place_point& w : places) {
            place_point r;
            ASSERT_TRUE(r.read_place(in));
            EXPECT_EQ(std::tie(r.state, r.county, r.x, r.y, r.population), std::tie(w.state, w.county, w.x, w.y, w.population));
            EXPECT_STREQ(r.name, w.name);
        }
        place_point none_place;
        EXPECT_FALSE(none_place.read_place(in));
    }
}

TEST(binary_reader_paths, layer_streets)
{
    test::temp_dir dir;
    const std::string path = dir.file("TigerA4.binary");
    // Raw, x-short, y-short and both-short records, names of every length
    // class and node counts below and above a chunk, in two county runs.
    std::vector<tiger_street> streets;
    // Small steps keep a street's coordinates close together, large ones spread them: k = 3 has 10
    // nodes spanning 27 by 45, k = 4 has 13 nodes spanning 1200000 both ways. Node counts grow
    // from 1 to 70 and names from 0 to 23 letters.
    for (int k = 0; k < 24; ++k) {
        std::vector<geo_point> nodes;
        const int step_x = k % 4 == 0 || k % 4 == 2 ? 100000 : 3;
        const int step_y = k % 4 == 0 || k % 4 == 1 ? 100000 : 5;
        for (int i = 0; i < 1 + k * 3; ++i)
            nodes.push_back({-77000000 + i * step_x, 38900000 + i * step_y});
        streets.push_back(test::make_street(11, k < 12 ? 1 : 3, 1000 + k, std::string(size_t(k), char('a' + k)), nodes));
    }
    const std::vector<int32_t> offsets = test::write_streets(path, streets);
    county_list counties;
    // The second number is the index of the county's first street: streets 0 to 11 belong to
    // county 1 and 12 to 23 to county 3, matching the choice made when they were built.
    for (const auto& [county, first] : {std::pair{1, 0}, {3, 12}}) {
        auto e = std::make_unique<county_index_entry>();
        e->state = 11;
        e->county = county;
        // Slot 4 belongs to layer 4, the layer number passed to read_layer_streets below; an
        // offset in another slot would not describe this file.
        e->offsets[4] = offsets[size_t(first)];
        counties.insert_after(std::move(e), counties.last());
    }
    // The order is left, top, right, bottom, in millionths of a degree. The box spans the globe,
    // so no street is left out for its position.
    const geo_box everywhere{-180000000, 90000000, 180000000, -90000000};
    for (const reader_mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        binary_reader in;
        ASSERT_TRUE(open_in(in, mode, path));
        // The list, log and total start afresh for each mode; carried over, they would add up and
        // the exact log text below would no longer match.
        street_list read;
        std::string log;
        long total = 0;
        ASSERT_TRUE(read_layer_streets(in, 4, everywhere, read, counties, log, total, 1000000, nullptr));
        EXPECT_EQ(log, "24 streets in layer 4, total=24.\r\n");
        // Has to stop the test on a mismatch, because the loop below steps through the list
        // without checking for its end.
        ASSERT_EQ(read.count(), 24);
        const tiger_street* r = read.first();
        for (const tiger_street& w : streets) {
            EXPECT_EQ(std::tie(r->state, r->county, r->tlid), std::tie(w.state, w.county, w.tlid));
            EXPECT_STREQ(r->name, w.name);
            // Passing both ends makes std::equal compare the node counts as well as the nodes.
            EXPECT_TRUE(std::equal(r->nodes.begin(), r->nodes.end(), w.nodes.begin(), w.nodes.end())) << w.tlid;
            r = street_list::next_of(r);
        }
    }
}

}  // namespace
}  // namespace quill
