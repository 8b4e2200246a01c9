// The import of EDGES shapefiles against the import of the type 1/2 files:
// the District of Columbia written as an edges file gives the streets its
// type 1 record gives, once its columns say what the edges reader makes of
// each edge; the reader finds its fields by name, and holds the names in
// the map's Latin-1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>

#include "desk/prep/full_name_split.h"
#include "desk/prep/mtfcc_table.h"
#include "desk/prep/text_line_reader.h"
#include "desk/prep/tiger_import.h"
#include "prep/edges_shapefile.h"
#include "prep/edges_street_checks.h"
#include "prep/tiger_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

const std::string dc_dir = std::string(QUILL_SHARED_DATA_DIR) + "/tiger/11001/";

std::string trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string words(std::initializer_list<std::string> parts)
{
    std::string text;
    for (const std::string& part : parts)
        if (!part.empty())
            text += (text.empty() ? "" : " ") + part;
    return text;
}

// The feature class an edge of this CFCC has in the editions since 2008.
std::string mtfcc_of(const std::string& cfcc)
{
    static const std::map<std::string, std::string> ramps_and_paths{
        {"A63", "S1630"}, {"A64", "S1640"}, {"A71", "S1710"},
        {"A72", "S1720"}, {"A73", "S1730"}, {"A74", "S1740"}};
    if (cfcc[0] == 'A') {
        switch (cfcc[1]) {
        case '1': return "S1100";
        case '2':
        case '3': return "S1200";
        case '4': return "S1400";
        case '5': return "S1500";
        }
        if (const auto it = ramps_and_paths.find(cfcc); it != ramps_and_paths.end())
            return it->second;
    }
    return cfcc[0] == 'B' ? "R1011" : cfcc[0] == 'H' ? "H3010" : "P0001";
}

// Every chain of the county, as its type 1 record and its line (from node,
// shape points, to node), in file order.
struct dc_chain {
    std::string record;
    std::vector<geo_point> line;
    std::string mtfcc, full_name;
    int state = 0, county = 0;

    std::string column(size_t first, size_t last) const { return trimmed(record.substr(first - 1, last - first + 1)); }
    std::string name() const { return column(20, 49); }
    std::string type() const { return column(50, 53); }
    long tlid() const { return std::stol(column(6, 15)); }
    // The CFCC the edges reader gives this edge; null when it passes it over.
    const char* cfcc() const { return cfcc_for_mtfcc(mtfcc, is_us_route_name(full_name)); }
};

std::vector<dc_chain> read_dc_chains()
{
    std::vector<std::unique_ptr<tiger_record>> records;
    std::string report;
    test::scripted_interaction ui;
    EXPECT_TRUE(read_unjoined_chains(dc_dir + "TGR11001.RT1", records, report, ui));
    std::map<long, const tiger_record*> by_tlid;
    for (const auto& r : records)
        by_tlid[r->segments.front().tlid] = r.get();

    std::vector<dc_chain> chains;
    text_line_reader in;
    EXPECT_TRUE(in.open(dc_dir + "TGR11001.RT1"));
    std::string_view line;
    while (in.read(line, chain_record_length + 1)) {
        if (line.size() != chain_record_length)
            continue;
        dc_chain c;
        c.record = std::string(line);
        const tiger_record* read = by_tlid.at(c.tlid());
        c.line.assign(read->nodes.begin(), read->nodes.end());
        c.mtfcc = mtfcc_of(c.column(56, 58));
        c.full_name = words({c.column(18, 19), c.name(), c.type(), c.column(54, 55)});
        c.state = read->state;
        c.county = read->county;
        chains.push_back(std::move(c));
    }
    return chains;
}

// The chains as the features of an edges file; TNIDF and TNIDT number the
// end points.
std::vector<test::shapefile_feature> edges_of(const std::vector<dc_chain>& chains)
{
    test::node_numbers nodes;
    std::vector<test::shapefile_feature> features;
    for (const dc_chain& c : chains) {
        test::shapefile_feature f;
        f.values = {{"STATEFP", format_text("%02d", c.state)},
                    {"COUNTYFP", format_text("%03d", c.county)},
                    {"TLID", std::to_string(c.tlid())},
                    {"MTFCC", c.mtfcc},
                    {"TNIDF", nodes.of(c.line.front())},
                    {"TNIDT", nodes.of(c.line.back())}};
        if (!c.full_name.empty())
            f.values["FULLNAME"] = c.full_name;
        f.points = c.line;
        features.push_back(std::move(f));
    }
    return features;
}

