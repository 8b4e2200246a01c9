#include <gtest/gtest.h>

#include <filesystem>

#include "desk/mapdata/layer_reader.h"
#include "desk/prep/county_pool.h"
#include "desk/prep/tiger_import.h"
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

std::vector<street_view> streets_of(const street_layers& layers)
{
    std::vector<street_view> out;
    for (int k = 0; k < layer_count; ++k)
        for (const tiger_street& s : layers[size_t(k)])
            out.push_back({k + 1, s.tlid, s.name, std::vector<geo_point>(s.nodes.begin(), s.nodes.end())});
    return out;
}

struct county_files {
    test::temp_dir dir;
    std::string bw1() const { return dir.file("county.bw1"); }
    void write(const std::vector<std::string>& chains, const std::vector<std::string>& shapes = {})
    {
        test::write_file_bytes(bw1(), lines_text(chains));
        test::write_file_bytes(dir.file("county.BW2"), lines_text(shapes));
    }
};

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
    line.replace(190, 10, "-077049599");
    std::string report;
    EXPECT_EQ(parse_chain_record(line, report)->nodes[0].x, -77049599);
}

TEST(tiger_import, joins_chains_by_name_class_type_and_end_nodes)
{
    struct row {
        const char* what;
        std::vector<tiger_chain> chains;
        std::vector<street_view> expected;
    };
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
    files.write({chain_line({101, "Main", "A41", "St", p1, p2}), chain_line({103, "Main", "A41", "St", p3, p4}),
                 chain_line({102, "Main", "A41", "St", p2, p3}), chain_line({104, "Conrail", "B11", "", p1, p4}),
                 chain_line({105, "Elm", "A41", "St", p1, p3})},
                {shape_line(105, 1, {{-93600500, 42000100}, {-93600600, 42000200}}), shape_line(999, 1, {p1})});
    street_layers layers;
    std::string report;
    test::scripted_interaction ui;
    ASSERT_TRUE(read_county(files.bw1(), layers, report, ui));
    EXPECT_EQ(report,
              "2 read, 1 coordinate records matched.\r\n"
              "tiger_record.reduce: 2 nodes cut\r\n"
              "Layer 1 has 0 streets.\r\nLayer 2 has 0 streets.\r\nLayer 3 has 0 streets.\r\n"
              "Layer 4 has 2 streets.\r\nLayer 5 has 0 streets.\r\nLayer 6 has 0 streets.\r\n"
              "Layer 7 has 0 streets.\r\n");
    const std::vector<std::string> statuses = {"combine_pass", "combine_pass 0 1", "combine_pass", "combine_pass 1 0",
                                               "Reading " + files.dir.file("county.BW2"), "make_roads: 19169"};
    EXPECT_EQ(ui.statuses, statuses);
}

TEST(tiger_import, inserts_shape_points_in_chain_order)
{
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
        std::vector<int> counts;
        std::vector<geo_point> expected;
        std::vector<int> expected_counts;
    };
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

TEST(tiger_import, rejects_short_records_and_missing_files)
{
    county_files files;
    std::string short_line = chain_line({101, "Main", "A41", "St", p1, p2}).substr(0, 227);
    files.write({short_line, chain_line({102, "Elm", "A41", "St", p1, p2}) + "xyz"}, {std::string(207, '2')});
    street_layers layers;
    std::string report;
    test::scripted_interaction ui;
    ASSERT_TRUE(read_county(files.bw1(), layers, report, ui));
    // The 227-character record, the tail of the over-long one, the short shape record.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Invalid record", "Invalid record", "Invalid record"}));
    EXPECT_EQ(streets_of(layers).size(), 1u);

    test::scripted_interaction missing;
    report.clear();
    EXPECT_FALSE(read_county(files.dir.file("none.bw1"), layers, report, missing));
    EXPECT_EQ(missing.messages, (std::vector<std::string>{"Unable to open file " + files.dir.file("none.bw1")}));
    EXPECT_EQ(report, "");

    std::filesystem::remove(files.dir.file("county.BW2"));
    test::scripted_interaction no_shapes;
    report.clear();
    ASSERT_TRUE(read_county(files.bw1(), layers, report, no_shapes));
    EXPECT_EQ(no_shapes.messages.back(), "Unable to open second TIGER file " + files.dir.file("county.BW2"));
    EXPECT_EQ(report.rfind("0 read, 0 coordinate records matched.\r\n", 0), 0u);
}

