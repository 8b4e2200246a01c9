// The real Perquimans County EDGES shapefile imported: every road edge in
// exactly one street with all its points, nothing else kept.
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "desk/prep/mtfcc_table.h"
#include "desk/prep/tiger_import.h"
#include "prep/edges_shapefile.h"
#include "prep/edges_street_checks.h"
#include "prep/perquimans_map.h"
#include "support/scripted_interaction.h"

namespace quill {
namespace {

struct edge_row {
    std::string mtfcc, full_name;
    int points = 0;
};

// The edges as GDAL reads them, by TLID.
std::map<int32_t, edge_row> edges_in(const std::string& path)
{
    const test::gdal_dataset_ptr dataset = test::open_vector_file(path);
    // A dataset that can't be opened gives an empty map, which the test's check for 3260 edges
    // turns into a failure. A repeated TLID replaces the earlier row, so the map's size counts
    // distinct TLIDs.
    std::map<int32_t, edge_row> edges;
    if (!dataset)
        return edges;
    for (auto& feature : *dataset->GetLayer(0)) {
        // The geometry belongs to the feature, so its points are counted before the loop moves on.
        // An edge without geometry gets 0 points.
        const OGRGeometry* line = feature->GetGeometryRef();
        edges[int32_t(feature->GetFieldAsInteger64("TLID"))] = {
            feature->GetFieldAsString("MTFCC"), feature->GetFieldAsString("FULLNAME"),
            line ? line->toLineString()->getNumPoints() : 0};
    }
    return edges;
}

TEST(edges_perquimans, every_road_edge_lies_in_exactly_one_street_with_all_its_points)
{
    if (!test::have_perquimans())
        GTEST_SKIP() << "no " << test::perquimans_edges;
    const std::map<int32_t, edge_row> edges = edges_in(test::perquimans_edges);
    ASSERT_EQ(edges.size(), 3260u);

    const auto store = make_indexed_chain_store();
    street_layers layers;
    std::string report;
    test::scripted_interaction ui;
    ASSERT_TRUE(read_county(test::perquimans_edges, layers, report, ui, store.get()));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();

    std::map<int32_t, int> segments;  // times each TLID is a record's segment
    for (const tiger_record* record : store->records()) {
        for (const tiger_segment& s : record->segments) {
            ++segments[s.tlid];
            const auto edge = edges.find(s.tlid);
            ASSERT_NE(edge, edges.end()) << s.tlid;
            // The class is worked out again from the edge's own MTFCC and name, so a record that
            // joined edges of different classes fails here. So does a segment whose edge maps to
            // null, a class that is not kept.
            EXPECT_STREQ(record->cfcc, cfcc_for_mtfcc(edge->second.mtfcc, is_us_route_name(edge->second.full_name)))
                << s.tlid;
        }
    }
    long roads = 0, points = 0;
    for (const auto& [tlid, edge] : edges) {
        if (cfcc_for_mtfcc(edge.mtfcc, is_us_route_name(edge.full_name))) {
            // The subscript enters an absent TLID with count 0, which fails the comparison. The
            // other branches ask with contains, which adds no entry and leaves the size compared
            // below intact.
            EXPECT_EQ(segments[tlid], 1) << tlid;
            ++roads;
            points += edge.points;
        } else {
            EXPECT_FALSE(segments.contains(tlid)) << tlid << " " << edge.mtfcc;
        }
        // This holds whatever cfcc_for_mtfcc answers, so a table that let a non-road class through
        // would still be caught.
        if (edge.mtfcc[0] != 'S')
            EXPECT_FALSE(segments.contains(tlid)) << tlid << " " << edge.mtfcc;
    }
    EXPECT_EQ(long(segments.size()), roads);
    EXPECT_GE(roads, 2016);  // the primary, secondary and local roads at least

    // Every point of the kept edges, less the shared ends and repeated
    // points the joining cut.
    const size_t cut_at = report.find("tiger_record.reduce: ");
    ASSERT_NE(cut_at, std::string::npos) << report;
    // The prefix searched for is 21 characters long, so stol starts at the number after it and
    // stops at the first character that isn't a digit.
    const long cut = std::stol(report.substr(cut_at + 21));
    long nodes = 0;
    for (const street_list& list : layers)
        for (const tiger_street& s : list) {
            nodes += s.node_count();
            EXPECT_EQ(s.state, 37);
            EXPECT_EQ(s.county, 143);
            // Coordinates are whole millionths of a degree: -76600000 is 76.6 degrees west and
            // 36010000 is 36.01 degrees north.
            EXPECT_GE(s.min_x, -76600000);
            EXPECT_LE(s.max_x, -76150000);
            EXPECT_GE(s.min_y, 36010000);
            EXPECT_LE(s.max_y, 36380000);
        }
    // Joining writes a shared end twice until it is reduced. Edges of 3 and 4 points that meet
    // give 7 points, of which 1 is cut, leaving 6 nodes.
    EXPECT_EQ(nodes, points - cut);
    EXPECT_EQ(test::street_count(layers), long(store->records().size()));

    std::cout << "Perquimans County: " << edges.size() << " edges, " << roads << " road edges kept in "
              << test::street_count(layers) << " streets;";
    for (size_t k = 0; k < layers.size(); ++k)
        std::cout << " layer " << k + 1 << ": " << layers[k].count();
    std::cout << "\n";
}

}  // namespace
}  // namespace quill