// The primary names of the named chains, from their own columns.
std::vector<test::shapefile_feature> featnames_of(const std::vector<dc_chain>& chains)
{
    std::vector<test::shapefile_feature> rows;
    for (const dc_chain& c : chains) {
        if (c.name().empty())
            continue;
        rows.push_back({{{"TLID", std::to_string(c.tlid())},
                         {"FULLNAME", c.full_name},
                         {"NAME", c.name()},
                         {"PREDIRABRV", c.column(18, 19)},
                         {"SUFTYPABRV", c.type()},
                         {"SUFDIRABRV", c.column(54, 55)},
                         {"PAFLAG", "P"}},
                        {}});
    }
    return rows;
}

// The type 1 file the edges reader reads the edges as: the records of the
// edges it keeps, with its CFCC and, when it splits FULLNAME, that split's
// name and type.
std::string reference_records(const std::vector<dc_chain>& chains, bool split_full_name_parts)
{
    std::string text;
    for (const dc_chain& c : chains) {
        const char* cfcc = c.cfcc();
        if (!cfcc)
            continue;
        std::string record = c.record;
        test::put_columns(record, 56, 58, cfcc);
        if (split_full_name_parts) {
            const street_name_parts parts = split_full_name(c.full_name);
            test::put_columns(record, 20, 49, parts.name);
            test::put_columns(record, 50, 53, parts.type);
        }
        text += record + "\r\n";
    }
    return text;
}

bool import_into(const std::string& file, street_layers& layers)
{
    std::string report;
    test::scripted_interaction ui;
    const bool read = read_county(file, layers, report, ui);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    return read;
}

enum class names_from { full_name, featnames, featnames_zip };

struct form_case {
    const char* what;
    names_from names;  // FULLNAME split, or the parts of a FEATNAMES table beside
    int epsg;          // the system the lines are stored in
    int32_t tolerance;
};

TEST(edges_import, the_dc_county_as_edges_gives_the_streets_of_its_type_1_records)
{
    if (!fs::exists(dc_dir + "TGR11001.RT1"))
        GTEST_SKIP() << "no " << dc_dir;
    const std::vector<dc_chain> chains = read_dc_chains();
    ASSERT_EQ(chains.size(), 16208u);
    const std::vector<test::shapefile_feature> edges = edges_of(chains);

    const form_case cases[] = {
        {"FULLNAME split", names_from::full_name, 4269, 0},
        {"FEATNAMES parts", names_from::featnames, 4269, 0},
        {"FEATNAMES parts from its zip", names_from::featnames_zip, 4269, 0},
        // Through the projection and back a point may round to its
        // neighbouring micro-degree.
        {"FULLNAME split, UTM 18N coordinates", names_from::full_name, 26918, 1},
    };
    for (const form_case& c : cases) {
        SCOPED_TRACE(c.what);
        test::temp_dir dir;
        fs::create_directories(dir.path() / "reference");
        const std::string reference = (dir.path() / "reference" / "TGR11001.RT1").string();
        test::write_file_bytes(reference, reference_records(chains, c.names == names_from::full_name));
        fs::copy_file(dc_dir + "TGR11001.RT2", dir.path() / "reference" / "TGR11001.RT2");
        const std::string shp = dir.file("tl_2000_11001_edges.shp");
        ASSERT_EQ(test::write_shapefile(shp, test::edges_fields(), edges, {wkbLineString, c.epsg}), "");
        if (c.names != names_from::full_name) {
            const std::string table = dir.file("tl_2000_11001_featnames.dbf");
            ASSERT_EQ(test::write_shapefile(table, test::featnames_fields(), featnames_of(chains), {wkbNone, 0}), "");
            if (c.names == names_from::featnames_zip) {
                ASSERT_EQ(test::write_zip(dir.file("tl_2000_11001_featnames.zip"), {table}), "");
                fs::remove(table);
            }
        }

        street_layers want, got;
        ASSERT_TRUE(import_into(reference, want));
        ASSERT_TRUE(import_into(shp, got));
        EXPECT_GT(test::street_count(want), 3000);
        long moved = 0;
        EXPECT_EQ(test::street_differences(got, want, c.tolerance, moved), "");
        if (c.tolerance == 0)
            EXPECT_EQ(moved, 0);
        else
            std::cout << c.what << ": " << moved << " nodes rounded to a neighbouring micro-degree\n";
    }
}