TEST(tiger_import, corrects_known_streets)
{
    county_files files;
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
    EXPECT_EQ(got[2].nodes, (std::vector<geo_point>{{-181000000, 51000000}, {-179000000, 51000000}}));
    EXPECT_NE(report.find("48121 Denton, Brooklace -> Brooklake\r\n"
                          "19169 Ontario extended from Wisconsin St. to Michigan St.\r\n"
                          "Long 0 Shortlat 1 Shortlong 0 Short 2\r\n"),
              std::string::npos)
        << report;
}

std::string layer_bytes(const test::temp_dir& dir)
{
    std::string all;
    for (int k = 1; k <= layer_count; ++k)
        all += std::to_string(k) + ":" + test::read_file_bytes(dir.file(layer_file_name(k)));
    return all;
}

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
    ASSERT_EQ(once.size(), 12u + 4 + 8 + 4);
    EXPECT_EQ(test::read_file_bytes(out.file("TigerA1.binary")), "");

    ASSERT_TRUE(import_county(files.bw1(), out.dir(), layers, report, true, ui));
    EXPECT_EQ(test::read_file_bytes(out.file("TigerA4.binary")), once + once);
    ASSERT_TRUE(import_county(files.bw1(), out.dir(), layers, report, false, ui));
    EXPECT_EQ(test::read_file_bytes(out.file("TigerA4.binary")), once);
    for (const auto& entry : std::filesystem::directory_iterator(out.dir()))
        EXPECT_EQ(entry.path().extension(), ".binary") << entry.path();  // no temporary file left

    // A folder where a layer file belongs stays; that layer is reported.
    {
        test::temp_dir blocked;
        std::filesystem::create_directory(blocked.file("TigerA4.binary"));
        std::string blocked_report;
        EXPECT_FALSE(import_county(files.bw1(), blocked.dir(), layers, blocked_report, false, ui));
        EXPECT_TRUE(std::filesystem::is_directory(blocked.file("TigerA4.binary")));
        EXPECT_NE(blocked_report.find("Error, unable to write binary file " + blocked.file("TigerA4.binary")),
                  std::string::npos)
            << blocked_report;
        EXPECT_EQ(test::read_file_bytes(blocked.file("TigerA2.binary")),
                  test::read_file_bytes(out.file("TigerA2.binary")));
    }

    // A county file that cannot be read leaves the layer files as they are.
    const std::string before = layer_bytes(out);
    EXPECT_FALSE(import_county(files.dir.file("gone.bw1"), out.dir(), layers, report, false, ui));
    EXPECT_EQ(layer_bytes(out), before);

    // Appending needs the file; a missing one is reported, the rest written.
    std::filesystem::remove(out.file("TigerA2.binary"));
    test::scripted_interaction append_ui;
    EXPECT_FALSE(import_county(files.bw1(), out.dir(), layers, report, true, append_ui));
    EXPECT_EQ(append_ui.messages, (std::vector<std::string>{"Error, unable to open binary file"}));
    EXPECT_FALSE(std::filesystem::exists(out.file("TigerA2.binary")));
    EXPECT_EQ(test::read_file_bytes(out.file("TigerA4.binary")), once + once);

    test::scripted_interaction nowhere;
    report.clear();
    EXPECT_FALSE(import_county(files.bw1(), out.file("no such folder") + "/", layers, report, false, nowhere));
    EXPECT_EQ(nowhere.messages.size(), 7u);
    EXPECT_NE(report.find("Long 0 Shortlat 0 Shortlong 0 Short 0\r\n"), std::string::npos);
}

