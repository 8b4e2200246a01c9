#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/mapdata/tiger_street.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

// Street records worked out by hand from the layout: flags (name length,
// 0x40 x deltas in 16 bits, 0x80 y deltas in 16 bits), state byte, county
// (LE16), tlid (LE32), node count (LE32), name, nodes.
struct golden_record {
    const char* what;
    std::string name;
    int16_t state;
    uint16_t county;
    int32_t tlid;
    std::vector<geo_point> nodes;
    const char* hex;
};

const golden_record golden[] = {
    {"both short, deltas at the 16-bit limits and negative",
     "Oak St", 11, 1, 76219048,
     {{-77049599, 38927111}, {-77048591, 38923769}, {-77048591 + 32767, 38923769 - 32768}},
     // C6 = both short | 6; 0B; 0100; A8028B04; 03000000; "Oak St";
     // first node 015168FB 07FB5102; dx +1008 F003, dy -3342 F2F2; dx +32767 FF7F, dy -32768 0080
     "c6 0b 0100 a8028b04 03000000 4f616b205374 015168fb07fb5102 f003f2f2 ff7f0080"},
    {"x short, y wide",
     "Y Long", 11, 1, 76219049,
     {{-77049599, 38927111}, {-77049600, 38927111 - 32769}},
     // 46 = x short | 6; dx -1 FFFF (16 bits), dy -32769 FF7FFFFF (32 bits)
     "46 0b 0100 a9028b04 02000000 59204c6f6e67 015168fb07fb5102 ffff ff7fffff"},
    {"y short, x wide",
     "X Long", 11, 1, 76219050,
     {{-77049599, 38927111}, {-77049599 + 32768, 38927112}},
     // 86 = y short | 6; dx +32768 00800000 (32 bits), dy +1 0100 (16 bits)
     "86 0b 0100 aa028b04 02000000 58204c6f6e67 015168fb07fb5102 00800000 0100"},
    {"raw, a signed state byte and a negative tlid",
     "Raw", -108, 65001, -5,
     {{0, 0}, {100000, -100000}, {0, 0}},
     // 03 = raw | 3; state -108 is the byte 94; county 65001 E9FD; tlid -5
     "03 94 e9fd fbffffff 03000000 526177 0000000000000000 a08601006079feff 0000000000000000"},
    {"one node and a 31-character name",
     "Thirty-one characters long name", 48, 121, 103364139,
     {{-97100000, 33200000}},
     // DF = both short | 31; one node and no deltas
     "df 30 7900 2b362906 01000000 5468697274792d6f6e652063686172616374657273206c6f6e67206e616d65 "
     "205f36fa8097fa01"},
};

std::string bytes_of(const char* hex)
{
    std::string out;
    for (const char* p = hex; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out += char(std::stoi(std::string(p, 2), nullptr, 16));
        p += 2;
    }
    return out;
}

tiger_street street_of(const golden_record& g)
{
    tiger_street s;
    s.set_name(g.name);
    s.state = g.state;
    s.county = g.county;
    s.tlid = g.tlid;
    s.nodes.assign(g.nodes.data(), g.nodes.size());
    s.compute_bounds();
    return s;
}

TEST(street_record_golden, writer_gives_the_hand_worked_bytes)
{
    test::temp_dir dir;
    for (const golden_record& g : golden) {
        SCOPED_TRACE(g.what);
        const std::string path = dir.file("record");
        binary_writer out;
        ASSERT_TRUE(out.open(path));
        const unsigned char form = street_of(g).write(out);
        ASSERT_TRUE(out.close());
        const std::string want = bytes_of(g.hex);
        EXPECT_EQ(test::read_file_bytes(path), want);
        EXPECT_EQ(form, static_cast<unsigned char>(want[0]) & 0xE0);
    }
}

TEST(street_record_golden, reader_gives_the_hand_worked_fields)
{
    // The records one after the other, as in a layer file.
    test::temp_dir dir;
    std::string file;
    for (const golden_record& g : golden)
        file += bytes_of(g.hex);
    test::write_file_bytes(dir.file("layer"), file);
    binary_reader in(dir.file("layer"));
    for (const golden_record& g : golden) {
        SCOPED_TRACE(g.what);
        tiger_street s;
        std::string errors;
        ASSERT_TRUE(s.read(in, errors));
        EXPECT_EQ(errors, "");
        EXPECT_EQ(s.name, g.name);
        EXPECT_EQ(s.state, g.state);
        EXPECT_EQ(s.county, g.county);
        EXPECT_EQ(s.tlid, g.tlid);
        EXPECT_EQ(std::vector<geo_point>(s.nodes.begin(), s.nodes.end()), g.nodes);
        const tiger_street bounds = street_of(g);
        EXPECT_EQ((geo_box{s.min_x, s.max_y, s.max_x, s.min_y}),
                  (geo_box{bounds.min_x, bounds.max_y, bounds.max_x, bounds.min_y}));
    }
    tiger_street end;
    std::string errors;
    EXPECT_FALSE(end.read(in, errors));
    EXPECT_EQ(errors, "");
}

}  // namespace
}  // namespace quill
