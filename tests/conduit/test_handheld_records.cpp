#include "conduit/handheld_records.h"

#include "conduit/conduit_sync.h"
#include "conduit/handheld_fixture.h"
#include "desk/routes/trail_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <iterator>

namespace quill {
namespace {

using test::hex_bytes;
using test::make_street;
using test::make_waypoint;

TEST(trace_record, decodes_the_twenty_bytes_into_a_trail_line)
{
    // lat, lon, third value, then 9:05:00 on 7/4/1998; byte 17 is ignored.
    const std::vector<uint8_t> bytes = hex_bytes("0277f11a fb1ee4eb 0000000c 09 05 00 07 04 ee 07ce");
    const trace_point p = decode_trace_record(bytes.data());
    EXPECT_EQ(p.first, 41414938);
    EXPECT_EQ(p.second, -81861397);
    EXPECT_EQ(p.third, 12);
    EXPECT_EQ(p.year, 1998);
    EXPECT_EQ(format_trace_line(p), "07/04/1998,09:05:00,  41414938, -81861397,    12\r\n");
    std::vector<uint8_t> again = encode_trace_record(p);
    again[17] = 0xee;
    EXPECT_EQ(again, bytes);
}

TEST(trace_record, every_line_the_conduit_writes_reads_back_on_the_desktop)
{
    // The third number has six characters in the layout, but a handheld
    // value may need up to eleven: the line grows past the desktop's 50.
    test::temp_dir dir;
    const std::string path = dir.file("trail.csv");
    std::string bytes;
    const int32_t thirds[] = {12, 1234567890, INT32_MIN, -1, INT32_MAX};
    trace_point p;
    p.month = 7, p.day = 4, p.year = 1998, p.hour = 9;
    for (size_t i = 0; i < std::size(thirds); ++i) {
        p.first = int32_t(41414938 + i);
        p.second = -81861397;
        p.third = thirds[i];
        bytes += format_trace_line(p);
    }
    test::write_file_bytes(path, bytes);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    trail_list trail;
    std::string errors;
    EXPECT_TRUE(read_trail(file, path, trail, errors)) << errors;
    std::fclose(file);
    ASSERT_EQ(trail.count(), int(std::size(thirds)));
    int32_t lat = 41414938;
    for (const breadcrumb& crumb : trail) {
        EXPECT_EQ(crumb.lat, lat++);
        EXPECT_EQ(crumb.lon, -81861397);
    }
}

// What the conduit writes, read back into the same point; the third number
// and the line end may be left off, as a hand-written trail leaves them.
TEST(trace_line, reads_back_what_the_conduit_writes)
{
    trace_point p;
    p.first = 41414938, p.second = -81861397, p.month = 7, p.day = 4, p.year = 1998, p.hour = 9, p.minute = 5;
    for (const int32_t third : {0, 12, INT32_MIN, INT32_MAX}) {
        p.third = third;
        const std::string line = format_trace_line(p);
        trace_point back;
        ASSERT_TRUE(parse_trace_line(line, back)) << line;
        EXPECT_EQ(format_trace_line(back), line);
    }
    struct row {
        const char* line;
        bool read;
        int32_t third;
    };
    const row rows[] = {
        {"07/04/1998,09:05:00,  41414938, -81861397", true, 0},
        {"07/04/1998,09:05:00,41414938,-81861397,7\n", true, 7},
        {"07/04/1998,09:05:00,  41414938", false, 0},
        {"09:05:00,07/04/1998,  41414938, -81861397,     0", false, 0},
        {"", false, 0},
    };
    for (const row& r : rows) {
        trace_point back;
        EXPECT_EQ(parse_trace_line(r.line, back), r.read) << r.line;
        if (r.read) {
            EXPECT_EQ(back.first, 41414938) << r.line;
            EXPECT_EQ(back.second, -81861397) << r.line;
            EXPECT_EQ(back.third, r.third) << r.line;
            EXPECT_EQ(back.year, 1998) << r.line;
            EXPECT_EQ(back.seconds, 0) << r.line;
        }
    }
}

struct place_case {
    const char* what;
    int layer;
    const char* name;
    std::vector<geo_point> nodes;
    const char* expected;  // hex
};

// GoogleTest finds this by argument type and prints the short text in place of the raw bytes of
// the struct.
void PrintTo(const place_case& c, std::ostream* out) { *out << c.what; }

class place_record : public testing::TestWithParam<place_case> {};

TEST_P(place_record, encodes_the_hand_computed_bytes)
{
    const place_case& c = GetParam();
    auto street = make_street(c.layer, c.name, {});
    street->nodes = c.nodes;
    street->node_count = uint16_t(c.nodes.size());
    const std::vector<uint8_t> expected = hex_bytes(c.expected);
    const std::vector<uint8_t> encoded = encode_place_record(*street);
    EXPECT_EQ(encoded, expected) << c.what;

    // The reader takes the same hand-computed bytes back to the nodes.
    upload_street back;
    ASSERT_TRUE(decode_place_record(expected.data(), expected.size(), back)) << c.what;
    EXPECT_EQ(back.layer, c.layer);
    EXPECT_EQ(back.name_text(), c.name);
    EXPECT_EQ(back.nodes, c.nodes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    delta_steps, place_record,
    testing::Values(
        // x steps +32767 and -32768 both fit 16 bits; y steps too: both bits, 4 bytes per node.
        place_case{"steps 32767 and -32768", 4, "Ab", {{0, 0}, {32767, 5}, {-1, 10}},
                   "04 c2 0003 4162 00000000 00000000 7fff 0005 8000 0005"},
        // x step 32768 does not fit: bit 7 only, x as a 32-bit delta (32768,
        // not the value 32868), y as a 16-bit delta.
        place_case{"step 32768", 1, "B", {{100, 200}, {32868, 190}},
                   "01 81 0002 42 00000064 000000c8 00008000 fff6"},
        // x step -32769 and a large y step: both absolute.
        place_case{"step -32769", 2, "C", {{-93600000, 42000000}, {-93632769, 42070000}},
                   "02 01 0002 43 fa6bc700 0280de80 fa6b46ff 0281eff0"},
        // Bit 7 only over three nodes: x steps +40000 then -50000 as 32-bit
        // deltas from the node before, y steps -10 and +25 in 16 bits.
        place_case{"0x80 only", 3, "", {{100000, 200}, {140000, 190}, {90000, 215}},
                   "03 80 0003 000186a0 000000c8 00009c40 fff6 ffff3cb0 0019"},
        // Bit 6 only: x steps +10 and -15 in 16 bits, y steps +70000 and
        // -80000 as 32-bit deltas from the node before.
        place_case{"0x40 only", 2, "Ac", {{1000, 42000000}, {1010, 42070000}, {995, 41990000}},
                   "02 42 0003 4163 000003e8 0280de80 000a 00011170 fff1 fffec780"},
        // one node: both bits, length 4 + name + 8.
        place_case{"one node", 7, "One", {{1, 2}}, "07 c3 0001 4f6e65 00000001 00000002"}));

TEST(place_record_length, follows_the_column_formula)
{
    // 500 nodes stepping 1 micro-degree: 4 + 4 + 2 * (2 * 500 + 2).
    auto street = make_street(5, "Long", {});
    for (int i = 0; i < 500; ++i)
        street->nodes.push_back({i, -i});
    street->node_count = 500;
    EXPECT_EQ(encode_place_record(*street).size(), 4u + 4u + 2u * 1002u);
    // Every x step too wide: x takes 4 bytes per node.
    for (int i = 0; i < 500; ++i)
        street->nodes[size_t(i)].x = i * 40000;
    EXPECT_EQ(encode_place_record(*street).size(), 4u + 4u + 4u * 500u + 1002u);
}

TEST(waypoint_record, cuts_the_comment_to_255_bytes)
{
    struct {
        std::string comment;
        size_t length;
    } cases[] = {{"", 0}, {"Hi", 2}, {std::string(255, 'a'), 255}, {std::string(300, 'b'), 255}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = encode_waypoint_record(make_waypoint(41414938, -81861397, c.comment));
        ASSERT_EQ(bytes.size(), 10 + c.length);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), hex_bytes("0277f11a fb1ee4eb"));
        EXPECT_EQ(bytes[8] * 256 + bytes[9], int(c.length));
        EXPECT_EQ(std::string(bytes.begin() + 10, bytes.end()), c.comment.substr(0, c.length));
    }
}

}  // namespace
}  // namespace quill