TEST(tiger_import, a_county_that_cannot_be_read_fails_the_folder_and_leaves_the_files_to_the_others)
{
    // Two counties and, listed among them, one that cannot be opened.
    test::temp_dir in;
    test::write_file_bytes(in.file("a.bw1"), lines_text({chain_line({101, "A", "A41", "", p1, p2})}));
    test::write_file_bytes(in.file("c.bw1"), lines_text({chain_line({301, "C", "A41", "", p3, p4})}));
    test::write_file_bytes(in.file("a.BW2"), "");
    test::write_file_bytes(in.file("c.BW2"), "");
    const std::string gone = in.file("b.bw1");
    // Each county alone, as its records stand in TigerA4.
    auto alone = [&](const std::string& file) {
        test::temp_dir out;
        test::scripted_interaction ui;
        street_layers layers;
        std::string report;
        EXPECT_TRUE(import_county(file, out.dir(), layers, report, false, ui));
        return test::read_file_bytes(out.file("TigerA4.binary"));
    };
    const std::string a = alone(in.file("a.bw1")), c = alone(in.file("c.bw1"));
    ASSERT_FALSE(a.empty());

    struct row {
        const char* what;
        std::vector<std::string> files;
        bool append;
        std::string layer4;
    };
    const row rows[] = {
        {"between two: the first replaces, the last appends", {in.file("a.bw1"), gone, in.file("c.bw1")}, false,
         a + c},
        {"first: the next county replaces what was there", {gone, in.file("a.bw1"), in.file("c.bw1")}, false, a + c},
        {"appending: the others append", {in.file("a.bw1"), gone, in.file("c.bw1")}, true, "earlier" + a + c},
        {"alone: the files stay as they were", {gone}, false, "earlier"},
    };
    for (const row& r : rows) {
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(testing::Message() << r.what << ", " << threads << " threads");
            test::temp_dir out;
            for (int k = 1; k <= layer_count; ++k)
                test::write_file_bytes(out.file(layer_file_name(k)), "earlier");
            test::scripted_interaction ui;
            street_layers layers;
            std::string report;
            EXPECT_FALSE(import_counties(r.files, out.dir(), r.append, layers, report, ui, threads));
            EXPECT_EQ(ui.messages, (std::vector<std::string>{"Unable to open file " + gone}));
            EXPECT_EQ(test::read_file_bytes(out.file("TigerA4.binary")), r.layer4);
            // A report for each county read, none for the one that was not.
            size_t counties = 0;
            for (size_t at = report.find("Long "); at != std::string::npos; at = report.find("Long ", at + 1))
                ++counties;
            EXPECT_EQ(counties, r.files.size() - 1);
        }
    }
}

TEST(tiger_import, directory_commands_take_every_county_file)
{
    test::temp_dir in, out;
    test::write_file_bytes(in.file("b.BW1"), lines_text({chain_line({201, "B", "A41", "", p1, p2})}));
    test::write_file_bytes(in.file("a.RT1"), lines_text({chain_line({101, "A", "A41", "", p1, p2})}));
    test::write_file_bytes(in.file("a.rt2"), lines_text({shape_line(101, 1, {p3})}));
    test::write_file_bytes(in.file("notes.txt"), "x");
    EXPECT_EQ(county_files_in(in.path().string()),
              (std::vector<std::string>{in.file("a.RT1"), in.file("b.BW1")}));
    EXPECT_EQ(shape_file_name(in.file("a.RT1")), in.file("a.rt2"));
    EXPECT_EQ(shape_file_name(in.file("b.BW1")), in.file("b.BW2"));

    struct row {
        tiger_import_kind kind;
        int copies;  // of both counties in TigerA4
    };
    for (const row r : {row{tiger_import_kind::all_in_directory, 1}, row{tiger_import_kind::append_all_in_directory, 2}}) {
        test::scripted_interaction ui;
        street_layers layers;
        std::string report;
        EXPECT_TRUE(import_tiger(r.kind, in.file("b.BW1"), out.dir(), layers, report, ui));
        const std::string bytes = test::read_file_bytes(out.file("TigerA4.binary"));
        EXPECT_EQ(bytes.size(), size_t(r.copies) * (12 + 1 + 8 + 4 * 2 + 12 + 1 + 8 + 4));
        EXPECT_EQ(bytes[12], 'A');  // a.RT1 first, with its shape point
        for (const street_list& list : layers)
            EXPECT_TRUE(list.empty());
    }

    test::temp_dir empty;
    test::scripted_interaction ui;
    street_layers layers;
    std::string report;
    EXPECT_FALSE(import_tiger(tiger_import_kind::all_in_directory, empty.file("x.bw1"), out.dir(), layers, report, ui));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"No *.BW1 files in current directory\n"}));

    test::scripted_interaction command_ui;
    command_ui.open_files.push_back(in.file("b.BW1"));
    command_import_tiger_county(tiger_import_kind::one_file, out.dir(), layers, command_ui);
    ASSERT_EQ(command_ui.reports.size(), 1u);
    EXPECT_EQ(command_ui.reports[0].title, "Tiger imported");
    EXPECT_EQ(command_ui.reports[0].accept_caption, "");
}

}  // namespace
}  // namespace quill
