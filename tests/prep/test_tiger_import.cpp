/*
 * Tests the path from TIGER county files to a street map, from one parsed record up to the menu
 * command. Small county files are built in temporary folders from generated chain and shape-point
 * lines, then read_county joins the chains, adds the shape points and sorts the streets into
 * layers, which the tests flatten with streets_of. The later tests go through import_county,
 * import_counties and import_tiger, which also write the layer files and the address table. There
 * the main rule is all or nothing: a failed or cancelled import must leave an earlier map's bytes
 * as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "desk/address/address_builder.h"
#include "desk/address/address_file.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/prep/county_pool.h"
#include "desk/prep/tiger_import.h"
#include "prep/failing_allocation.h"
#include "prep/generated_county.h"
#include "prep/literal_chain_store.h"
#include "prep/tiger_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::chain_line;
using test::tiger_chain;
using test::lines_text;
using test::shape_line;

struct street_view {
    int layer;
    long tlid;
    std::string name;
    std::vector<geo_point> nodes;
};

// The result is ordered by layer first and by list position within it, not by reading order. That
// is why a row with an A41 chain before an A31 chain expects the A31 street first.
std::vector<street_view> streets_of(const street_layers& layers)
{
    std::vector<street_view> out;
    for (int k = 0; k < layer_count; ++k)
        for (const tiger_street& s : layers[size_t(k)])
            out.push_back({k + 1, s.tlid, s.name, std::vector<geo_point>(s.nodes.begin(), s.nodes.end())});
    return out;
}

// A county's two input files, in a folder of their own. The endings differ in case, .bw1 and .BW2,
// so a read through this pair also needs the reader to find the second name from the first.
struct county_files {
    test::temp_dir dir;
    std::string bw1() const { return dir.file("county.bw1"); }
    // Without shapes an empty .BW2 is still written, because a county whose shape-point file is
    // missing is not read at all.
    void write(const std::vector<std::string>& chains, const std::vector<std::string>& shapes = {})
    {
        test::write_file_bytes(bw1(), lines_text(chains));
        test::write_file_bytes(dir.file("county.BW2"), lines_text(shapes));
    }
};

// Four different points on one straight line, each 1000 west and 500 north of the one before.
// Joining goes by equal end nodes, so a shared constant means that two chains touch.
constexpr geo_point p1{-93600000, 42000000}, p2{-93601000, 42000500}, p3{-93602000, 42001000},
    p4{-93603000, 42001500};

TEST(tiger_import, parses_the_fields_of_a_chain_record)
{
    struct row {
        const char* what;
        int sl, cl, sr, cr;
        int state, county;
        bool fips_missing;
    };
    // The left side counts only when both its codes are set; otherwise the right pair is taken
    // whole, not mixed with the left. With 11, 0, 24, 31 the record is 24, 31. A right state with
    // a blank county passes without a message, and the row with no code at all is the one
    // reported.
    const row rows[] = {
        {"left side used", 11, 1, 24, 31, 11, 1, false},
        {"left county blank: right side", 11, 0, 24, 31, 24, 31, false},
        {"left state blank: right side", 0, 1, 24, 31, 24, 31, false},
        {"right side with a blank county", 0, 0, 24, 0, 24, 0, false},
        {"both sides blank", 0, 0, 0, 0, 0, 0, true},
    };
    for (const row& r : rows) {
        tiger_chain c{76219048, "  Rock Creek Church", "A41", "Rd", {-77049599, 38925511}, {-77049399, 38925111}};
        c.state_left = r.sl, c.county_left = r.cl, c.state_right = r.sr, c.county_right = r.cr;
        std::string report;
        auto record = parse_chain_record(chain_line(c), report);
        EXPECT_EQ(record->state, r.state) << r.what;
        EXPECT_EQ(record->county, r.county) << r.what;
        EXPECT_EQ(report, r.fips_missing ? "County FIPS missing: TLID=76219048\r\n" : "") << r.what;
        // The blanks before the name in the input are gone, while the feature type keeps its full
        // width of four characters with trailing blanks.
        EXPECT_STREQ(record->name, "Rock Creek Church");
        EXPECT_STREQ(record->cfcc, "A41");
        EXPECT_STREQ(record->feature_type, "Rd  ");
        ASSERT_EQ(record->segment_count(), 1);
        EXPECT_EQ(record->segments[0].tlid, 76219048);
        EXPECT_EQ(record->segments[0].node_count, 2);
        ASSERT_EQ(record->node_count(), 2);
        EXPECT_EQ(record->nodes[0], (geo_point{-77049599, 38925511}));
        EXPECT_EQ(record->nodes[1], (geo_point{-77049399, 38925111}));
    }
    // Later files write a longitude as a sign and nine digits.
    std::string line = chain_line({5, "X", "A41", "", {1, 2}, {3, 4}});
    // Offset 190 is where the first longitude begins. The ten characters are overwritten in place
    // so the line keeps its length, and the leading zero must not change the value: -077049599 is
    // still -77049599.
    line.replace(190, 10, "-077049599");
    std::string report;
    EXPECT_EQ(parse_chain_record(line, report)->nodes[0].x, -77049599);
}

TEST(tiger_import, joins_chains_by_name_class_type_and_end_nodes)
{
    struct row {
        const char* what;
        std::vector<tiger_chain> chains;
        // Streets in the order of streets_of. A joined street carries the TLID of the chain its
        // nodes now begin with: 101 from p2 to p3 joined by 102 from p1 to p2 becomes p1, p2, p3
        // under 102.
        std::vector<street_view> expected;
    };
    // Name, feature type and class must agree, and the chains must share an end node; an empty
    // name matches nothing, not even another empty one. Chains that meet at their first nodes or
    // at their last nodes are joined by reversing the new one, but not in class A11, where they
    // stay apart. In case c 102 runs p2 to p3, is turned to p3, p2 and placed before p2, p1, which
    // gives p3, p2, p1.
    const std::vector<row> rows = {
        {"A41 end to start: 3 nodes, first TLID",
         {{101, "Main", "A41", "St", p1, p2}, {102, "Main", "A41", "St", p2, p3}},
         {{4, 101, "Main", {p1, p2, p3}}}},
        {"new chain ends where the kept one starts (case a)",
         {{101, "Main", "A41", "St", p2, p3}, {102, "Main", "A41", "St", p1, p2}},
         {{4, 102, "Main", {p1, p2, p3}}}},
        {"A11 meeting at first nodes stay apart",
         {{101, "Hwy", "A11", "", p2, p1}, {102, "Hwy", "A11", "", p2, p3}},
         {{1, 101, "Hwy", {p2, p1}}, {1, 102, "Hwy", {p2, p3}}}},
        {"A11 meeting at last nodes stay apart",
         {{101, "Hwy", "A11", "", p1, p2}, {102, "Hwy", "A11", "", p3, p2}},
         {{1, 101, "Hwy", {p1, p2}}, {1, 102, "Hwy", {p3, p2}}}},
        {"A21 meeting at first nodes: new chain reversed first (case c)",
         {{101, "Hwy", "A21", "", p2, p1}, {102, "Hwy", "A21", "", p2, p3}},
         {{2, 102, "Hwy", {p3, p2, p1}}}},
        {"A21 meeting at last nodes: new chain reversed after (case d)",
         {{101, "Hwy", "A21", "", p1, p2}, {102, "Hwy", "A21", "", p3, p2}},
         {{2, 101, "Hwy", {p1, p2, p3}}}},
        {"different feature types stay apart",
         {{101, "Main", "A41", "St", p1, p2}, {102, "Main", "A41", "Ave", p2, p3}},
         {{4, 101, "Main", {p1, p2}}, {4, 102, "Main", {p2, p3}}}},
        {"different classes stay apart",
         {{101, "Main", "A41", "St", p1, p2}, {102, "Main", "A31", "St", p2, p3}},
         {{3, 102, "Main", {p2, p3}}, {4, 101, "Main", {p1, p2}}}},
        {"unnamed chains are never joined",
         {{101, "", "A41", "", p1, p2}, {102, "", "A41", "", p2, p3}},
         {{4, 101, "", {p1, p2}}, {4, 102, "", {p2, p3}}}},
        {"railroad read but not kept",
         {{101, "Conrail", "B11", "", p1, p2}},
         {}},
        {"class 0 goes to layer 7",
         {{101, "Ramp", "A01", "", p1, p2}},
         {{7, 101, "Ramp", {p1, p2}}}},
        {"a chain joining the two ends of a gap closes it in a combine pass",
         {{101, "Main", "A41", "St", p1, p2}, {103, "Main", "A41", "St", p3, p4}, {102, "Main", "A41", "St", p2, p3}},
         {{4, 101, "Main", {p1, p2, p3, p4}}}},
        {"the first kept chain in list order wins",
         {{101, "Main", "A41", "St", p1, p2}, {103, "Main", "A41", "St", p2, p4}, {102, "Main", "A41", "St", p2, p3}},
         {{4, 101, "Main", {p1, p2, p4}}, {4, 102, "Main", {p2, p3}}}},
    };
    for (const row& r : rows) {
        county_files files;
        std::vector<std::string> lines;
        for (const tiger_chain& c : r.chains)
            lines.push_back(chain_line(c));
        files.write(lines);
        street_layers layers;
        std::string report;
        test::scripted_interaction ui;
        ASSERT_TRUE(read_county(files.bw1(), layers, report, ui)) << r.what;
        const std::vector<street_view> got = streets_of(layers);
        ASSERT_EQ(got.size(), r.expected.size()) << r.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].layer, r.expected[i].layer) << r.what;
            EXPECT_EQ(got[i].tlid, r.expected[i].tlid) << r.what;
            EXPECT_EQ(got[i].name, r.expected[i].name) << r.what;
            EXPECT_EQ(got[i].nodes, r.expected[i].nodes) << r.what;
        }
        EXPECT_TRUE(ui.messages.empty()) << r.what;
    }
}

TEST(tiger_import, reports_counts_and_progress_of_a_county)
{
    county_files files;
    // 102 closes the gap between 101 and 103, the railroad is dropped, and Elm stays apart by its
    // name although it shares p1 and p3. One shape-point record belongs to Elm and the other to a
    // TLID that no chain has.
    files.write({chain_line({101, "Main", "A41", "St", p1, p2}), chain_line({103, "Main", "A41", "St", p3, p4}),
                 chain_line({102, "Main", "A41", "St", p2, p3}), chain_line({104, "Conrail", "B11", "", p1, p4}),
                 chain_line({105, "Elm", "A41", "St", p1, p3})},
                {shape_line(105, 1, {{-93600500, 42000100}, {-93600600, 42000200}}), shape_line(999, 1, {p1})});
    street_layers layers;
    std::string report;
    test::scripted_interaction ui;
    ASSERT_TRUE(read_county(files.bw1(), layers, report, ui));
    // Main is three chains with six nodes, of which the doubled p2 and p3 are cut, leaving four.
    // Main and Elm are the two streets of layer 4, and the unknown TLID 999 makes it two read but
    // one matched.
    EXPECT_EQ(report,
              "2 read, 1 coordinate records matched.\r\n"
              "tiger_record.reduce: 2 nodes cut\r\n"
              "Layer 1 has 0 streets.\r\nLayer 2 has 0 streets.\r\nLayer 3 has 0 streets.\r\n"
              "Layer 4 has 2 streets.\r\nLayer 5 has 0 streets.\r\nLayer 6 has 0 streets.\r\n"
              "Layer 7 has 0 streets.\r\n");
    // Joining comes before the shape points are read. 102 is joined to 101 while reading, so the
    // first pass has one join left to make, with 103, and a second pass that finds none ends the
    // work.
    const std::vector<std::string> statuses = {"combine_pass", "combine_pass 0 1", "combine_pass", "combine_pass 1 0",
                                               "Reading " + files.dir.file("county.BW2"), "make_roads: 19169"};
    EXPECT_EQ(ui.statuses, statuses);
}

TEST(tiger_import, inserts_shape_points_in_chain_order)
{
    // Twelve points, each different from its neighbours and from both ends, so none of them is cut
    // as a duplicate and the node counts below stay exact. Ten go into the first record and two
    // into the second.
    std::vector<geo_point> points;
    for (int i = 1; i <= 12; ++i)
        points.push_back({p1.x - 10 * i, p1.y + 7 * i});
    const std::vector<geo_point> first10(points.begin(), points.begin() + 10);
    const std::vector<geo_point> last2(points.begin() + 10, points.end());
    const geo_point from = p1, to{p1.x - 200, p1.y + 200};
    const std::string shapes[] = {shape_line(101, 1, first10), shape_line(101, 2, last2)};

    struct row {
        const char* what;
        std::vector<tiger_chain> chains;
        bool reversed;
    };
    const row rows[] = {
        {"one chain", {{101, "Oak", "A41", "St", from, to}}, false},
        // Joined by case c, so the chain with the shape points runs backwards.
        {"reversed by joining", {{100, "Oak", "A31", "St", from, {p1.x + 500, p1.y}}, {101, "Oak", "A31", "St", from, to}}, true},
    };
    for (const row& r : rows) {
        county_files files;
        std::vector<std::string> lines;
        for (const tiger_chain& c : r.chains)
            lines.push_back(chain_line(c));
        files.write(lines, {shapes[0], shapes[1]});
        street_layers layers;
        std::string report;
        test::scripted_interaction ui;
        ASSERT_TRUE(read_county(files.bw1(), layers, report, ui));
        const std::vector<street_view> got = streets_of(layers);
        ASSERT_EQ(got.size(), 1u) << r.what;
        std::vector<geo_point> expected = {from};
        expected.insert(expected.end(), points.begin(), points.end());
        expected.push_back(to);
        if (r.reversed) {
            // The joined street runs backwards from the end of chain 101 through its twelve shape
            // points to the shared node, then on to the far end of chain 100: 14 nodes and one
            // more, 15, as the shared node is kept once.
            std::reverse(expected.begin(), expected.end());
            expected.push_back({p1.x + 500, p1.y});
        }
        EXPECT_EQ(got[0].nodes, expected) << r.what;
        EXPECT_EQ(got[0].nodes.size(), r.reversed ? 15u : 14u) << r.what;
    }
}

TEST(tiger_import, reduce_walks_on_after_a_removal)
{
    struct row {
        std::vector<geo_point> nodes;
        // Nodes per segment in order; they add up to the number of nodes, before the call and
        // after it.
        std::vector<int> counts;
        std::vector<geo_point> expected;
        std::vector<int> expected_counts;
    };
    // After a removal the walk steps on instead of comparing the same place again, so a run of
    // equal nodes is thinned and not always brought down to one. p1, p1, p1, p2 loses one node,
    // the next pair compared is p1, p2, and two p1 remain. Each cut comes off the count of the
    // segment that holds the removed node: p1, p2, p2, p3 with counts 2, 2 ends with 2, 1.
    const row rows[] = {
        {{p1, p2, p2, p3}, {2, 2}, {p1, p2, p3}, {2, 1}},
        {{p1, p1, p1, p2}, {4}, {p1, p1, p2}, {3}},
        {{p1, p1, p1, p1}, {2, 2}, {p1, p1}, {1, 1}},
        {{p1}, {1}, {p1}, {1}},
    };
    for (const row& r : rows) {
        tiger_record record;
        record.nodes.assign(r.nodes.data(), r.nodes.size());
        for (int c : r.counts)
            record.segments.push_back({1, c, false});
        EXPECT_EQ(record.reduce(), int(r.nodes.size() - r.expected.size()));
        EXPECT_EQ(std::vector<geo_point>(record.nodes.begin(), record.nodes.end()), r.expected);
        std::vector<int> counts;
        for (const tiger_segment& s : record.segments)
            counts.push_back(s.node_count);
        EXPECT_EQ(counts, r.expected_counts);
    }
}

// A county is read whole or not at all: short lines are skipped as
// invalid records, but a line longer than a record (two records without a
// line end between them, a file of no lines at all), a file that ends in
// the middle of a record and a missing shape-point file stop the reading.
TEST(tiger_import, reads_a_county_whole_or_says_why_not)
{
    const std::string main = chain_line({101, "Main", "A41", "St", p1, p2});
    const std::string elm = chain_line({102, "Elm", "A41", "St", p2, p3});
    const std::string shape = shape_line(101, 1, {p4});
    struct row {
        const char* what;
        std::string chains, shapes;
        bool read;
        std::vector<std::string> messages;  // "$c" and "$s" stand for the county and shape file
        size_t streets;
    };
    // Lengths leave out the line end. Whether a short line is tolerated depends on that line end:
    // 227 characters followed by one give an Invalid record message and reading goes on, while 100
    // characters at the very end of the file mean a cut copy and stop it. Blank lines pass without
    // a message, and elm with xyz, at 231 characters, is refused.
    const row rows[] = {
        {"short lines are invalid records", main.substr(0, 227) + "\r\n" + elm + "\r\n",
         std::string(207, '2') + "\n" + shape + "\r\n", true, {"Invalid record", "Invalid record"}, 1},
        {"the last record needs no line end", main + "\r\n\r\n" + elm, shape, true, {}, 2},
        {"a line longer than a record", main + "\r\n" + elm + "xyz\r\n", "", false,
         {"$c: line 2 is longer than 228 characters"}, 0},
        {"two records without a line end", main + elm, "", false, {"$c: line 1 is longer than 228 characters"}, 0},
        {"a county file cut short", main + "\r\n" + elm.substr(0, 100), "", false,
         {"$c: it ends in the middle of a record (line 2)"}, 0},
        {"a shape-point file cut short", main + "\r\n", shape.substr(0, 150), false,
         {"$s: it ends in the middle of a record (line 1)"}, 0},
        {"a shape-point line too long", main + "\r\n", shape + shape, false,
         {"$s: line 1 is longer than 208 characters"}, 0},
    };
    for (const row& r : rows) {
        county_files files;
        test::write_file_bytes(files.bw1(), r.chains);
        test::write_file_bytes(files.dir.file("county.BW2"), r.shapes);
        street_layers layers;
        std::string report;
        test::scripted_interaction ui;
        EXPECT_EQ(read_county(files.bw1(), layers, report, ui), r.read) << r.what;
        std::vector<std::string> expected;
        for (std::string m : r.messages) {
            if (m.rfind("$c", 0) == 0)
                m.replace(0, 2, files.bw1());
            if (m.rfind("$s", 0) == 0)
                m.replace(0, 2, files.dir.file("county.BW2"));
            expected.push_back(m);
        }
        EXPECT_EQ(ui.messages, expected) << r.what;
        if (r.read)
            EXPECT_EQ(streets_of(layers).size(), r.streets) << r.what;
    }

    county_files files;
    files.write({main});
    test::scripted_interaction missing;
    street_layers layers;
    std::string report;
    EXPECT_FALSE(read_county(files.dir.file("none.bw1"), layers, report, missing));
    EXPECT_EQ(missing.messages, (std::vector<std::string>{"Unable to open file " + files.dir.file("none.bw1")}));
    EXPECT_EQ(report, "");

    // The chains are good and only the shape-point file is gone, which still fails the read. The
    // message names it as county.BW2, worked out from county.bw1 with no such file there to look
    // up.
    std::filesystem::remove(files.dir.file("county.BW2"));
    test::scripted_interaction no_shapes;
    EXPECT_FALSE(read_county(files.bw1(), layers, report, no_shapes));
    EXPECT_EQ(no_shapes.messages, (std::vector<std::string>{"Unable to open second TIGER file " +
                                                            files.dir.file("county.BW2")}));
}

// What the import looks at before it touches the map: both files of the
// county, each a regular file beginning with a record of its type.
TEST(tiger_import, recognises_a_county_before_the_map_is_touched)
{
    test::temp_dir dir;
    const std::string main = chain_line({101, "Main", "A41", "St", p1, p2});
    const std::string shape = shape_line(101, 1, {p4});
    test::write_file_bytes(dir.file("good.RT1"), main + "\r\n");
    test::write_file_bytes(dir.file("good.RT2"), shape + "\r\n");
    test::write_file_bytes(dir.file("blank.RT1"), "\r\n\r\n" + main + "\r\n");
    test::write_file_bytes(dir.file("blank.RT2"), "");
    test::write_file_bytes(dir.file("empty.RT1"), "");
    test::write_file_bytes(dir.file("empty.RT2"), "");
    test::write_file_bytes(dir.file("notes.RT1"), "Streets of the District\n");
    test::write_file_bytes(dir.file("notes.RT2"), "");
    test::write_file_bytes(dir.file("shapes.RT1"), shape + "\r\n");
    test::write_file_bytes(dir.file("shapes.RT2"), "");
    test::write_file_bytes(dir.file("alone.RT1"), main + "\r\n");
    test::write_file_bytes(dir.file("odd.RT1"), main + "\r\n");
    // The length of a type 2 record but the start of a type 1 record, so the right number of
    // characters alone is not enough.
    test::write_file_bytes(dir.file("odd.RT2"), main.substr(0, 208) + "\r\n");
    test::write_file_bytes(dir.file("glued.RT1"), main + main);
    test::write_file_bytes(dir.file("glued.RT2"), "");
    std::filesystem::create_directory(dir.file("folder.RT1"));
    std::filesystem::create_directory(dir.file("boxed.RT1"));
    test::write_file_bytes(dir.file("boxed.RT1/x"), "");
    const std::string fifo = dir.file("pipe.RT1");
    // A plain open of a pipe for reading waits for a writer, and there is none here. The check
    // therefore has to refuse it by its kind without waiting, or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string type1 = "does not begin with a type 1 record of 228 characters";
    struct row {
        std::string file;
        std::string why;  // empty: it may be imported
    };
    const row rows[] = {
        {dir.file("good.RT1"), ""},
        {dir.file("blank.RT1"), ""},
        {dir.file("empty.RT1"), "it holds no records"},
        {dir.file("notes.RT1"), "it " + type1},
        {dir.file("shapes.RT1"), "it " + type1},
        {dir.file("glued.RT1"), "it has a first line longer than 228 characters"},
        {dir.file("alone.RT1"), "its shape-point file " + dir.file("alone.RT2") +
                                    " cannot be opened (No such file or directory)"},
        {dir.file("odd.RT1"), "its shape-point file " + dir.file("odd.RT2") +
                                  " does not begin with a type 2 record of 208 characters"},
        {dir.file("folder.RT1"), "it is a folder"},
        {dir.file("gone.RT1"), "it cannot be opened (No such file or directory)"},
        {fifo, "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
    };
    for (const row& r : rows) {
        // Starts empty and must stay so for a county that can be imported; otherwise it holds the
        // whole sentence shown to the user, with the county file's name in front of the reason.
        std::string why;
        EXPECT_EQ(check_county_file(r.file, why), r.why.empty()) << r.file;
        EXPECT_EQ(why, r.why.empty() ? "" : "Cannot import " + r.file + ": " + r.why);
    }
}

TEST(tiger_import, corrects_known_streets)
{
    county_files files;
    // Each chain is one that correct_street knows. Brooklace gives Denton's codes on both sides,
    // the county its report line names; Ontario keeps the default county, 19169, which its own
    // correction asks for.
    tiger_chain denton{103364140, "Brooklace", "A41", "Dr", p1, p2, 48, 121, 48, 121};
    tiger_chain ontario{65952699, "Ontario", "A41", "St", {-93665000, 42034285}, {-93664000, 42034285}};
    tiger_chain east{7, "Far East", "A41", "Rd", {179000000, 51000000}, {-179000000, 51000000}};
    files.write({chain_line(denton), chain_line(ontario), chain_line(east)});
    test::scripted_interaction ui;
    street_layers layers;
    std::string report;
    ASSERT_TRUE(import_county(files.bw1(), files.dir.dir(), layers, report, false, ui));
    const std::vector<street_view> got = streets_of(layers);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].name, "Brooklake");
    EXPECT_EQ(got[1].nodes.back(), (geo_point{-93663419, 42034285}));
    EXPECT_EQ(got[1].nodes.size(), 3u);
    // 179000000 becomes -181000000 by taking off 360000000, so the street crosses the date line
    // without a jump in its numbers.
    EXPECT_EQ(got[2].nodes, (std::vector<geo_point>{{-181000000, 51000000}, {-179000000, 51000000}}));
    EXPECT_NE(report.find("48121 Denton, Brooklace -> Brooklake\r\n"
                          "19169 Ontario extended from Wisconsin St. to Michigan St.\r\n"
                          "Long 0 Shortlat 1 Shortlong 0 Short 2\r\n"),
              std::string::npos)
        << report;
}

// The files an import changes: the layer files and the address table.
std::string layer_bytes(const test::temp_dir& dir)
{
    std::string all;
    // The number before each file's bytes keeps a byte that moved from one file to the next from
    // going unnoticed.
    for (int k = 1; k <= layer_count; ++k)
        all += std::to_string(k) + ":" + test::read_file_bytes(dir.file(layer_file_name(k)));
    return all + "A:" + test::read_file_bytes(dir.file(address_file_name));
}

// A table of one chain with a range on its left side.
address_table one_chain_addresses(int32_t tlid, const char* name)
{
    address_builder b;
    const uint32_t chain = b.add_chain(tlid, 19, 169, b.table().street_id("", name, "St", ""), p1, p2);
    address_range range;
    make_address_range(b.table(), "100", "198", ' ', ' ', "50010", range);
    b.add_range(chain, address_side::left, range);
    return b.finish();
}

// ASSERT returns from this helper only, so a caller runs on after a failure here, with the test
// already marked as failed. The close is checked too, as buffered bytes may fail to be written
// only then.
void write_addresses(const std::string& path, const address_table& table)
{
    binary_writer out;
    ASSERT_TRUE(out.open(path));
    ASSERT_TRUE(write_address_table(table, out));
    ASSERT_TRUE(out.close());
}

// EXPECT is used because ASSERT cannot stand in a function that returns a value. After a failed
// read the caller gets whatever the table holds and its own checks go on.
address_table read_addresses(const std::string& path)
{
    address_table table;
    std::string why;
    EXPECT_TRUE(read_address_file(path, table, why)) << why;
    return table;
}

// No file of the map but the layer files, nor any temporary file left.
void expect_only_layer_files(const test::temp_dir& dir)
{
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().extension(), ".binary") << entry.path();
}

// A map whose layer files hold "earlier" and whose address table holds one
// chain, as an import that fails or is cancelled must leave them.
struct earlier_map {
    test::temp_dir dir;
    std::string before;
    earlier_map()
    {
        for (int k = 1; k <= layer_count; ++k)
            test::write_file_bytes(dir.file(layer_file_name(k)), "earlier");
        write_addresses(dir.file(address_file_name), one_chain_addresses(9, "Earlier"));
        before = layer_bytes(dir);
    }
    void expect_unchanged() const
    {
        EXPECT_EQ(layer_bytes(dir), before);
        expect_only_layer_files(dir);
    }
};

TEST(tiger_import, replaces_appends_and_keeps_layer_files)
{
    county_files files;
    files.write({chain_line({101, "Main", "A41", "St", p1, p2}), chain_line({102, "Hwy", "A21", "", p3, p4})});
    test::temp_dir out;
    test::scripted_interaction ui;
    street_layers layers;
    std::string report;
    ASSERT_TRUE(import_county(files.bw1(), out.dir(), layers, report, false, ui));
    const std::string once = test::read_file_bytes(out.file("TigerA4.binary"));
    // 28 bytes for Main: 12 before the name, 4 for the name, 8 for the first node and 4 for the
    // second.
    ASSERT_EQ(once.size(), 12u + 4 + 8 + 4);
    // A layer without streets still gets its file, which the append below needs.
    EXPECT_EQ(test::read_file_bytes(out.file("TigerA1.binary")), "");
    EXPECT_NE(report.find("1 county imported into " + out.dir() + ": the layer files were replaced.\r\n"),
              std::string::npos)
        << report;

    report.clear();
    ASSERT_TRUE(import_county(files.bw1(), out.dir(), layers, report, true, ui));
    // An append puts the same 28 bytes after the old ones; it neither joins nor drops streets that
    // are already in the file. The next import, not appending, brings the file back to one copy.
    EXPECT_EQ(test::read_file_bytes(out.file("TigerA4.binary")), once + once);
    EXPECT_NE(report.find("the layer files were added to.\r\n"), std::string::npos) << report;
    ASSERT_TRUE(import_county(files.bw1(), out.dir(), layers, report, false, ui));
    EXPECT_EQ(test::read_file_bytes(out.file("TigerA4.binary")), once);
    expect_only_layer_files(out);
    EXPECT_TRUE(ui.messages.empty());

    // A layer file that cannot be written keeps the others from changing.
    const std::string before = layer_bytes(out);
    std::filesystem::remove(out.file("TigerA4.binary"));
    // A folder of the same name cannot be opened for writing even by a user whom file permissions
    // do not stop, so the failure is sure to happen.
    std::filesystem::create_directory(out.file("TigerA4.binary"));
    test::scripted_interaction blocked;
    report.clear();
    EXPECT_FALSE(import_county(files.bw1(), out.dir(), layers, report, false, blocked));
    EXPECT_TRUE(std::filesystem::is_directory(out.file("TigerA4.binary")));
    EXPECT_EQ(blocked.messages, (std::vector<std::string>{"Error, unable to open binary file " +
                                                          out.file("TigerA4.binary") + ": it is a folder"}));
    EXPECT_EQ(report, "Import failed; the map is unchanged.\r\n");
    std::filesystem::remove(out.file("TigerA4.binary"));
    test::write_file_bytes(out.file("TigerA4.binary"), once);
    EXPECT_EQ(layer_bytes(out), before);

    // A county file that cannot be read leaves the layer files as they are.
    EXPECT_FALSE(import_county(files.dir.file("gone.bw1"), out.dir(), layers, report, false, ui));
    EXPECT_EQ(layer_bytes(out), before);

    // Appending needs every layer file: with one missing nothing is added.
    std::filesystem::remove(out.file("TigerA2.binary"));
    test::scripted_interaction append_ui;
    EXPECT_FALSE(import_county(files.bw1(), out.dir(), layers, report, true, append_ui));
    EXPECT_EQ(append_ui.messages, (std::vector<std::string>{"Error, unable to open binary file " +
                                                            out.file("TigerA2.binary") +
                                                            ": No such file or directory"}));
    // Opening a file to append commonly creates it. A failed import must not leave such an empty
    // file behind, as the next append would then find every layer and go through.
    EXPECT_FALSE(std::filesystem::exists(out.file("TigerA2.binary")));
    EXPECT_EQ(test::read_file_bytes(out.file("TigerA4.binary")), once);
    expect_only_layer_files(out);

    test::scripted_interaction nowhere;
    EXPECT_FALSE(import_county(files.bw1(), out.file("no such folder") + "/", layers, report, false, nowhere));
    EXPECT_EQ(nowhere.messages, (std::vector<std::string>{"Unable to use the street folder " +
                                                          out.file("no such folder") +
                                                          "/: No such file or directory"}));
}

// The address table goes with the layer files: an import replaces it with
// the counties' chains, an append adds theirs after the map's. A map
// without one (made before there were any) gets one holding the appended
// counties, and the report says so; a damaged one is not appended to.
TEST(tiger_import, the_address_table_changes_with_the_layer_files)
{
    test::temp_dir in;
    // Writes a county of one chain with a left address range of 100 to 198 and ZIP code 50010, and
    // returns the path of its first file. The column numbers include both ends: 107 to 111 are the
    // five places of 50010.
    auto county = [&in](const std::string& name, long tlid) {
        std::string line = chain_line({tlid, name, "A41", "St", p1, p2});
        test::put_columns(line, 59, 69, "100", true);
        test::put_columns(line, 70, 80, "198", true);
        test::put_columns(line, 107, 111, "50010");
        test::write_file_bytes(in.file(name + ".RT1"), lines_text({line}));
        test::write_file_bytes(in.file(name + ".RT2"), "");
        return in.file(name + ".RT1");
    };
    const std::string main = county("Main", 101), elm = county("Elm", 201);
    auto tlids = [](const address_table& table) {
        std::vector<int32_t> out;
        for (const address_chain& c : table.chains())
            out.push_back(c.tlid);
        return out;
    };
    const earlier_map map;
    const std::string addresses = map.dir.file(address_file_name);
    auto import = [&](const std::vector<std::string>& files, bool append, unsigned threads, std::string& report,
                      test::scripted_interaction& ui) {
        street_layers layers;
        return import_counties(files, map.dir.dir(), append, layers, report, ui, threads);
    };
    // The first import of a round replaces everything, so the round with four threads starts over.
    // The order of the counties in the table has to be that of the file list, whatever the number
    // of threads.
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::string report;
        test::scripted_interaction ui;
        ASSERT_EQ(import({main, elm}, false, threads, report, ui), import_outcome::done);
        EXPECT_EQ(tlids(read_addresses(addresses)), (std::vector<int32_t>{101, 201}));
        ASSERT_EQ(import({elm}, true, threads, report, ui), import_outcome::done);
        const address_table appended = read_addresses(addresses);
        // 201 appears twice, since an append does not look for a TLID already there. The street
        // name is shared, though: three chains, but only Main and Elm as streets.
        EXPECT_EQ(tlids(appended), (std::vector<int32_t>{101, 201, 201}));
        EXPECT_EQ(appended.street_count(), 2u);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(report.find("no address table"), std::string::npos) << report;
    }

    // Only the address table goes; the layer files stay, so this is an append to a map that has
    // streets but no addresses.
    std::filesystem::remove(addresses);
    std::string report;
    test::scripted_interaction ui;
    ASSERT_EQ(import({main}, true, 1, report, ui), import_outcome::done);
    EXPECT_EQ(tlids(read_addresses(addresses)), (std::vector<int32_t>{101}));
    EXPECT_NE(report.find("The map had no address table: Addresses.binary holds the appended counties only.\r\n"
                          "1 county imported into "),
              std::string::npos)
        << report;

    test::write_file_bytes(addresses, "junk");
    const std::string before = layer_bytes(map.dir);
    test::scripted_interaction damaged;
    EXPECT_EQ(import({main}, true, 1, report, damaged), import_outcome::failed);
    EXPECT_EQ(damaged.messages, (std::vector<std::string>{"Error, address file " + addresses +
                                                          " is damaged: it is too short for its header"}));
    EXPECT_EQ(layer_bytes(map.dir), before);
    expect_only_layer_files(map.dir);
    // Replacing it needs nothing of it.
    ASSERT_EQ(import({elm}, false, 1, report, ui), import_outcome::done);
    EXPECT_EQ(tlids(read_addresses(addresses)), (std::vector<int32_t>{201}));
}

// One county of a folder that cannot be imported, found before any is read
// or only when its reading stops, fails the import: the map stays as it was.
TEST(tiger_import, a_county_that_cannot_be_read_fails_the_import_and_leaves_the_map)
{
    test::temp_dir in;
    const std::string b = chain_line({201, "B", "A41", "", p1, p2});
    test::write_file_bytes(in.file("a.bw1"), lines_text({chain_line({101, "A", "A41", "", p1, p2})}));
    // One full record and then the first 120 characters of it again with no line end, which is how
    // a cut copy looks on its second line.
    test::write_file_bytes(in.file("cut.bw1"), lines_text({b}) + b.substr(0, 120));
    test::write_file_bytes(in.file("c.bw1"), lines_text({chain_line({301, "C", "A41", "", p3, p4})}));
    for (const char* name : {"a.BW2", "cut.BW2", "c.BW2"})
        test::write_file_bytes(in.file(name), "");
    const std::string gone = in.file("b.bw1");

    struct row {
        const char* what;
        std::vector<std::string> files;
        std::string message;
        // How many counties have their tally in the report. A missing file is noticed before any
        // reading, giving 0; the cut one is found only when it is read, after a.bw1, giving 1.
        // c.bw1 must not be reported even if another thread has read it.
        size_t counties_read;
    };
    const row rows[] = {
        {"a county that is not there, before any is read", {in.file("a.bw1"), gone, in.file("c.bw1")},
         "Cannot import " + gone + ": it cannot be opened (No such file or directory)", 0},
        {"a county cut short, after those before it", {in.file("a.bw1"), in.file("cut.bw1"), in.file("c.bw1")},
         in.file("cut.bw1") + ": it ends in the middle of a record (line 2)", 1},
    };
    for (const row& r : rows) {
        for (const bool append : {false, true}) {
            for (unsigned threads : {1u, 4u}) {
                SCOPED_TRACE(testing::Message() << r.what << (append ? ", appending, " : ", ") << threads
                                                << " threads");
                const earlier_map map;
                test::scripted_interaction ui;
                street_layers layers;
                std::string report;
                EXPECT_EQ(import_counties(r.files, map.dir.dir(), append, layers, report, ui, threads),
                          import_outcome::failed);
                EXPECT_EQ(ui.messages, (std::vector<std::string>{r.message}));
                map.expect_unchanged();
                size_t counties = 0;
                // Each county's tally line begins with Long and a blank. The search minds the
                // case, so Shortlong in the same line is not counted as well.
                for (size_t at = report.find("Long "); at != std::string::npos; at = report.find("Long ", at + 1))
                    ++counties;
                EXPECT_EQ(counties, r.counties_read);
                EXPECT_TRUE(report.ends_with("Import failed; the map is unchanged.\r\n")) << report;
            }
        }
    }
}

// Cancel in the import's progress window, looked at before every county
// and before the new files go in place, leaves the map as it was.
TEST(tiger_import, cancel_between_counties_leaves_the_map)
{
    test::temp_dir in;
    for (const char* name : {"a", "b", "c"}) {
        test::write_file_bytes(in.file(std::string(name) + ".bw1"),
                               lines_text({chain_line({101, name, "A41", "", p1, p2})}));
        test::write_file_bytes(in.file(std::string(name) + ".BW2"), "");
    }
    const std::vector<std::string> files = county_files_in(in.path().string());
    // Three counties give three looks before reading, and the fourth comes when the new files are
    // ready but not yet in place. That last one asks the most: all the work is done and has to be
    // thrown away, temporary files included.
    for (int polls = 1; polls <= 4; ++polls) {
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(testing::Message() << "Cancel at poll " << polls << ", " << threads << " threads");
            const earlier_map map;
            test::scripted_interaction ui;
            ui.cancel_after_polls = polls;
            street_layers layers;
            std::string report;
            EXPECT_EQ(import_counties(files, map.dir.dir(), false, layers, report, ui, threads),
                      import_outcome::cancelled);
            map.expect_unchanged();
            EXPECT_TRUE(report.ends_with("Import cancelled; the map is unchanged.\r\n")) << report;
        }
    }
}

// Memory running out while a county is read (its storage, sized by the
// file, cannot be had) fails the import and leaves the map as it was.
TEST(tiger_import, running_out_of_memory_while_reading_leaves_the_map)
{
    // Made large enough for the storage of its chains to pass 524288 bytes, the limit set below; a
    // small county would be read without meeting the failure.
    const test::generated_county county = test::generate_county(20000, 3);
    county_files files;
    test::write_file_bytes(files.bw1(), county.chains);
    test::write_file_bytes(files.dir.file("county.BW2"), county.shapes);
    const earlier_map map;
    test::scripted_interaction ui;
    street_layers layers;
    std::string report;
    // Past the reader's buffer: the chains' storage is the first this large.
    test::fail_allocation(0, 512 * 1024);
    const bool done = import_county(files.bw1(), map.dir.dir(), layers, report, false, ui);
    // Shows that the failure was really met, not that the import stopped for some other reason.
    EXPECT_TRUE(test::allocation_failed());
    // Switched off before the checks that follow, which read files and build strings of their own.
    test::fail_allocation(-1);
    EXPECT_FALSE(done);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Out of Memory"}));
    EXPECT_TRUE(report.ends_with("Import failed; the map is unchanged.\r\n")) << report;
    map.expect_unchanged();
}

TEST(tiger_import, directory_commands_take_every_county_file)
{
    test::temp_dir in, out;
    test::write_file_bytes(in.file("b.BW1"), lines_text({chain_line({201, "B", "A41", "", p1, p2})}));
    test::write_file_bytes(in.file("b.BW2"), "");
    test::write_file_bytes(in.file("a.RT1"), lines_text({chain_line({101, "A", "A41", "", p1, p2})}));
    test::write_file_bytes(in.file("a.rt2"), lines_text({shape_line(101, 1, {p3})}));
    test::write_file_bytes(in.file("notes.txt"), "x");
    // b is written before a, yet a comes first in the list: the order is by name. The endings .BW1
    // and .RT1 are both taken, and the shape-point file is found as .rt2 beside .RT1.
    EXPECT_EQ(county_files_in(in.path().string()),
              (std::vector<std::string>{in.file("a.RT1"), in.file("b.BW1")}));
    EXPECT_EQ(shape_file_name(in.file("a.RT1")), in.file("a.rt2"));
    EXPECT_EQ(shape_file_name(in.file("b.BW1")), in.file("b.BW2"));

    struct row {
        tiger_import_kind kind;
        int copies;  // of both counties in TigerA4
    };
    // Both runs use the same output folder, and the append has to come second: it adds to the one
    // copy that the first run wrote.
    for (const row r : {row{tiger_import_kind::all_in_directory, 1}, row{tiger_import_kind::append_all_in_directory, 2}}) {
        test::scripted_interaction ui;
        street_layers layers;
        std::string report;
        EXPECT_EQ(import_tiger(r.kind, in.file("b.BW1"), out.dir(), layers, report, ui), import_outcome::done);
        const std::string bytes = test::read_file_bytes(out.file("TigerA4.binary"));
        // A with one shape point takes 12 + 1 + 8 + 8 = 29 bytes and B 25, so the file has 54
        // after the first run and 108 after the append.
        EXPECT_EQ(bytes.size(), size_t(r.copies) * (12 + 1 + 8 + 4 * 2 + 12 + 1 + 8 + 4));
        EXPECT_EQ(bytes[12], 'A');  // a.RT1 first, with its shape point
        // import_tiger leaves the layers empty once they are written, unlike import_county, whose
        // streets other tests compare after the call.
        for (const street_list& list : layers)
            EXPECT_TRUE(list.empty());
    }

    test::temp_dir empty;
    test::scripted_interaction ui;
    street_layers layers;
    std::string report;
    EXPECT_EQ(import_tiger(tiger_import_kind::all_in_directory, empty.file("x.bw1"), out.dir(), layers, report, ui),
              import_outcome::failed);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"No *.BW1 files in current directory\n"}));
    EXPECT_EQ(report, "Import failed; the map is unchanged.\r\n");

    test::scripted_interaction command_ui;
    command_ui.open_files.push_back(in.file("b.BW1"));
    command_import_tiger_county(tiger_import_kind::one_file, out.dir(), layers, command_ui);
    ASSERT_EQ(command_ui.reports.size(), 1u);
    EXPECT_EQ(command_ui.reports[0].title, "Tiger imported");
    EXPECT_EQ(command_ui.reports[0].accept_caption, "");
    // The chooser offers the counties of both kinds, as the Census names them.
    ASSERT_EQ(command_ui.open_filters.size(), 1u);
    for (const char* pattern : {"*.bw1", "*.RT1", "*_edges.zip", "*_edges.shp"})
        EXPECT_NE(command_ui.open_filters[0].find(pattern), std::string::npos) << pattern;
}

}  // namespace
}  // namespace quill
