/*
 * Writes street records, reads them back and checks their layout, the choice between short and
 * wide node steps, the failures on damaged files, and the helpers for shared nodes and box
 * searches. A record is a 12-byte head, the name and the first node in full; later nodes are
 * stored as differences, with 16 or 32 bits chosen for each axis, or in full when neither axis is
 * short. Reading fills a street that may have been used before. It returns false at the end of the
 * file and on damage, and a cut head stays as quiet as the end, while a bad name or bad nodes add
 * error text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "desk/mapdata/tiger_street.h"
#include "mapdata/street_fixture.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::make_street;

struct form_case {
    const char* what;
    std::vector<geo_point> nodes;
    std::string name;
    // 0x40 means that the x steps are short and 0x80 that the y steps are, so 0xC0 is both and 0
    // is nodes in full.
    unsigned char form;  // flags without the name length
    // The head takes 12 bytes: flags 1, state 1, county 2, tlid 4 and node count 4. Each later
    // node then adds 4 bytes if both axes are short, 6 if one is wide and 8 in full.
    size_t size;         // whole record
};

std::vector<form_case> form_cases()
{
    const std::string n31(31, 'N');
    // Whether a step fits is decided on the true difference, not on the 32-bit one. In the extreme
    // row the x step is 4294967294, which wraps to -2 and would look short, yet the form stays 0.
    // In the last row 4000000000 is stored wide as -294967296, and adding it with the same wrap
    // gives 2000000000 again.
    return {
        {"both short", {{-93694906, 42034722}, {-93690000, 42030000}, {-93700000, 42031000}}, "Main St", 0xC0, 12 + 7 + 8 + 4 * 2},
        {"one node", {{-77000000, 38900000}}, "Dot", 0xC0, 12 + 3 + 8},
        {"deltas 32767 and -32768 still short", {{0, 0}, {32767, -32768}, {-1, -1}}, "", 0xC0, 12 + 8 + 4 * 2},
        {"x 32768 forces wide x", {{0, 0}, {32768, 5}}, "A", 0x80, 12 + 1 + 8 + 6},
        {"x -32769 forces wide x", {{0, 0}, {-32769, 5}}, "A", 0x80, 12 + 1 + 8 + 6},
        {"y 32768 forces wide y", {{0, 0}, {5, 32768}}, "A", 0x40, 12 + 1 + 8 + 6},
        {"y -32769 forces wide y", {{0, 0}, {5, -32769}}, "A", 0x40, 12 + 1 + 8 + 6},
        {"both wide is raw", {{0, 0}, {40000, -40000}, {1, 1}}, "Long Rd", 0x00, 12 + 7 + 8 * 3},
        {"31-character name", {{1, 2}, {3, 4}}, n31, 0xC0, 12 + 31 + 8 + 4},
        {"extreme coordinates stay raw", {{-2147483647, 2147483647}, {2147483647, -2147483647}}, "W", 0x00, 12 + 1 + 16},
        {"32-bit delta wraps", {{-2000000000, 0}, {2000000000, 1}}, "W", 0x80, 12 + 1 + 8 + 6},
    };
}

TEST(tiger_street, round_trips_every_form)
{
    test::temp_dir dir;
    for (const form_case& c : form_cases()) {
        const tiger_street original = make_street(19, 169, 123456789, c.name, c.nodes);
        const std::string path = dir.file("street.bin");
        binary_writer out;
        ASSERT_TRUE(out.open(path));
        const unsigned char form = original.write(out);
        ASSERT_TRUE(out.close());
        EXPECT_EQ(form, c.form) << c.what;
        EXPECT_EQ(original.record_size(), c.size) << c.what;
        const std::string bytes = test::read_file_bytes(path);
        ASSERT_EQ(bytes.size(), c.size) << c.what;
        // The name length shares the first byte with the flags and has its low five bits, hence
        // the limit of 31. "Main St" gives 0xC0 | 7 = 0xC7.
        EXPECT_EQ((unsigned char)bytes[0], (unsigned char)(c.form | c.name.size())) << c.what;

        binary_reader in(path);
        tiger_street copy;
        std::string errors;
        ASSERT_TRUE(copy.read(in, errors)) << c.what;
        EXPECT_EQ(errors, "");
        EXPECT_EQ(std::string(copy.name), c.name);
        EXPECT_EQ(copy.nodes, original.nodes) << c.what;
        EXPECT_EQ(copy.state, 19);
        EXPECT_EQ(copy.county, 169);
        EXPECT_EQ(copy.tlid, 123456789);
        EXPECT_EQ(std::tie(copy.min_x, copy.min_y, copy.max_x, copy.max_y),
                  std::tie(original.min_x, original.min_y, original.max_x, original.max_y))
            << c.what;
        // The end of the file is a quiet failure.
        EXPECT_FALSE(copy.read(in, errors));
        EXPECT_EQ(errors, "");
    }
}

TEST(tiger_street, each_axis_decided_alone)
{
    // One step that is too large makes the whole axis wide: the x steps are 32768 and 100. The y
    // steps are 1 and -32768, the lowest value that still fits.
    tiger_street s = make_street(1, 1, 1, "", {{0, 0}, {32768, 1}, {32768 + 100, -32767}});
    bool xf, yf;
    s.delta_fits(xf, yf);
    EXPECT_FALSE(xf);
    EXPECT_TRUE(yf);
    // With a single node there are no steps, so both axes count as short.
    s = make_street(1, 1, 1, "", {{0, 0}});
    s.delta_fits(xf, yf);
    EXPECT_TRUE(xf && yf);
}

TEST(tiger_street, state_is_a_signed_byte_and_county_unsigned)
{
    test::temp_dir dir;
    // These values show the signs: the byte 0xFD must come back as -3, while the county 0xFFFF
    // must stay 65535 and not become -1.
    const tiger_street s = make_street(-3, 65535, -7, "X", {{1, 1}});
    test::write_streets(dir.file("s.bin"), {s});
    binary_reader in(dir.file("s.bin"));
    tiger_street r;
    std::string errors;
    ASSERT_TRUE(r.read(in, errors));
    EXPECT_EQ(r.state, -3);
    EXPECT_EQ(r.county, 65535);
    EXPECT_EQ(r.tlid, -7);
    EXPECT_EQ(r.min_x, r.max_x);
    EXPECT_EQ(r.min_y, r.max_y);
}

// Damaged records: a header, a name or nodes that the file cannot hold.
TEST(tiger_street, damaged_records_fail_without_crashing)
{
    test::temp_dir dir;
    // This record has 12 + 7 + 8 + 2 * 4 = 35 bytes, from which the cuts below are measured.
    const tiger_street good = make_street(11, 1, 5, "Good St", {{0, 0}, {10, 10}, {20, 0}});
    test::write_streets(dir.file("good.bin"), {good});
    const std::string bytes = test::read_file_bytes(dir.file("good.bin"));

    auto with_count = [&](int32_t n) {
        std::string b = bytes;
        // The node count is at bytes 8 to 11 of the record, lowest byte first.
        for (int i = 0; i < 4; ++i)
            b[8 + i] = char((uint32_t(n) >> (8 * i)) & 0xFF);
        return b;
    };
    const char* nodes_error = "Error, unable to read tiger street nodes\r\n";
    const char* name_error = "Error, unable to read tiger street name\r\n";
    // A head with 11 of its 12 bytes fails without text. With 15 bytes only 3 of the 7 name
    // characters are there, and the nodes fail as well, so both messages appear, the name's first.
    // A count of zero is damage too: a record needs at least one node.
    struct row {
        const char* what;
        std::string file;
        std::string errors;
    } rows[] = {
        {"header cut", bytes.substr(0, 11), ""},
        {"name cut", bytes.substr(0, 15), std::string(name_error) + nodes_error},
        {"nodes cut", bytes.substr(0, bytes.size() - 1), nodes_error},
        {"giant node count", with_count(0x7FFFFFFF), nodes_error},
        {"negative node count", with_count(-5), nodes_error},
        {"zero node count", with_count(0), nodes_error},
    };
    for (const row& r : rows) {
        test::write_file_bytes(dir.file("bad.bin"), r.file);
        binary_reader in(dir.file("bad.bin"));
        tiger_street s;
        std::string errors;
        EXPECT_FALSE(s.read(in, errors)) << r.what;
        EXPECT_EQ(errors, r.errors) << r.what;
        // A failed read leaves no nodes behind, whichever part of the record was bad.
        EXPECT_EQ(s.node_count(), 0) << r.what;
    }
}

TEST(tiger_street, copies_are_deep_and_reset_keeps_codes)
{
    tiger_street a = make_street(11, 1, 99, "K St NW", {{1, 2}, {3, 4}});
    tiger_street b;
    b.copy_from(a);
    // The original changes after the copy, so the old node in the copy proves that the nodes are
    // not shared.
    a.nodes[0] = {7, 7};
    EXPECT_EQ(b.nodes[0], (geo_point{1, 2}));
    EXPECT_STREQ(b.name, "K St NW");
    EXPECT_EQ(b.tlid, 99);
    EXPECT_EQ(b.max_y, 4);

    // A reset clears the name, the nodes and the bounds but leaves state, county and tlid. It
    // therefore does not equal a new street, whose state is 0.
    b.reset();
    EXPECT_STREQ(b.name, "");
    EXPECT_EQ(b.node_count(), 0);
    EXPECT_EQ(b.min_x, empty_box_min);
    EXPECT_EQ(b.max_y, empty_box_max);
    EXPECT_EQ(b.state, 11);
    EXPECT_EQ(b.county, 1);
    EXPECT_EQ(b.tlid, 99);

    tiger_street fresh;
    EXPECT_EQ(fresh.state, 0);
    EXPECT_EQ(fresh.min_y, empty_box_min);
    EXPECT_EQ(fresh.max_x, empty_box_max);
}

TEST(tiger_street, shared_nodes_and_boxes)
{
    const tiger_street a = make_street(1, 1, 1, "", {{0, 0}, {5, 5}, {9, 9}});
    const tiger_street b = make_street(1, 1, 2, "", {{9, 9}, {5, 6}, {5, 5}});
    const tiger_street empty;
    // The answer is the position in the other street of the node with this index, or -1. Both
    // coordinates must match: (5, 5) is found at 2, past (5, 6) at 1.
    EXPECT_EQ(a.node_index_in(1, b), 2);
    EXPECT_EQ(a.node_index_in(2, b), 0);
    EXPECT_EQ(a.node_index_in(0, b), -1);
    EXPECT_EQ(a.node_index_in(0, empty), -1);
    // Index 3 is one past the last node of the first street and gives -1 like a node that is not
    // found.
    EXPECT_EQ(a.node_index_in(3, b), -1);

    street_list source, target;
    append_copy(source, a);
    append_copy(source, b);
    append_copy(source, make_street(1, 1, 3, "", {{100, 100}, {200, 200}}));
    // Corners in any order span the same box; the edge at x = 9 touches both.
    collect_in_box(source, 9, -1, 12, 6, target);
    // The first street spans x 0..9 and the second x 5..9, so each meets the box x 9..12, y -1..6
    // only along its edge, which counts as inside.
    ASSERT_EQ(target.count(), 2);
    EXPECT_EQ(target.at(0)->tlid, 1);
    EXPECT_EQ(target.at(1)->tlid, 2);
    collect_in_box(source, 150, 300, 100, 150, target);
    // Results are added to the target without emptying it: the two from before plus the one in the
    // box x 100..150, y 150..300.
    ASSERT_EQ(target.count(), 3);
    EXPECT_EQ(target.last()->tlid, 3);
    // The target holds copies, so neither list depends on the streets of the other.
    EXPECT_NE(target.first(), source.first());
}

// Streets of every form, name length and storage size: inline, each pooled
// block size and beyond.
std::vector<tiger_street> varied_streets()
{
    std::vector<tiger_street> streets;
    const int32_t steps[] = {7, 40000};  // short and wide deltas
    for (int i = 0; i < 160; ++i) {
        std::vector<geo_point> nodes;
        geo_point p{-77000000 + i, 38900000 - i};
        // 7 and 41 have no common factor, so the 160 streets go through every count from 1 to 41.
        const int count = 1 + (i * 7) % 41;
        for (int n = 0; n < count; ++n) {
            nodes.push_back(p);
            // The x step changes width every 2 streets and the y step every 4, so 8 streets in a
            // row cover all four forms. x goes back and forth while y only climbs, by at most 40 *
            // 40000 = 1600000, which stays far from the 32-bit limit.
            p.x += (n % 2 ? -1 : 1) * steps[(i / 2) % 2];
            p.y += steps[(i / 4) % 2];
        }
        streets.push_back(make_street(11 + i % 3, 1 + i % 5, 1000 + i, std::string(size_t(i % 32), char('a' + i % 26)),
                                      nodes));
    }
    return streets;
}

// The mapped reader decodes most records in place; chunked readers whose
// chunks end inside records, or hold less than a record, take the checked
// path for some or all of them. Every way gives the same streets, and the
// same error for a file cut inside its last record.
TEST(tiger_street, records_read_alike_at_any_chunk_boundary)
{
    test::temp_dir dir;
    const std::vector<tiger_street> streets = varied_streets();
    const std::string path = dir.file("streets.bin");
    test::write_streets(path, streets);
    const std::string bytes = test::read_file_bytes(path);
    // The last street, number 159, has 7 nodes stored in full, so losing 3 bytes cuts into its
    // final 8-byte node.
    test::write_file_bytes(dir.file("cut.bin"), bytes.substr(0, bytes.size() - 3));

    struct way {
        const char* what;
        // The largest record here cannot exceed 12 + 31 + 41 * 8 = 371 bytes and the smallest has
        // at least 20. A chunk of 1 therefore never holds a whole record, and a chunk of 50 holds
        // only the small ones.
        size_t chunk;  // 0: mapped
    } ways[] = {{"mapped", 0}, {"chunk of 1", 1}, {"chunk of 50", 50}, {"chunk of 1000", 1000}};
    for (const way& w : ways) {
        for (const char* file : {"streets.bin", "cut.bin"}) {
            SCOPED_TRACE(std::string(w.what) + " " + file);
            binary_reader in;
            ASSERT_TRUE(w.chunk ? in.open_buffered(dir.file(file), w.chunk) : in.open(dir.file(file)));
            const bool cut = std::string(file) == "cut.bin";
            // Reuse checks that nothing is left over from a longer street: number 5 has 36 nodes
            // and number 6 only 2.
            tiger_street s;  // one street reused, as the layer reader does
            std::string errors;
            for (size_t i = 0; i < streets.size(); ++i) {
                const bool last = i + 1 == streets.size();
                if (cut && last) {
                    EXPECT_FALSE(s.read(in, errors));
                    EXPECT_EQ(errors, "Error, unable to read tiger street nodes\r\n");
                    EXPECT_EQ(s.node_count(), 0);
                    break;
                }
                ASSERT_TRUE(s.read(in, errors)) << i;
                const tiger_street& want = streets[i];
                EXPECT_EQ(std::string(s.name), std::string(want.name)) << i;
                EXPECT_EQ(s.nodes, want.nodes) << i;
                EXPECT_EQ(std::tie(s.state, s.county, s.tlid), std::tie(want.state, want.county, want.tlid)) << i;
                EXPECT_EQ(std::tie(s.min_x, s.min_y, s.max_x, s.max_y),
                          std::tie(want.min_x, want.min_y, want.max_x, want.max_y))
                    << i;
            }
            if (!cut) {
                EXPECT_FALSE(s.read(in, errors));
                EXPECT_EQ(errors, "");
            }
        }
    }
}

// Damaged counts in the middle of a long file, where the record and the
// bytes after it are all at hand, fail as they do at the end of a file.
TEST(tiger_street, damaged_count_among_records_at_hand)
{
    test::temp_dir dir;
    const std::vector<tiger_street> streets = varied_streets();
    const std::string path = dir.file("streets.bin");
    const std::vector<int32_t> offsets = test::write_streets(path, streets);
    const std::string bytes = test::read_file_bytes(path);
    // The file size is used as a count because it is positive and far smaller than the giant one,
    // yet still impossible: each node after the first takes at least 4 bytes.
    for (int32_t count : {0, -1, 0x7FFFFFFF, int32_t(bytes.size())}) {
        SCOPED_TRACE(count);
        std::string damaged = bytes;
        for (int i = 0; i < 4; ++i)
            damaged[size_t(offsets[5]) + 8 + size_t(i)] = char((uint32_t(count) >> (8 * i)) & 0xFF);
        test::write_file_bytes(path, damaged);
        binary_reader in(path);
        ASSERT_TRUE(in.is_mapped() || in.is_open());
        tiger_street s;
        std::string errors;
        // The five records before the damaged one, numbers 0 to 4, must still read normally.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(s.read(in, errors));
        EXPECT_FALSE(s.read(in, errors));
        EXPECT_EQ(errors, "Error, unable to read tiger street nodes\r\n");
        EXPECT_EQ(s.node_count(), 0);
        // After a bad count the reader stands at the end of the file, so the intact records behind
        // it are not read from a wrong position.
        EXPECT_EQ(in.remaining(), 0);
    }
}

}  // namespace
}  // namespace quill