TEST(edges_import, fields_are_found_by_name_and_the_county_codes_by_the_file_name_where_they_are_missing)
{
    std::vector<test::shapefile_field> reordered = test::edges_fields();
    std::reverse(reordered.begin(), reordered.end());
    reordered.insert(reordered.begin() + 2, {{"LFROMADD", OFTString, 12}, {"TFIDL", OFTInteger64, 10}});
    reordered.push_back({"ZIPL", OFTString, 5});
    std::vector<test::shapefile_field> without_codes;
    for (const test::shapefile_field& f : test::edges_fields())
        if (f.name != "STATEFP" && f.name != "COUNTYFP")
            without_codes.push_back(f);
    const std::map<std::string, std::string> extra{{"LFROMADD", "1200"}, {"TFIDL", "2557"}, {"ZIPL", "20001"}};

    test::temp_dir dir;
    const std::string census = dir.file("tl_2020_11001_edges.shp");
    ASSERT_EQ(test::write_shapefile(census, test::edges_fields(), test::small_edges_county()), "");
    street_layers want;
    ASSERT_TRUE(import_into(census, want));
    // Oak St joined with its inner point, Elm Ave and the unnamed street;
    // not the stream.
    std::map<int, std::vector<geo_point>> streets;
    for (const street_list& list : want)
        for (const tiger_street& s : list) {
            EXPECT_EQ(s.state, 11);
            EXPECT_EQ(s.county, 1);
            streets[s.tlid].assign(s.nodes.begin(), s.nodes.end());
        }
    const int32_t x = test::small_county_x, y = test::small_county_y;
    EXPECT_EQ(streets, (std::map<int, std::vector<geo_point>>{
                           {101, {{x, y}, {x + 500, y + 100}, {x + 1000, y}, {x + 2000, y}}},
                           {103, {{x + 1000, y}, {x + 1000, y + 1000}}},
                           {104, {{x + 2000, y}, {x + 2000, y - 800}}}}));

    const struct {
        const char* what;
        std::string file;
        std::vector<test::shapefile_field> fields;
        std::map<std::string, std::string> extra;
    } cases[] = {
        {"other order, more fields", dir.file("reordered/tl_2020_11001_edges.shp"), reordered, extra},
        {"no STATEFP and COUNTYFP", dir.file("no codes/tl_2020_11001_edges.shp"), without_codes, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(fs::path(c.file).parent_path());
        ASSERT_EQ(test::write_shapefile(c.file, c.fields, test::small_edges_county(c.extra)), "");
        street_layers got;
        ASSERT_TRUE(import_into(c.file, got));
        long moved = 0;
        EXPECT_EQ(test::street_differences(got, want, 0, moved), "");
    }

    // Neither in the table nor in the name: the edges have no county.
    const std::string renamed = dir.file("streets.shp");
    ASSERT_EQ(test::write_shapefile(renamed, without_codes, test::small_edges_county()), "");
    street_layers layers;
    std::string report;
    test::scripted_interaction ui;
    ASSERT_TRUE(read_county(renamed, layers, report, ui));
    EXPECT_NE(report.find("County FIPS missing: TLID=101\r\n"), std::string::npos) << report;
    for (const street_list& list : layers)
        for (const tiger_street& s : list)
            EXPECT_EQ(s.state * 1000 + s.county, 0) << s.tlid;
}

// The map holds its names in Latin-1; a table in UTF-8 (as the Census
// writes them) or in Latin-1 gives the same bytes, and a letter Latin-1
// lacks becomes '?'.
TEST(edges_import, names_are_held_in_latin_1_whatever_the_table_encoding)
{
    const std::map<long, std::pair<std::string, std::string>> names{
        {201, {"Pe\u00f1a", "Pe\xF1" "a"}},
        {202, {"Caf\u00e9", "Caf\xE9"}},
        {203, {"\u0141\u00f3d\u017a", "?\xF3" "d?"}},
        {204, {"Elm", "Elm"}},
    };
    std::vector<test::shapefile_feature> edges;
    int32_t y = test::small_county_y;
    for (const auto& [tlid, name] : names) {
        edges.push_back({{{"STATEFP", "11"}, {"COUNTYFP", "001"}, {"TLID", std::to_string(tlid)}, {"MTFCC", "S1400"},
                          {"FULLNAME", name.first}, {"TNIDF", "1"}, {"TNIDT", "2"}},
                         {{test::small_county_x, y}, {test::small_county_x + 1000, y}}});
        y += 1000;
    }
    for (const char* encoding : {"UTF-8", "ISO-8859-1"}) {
        SCOPED_TRACE(encoding);
        test::temp_dir dir;
        const std::string shp = dir.file("tl_2020_11001_edges.shp");
        ASSERT_EQ(test::write_shapefile(shp, test::edges_fields(), edges, {wkbLineString, 4269, encoding}), "");
        street_layers layers;
        ASSERT_TRUE(import_into(shp, layers));
        std::map<long, std::pair<std::string, std::string>> got;
        for (const street_list& list : layers)
            for (const tiger_street& s : list)
                got[s.tlid] = {names.at(s.tlid).first, s.name};
        EXPECT_EQ(got, names);
    }
}

}  // namespace
}  // namespace quill
