/*
 * Feeds correct_street a table of streets and checks what it did to each one. Every row fills a
 * tiger_street with state, county, TLID, name and nodes, takes its bounds, and then lets the
 * correction change it in place. The returned bit mask is compared with the expected one and
 * handed to report_corrections and correction_count, so the street, its report line and its count
 * are checked from the same result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/prep/tiger_corrections.h"

namespace quill {
namespace {

// Each correction on the street it is meant for and on near misses, with the
// nodes, bounds and report lines worked out by hand.
TEST(tiger_corrections, mend_the_known_streets_and_no_others)
{
    struct row {
        const char* what;
        int state, county;
        int32_t tlid;
        const char* given;  // name
        // What the street holds before and after the call; a row whose geometry must stay repeats
        // the same nodes in both.
        std::vector<geo_point> nodes, expected_nodes;
        // Bounds after the correction. In the first Ontario row the added node moves max_x from
        // -93698000 to -93697020.
        int32_t min_x, min_y, max_x, max_y;
        // Zero when no correction applies; otherwise the single flag expected in the mask.
        unsigned done;
        const char* name;
        const char* report;
    };
    const std::vector<row> rows = {
        {"Ontario extended west of Nebraska St.", 19, 169, 65945741, "Ontario",
         {{-93699000, 42034385}, {-93698000, 42034385}},
         {{-93699000, 42034385}, {-93698000, 42034385}, {-93697020, 42034385}},
         -93699000, 42034385, -93697020, 42034385, extended_ontario_west, "Ontario",
         "19169 Ontario extended west of Nebraska St.\r\n"},
        {"the same TLID in another county", 19, 168, 65945741, "Ontario",
         {{-93699000, 42034385}, {-93698000, 42034385}},
         {{-93699000, 42034385}, {-93698000, 42034385}},
         -93699000, 42034385, -93698000, 42034385, 0, "Ontario", ""},
        {"the same TLID in another state", 18, 169, 65945741, "Ontario",
         {{-93699000, 42034385}, {-93698000, 42034385}},
         {{-93699000, 42034385}, {-93698000, 42034385}},
         -93699000, 42034385, -93698000, 42034385, 0, "Ontario", ""},
        {"Ontario extended to Michigan St.", 19, 169, 65952699, "Ontario",
         {{-93665000, 42034285}, {-93664000, 42034290}},
         {{-93665000, 42034285}, {-93664000, 42034290}, {-93663419, 42034285}},
         -93665000, 42034285, -93663419, 42034290, extended_ontario_to_michigan, "Ontario",
         "19169 Ontario extended from Wisconsin St. to Michigan St.\r\n"},
        {"the Michigan TLID in another county", 19, 170, 65952699, "Ontario",
         {{-93665000, 42034285}, {-93664000, 42034290}},
         {{-93665000, 42034285}, {-93664000, 42034290}},
         -93665000, 42034285, -93664000, 42034290, 0, "Ontario", ""},
        {"Brooklace renamed anywhere by its first TLID", 11, 1, 103364139, "Brooklace",
         {{-97100000, 33200000}, {-97100700, 33200600}},
         {{-97100000, 33200000}, {-97100700, 33200600}},
         -97100700, 33200000, -97100000, 33200600, renamed_brooklake, "Brooklake",
         "48121 Denton, Brooklace -> Brooklake\r\n"},
        {"Brooklace renamed in Denton by its second TLID", 48, 121, 103364140, "Brooklace",
         {{-97100000, 33200000}, {-97100700, 33200600}},
         {{-97100000, 33200000}, {-97100700, 33200600}},
         -97100700, 33200000, -97100000, 33200600, renamed_brooklake, "Brooklake",
         "48121 Denton, Brooklace -> Brooklake\r\n"},
        {"the second TLID outside Denton", 48, 122, 103364140, "Brooklace",
         {{-97100000, 33200000}, {-97100700, 33200600}},
         {{-97100000, 33200000}, {-97100700, 33200600}},
         -97100700, 33200000, -97100000, 33200600, 0, "Brooklace", ""},
        {"east longitudes moved a full turn west", 2, 16, 7, "Far East",
         {{179000000, 51000000}, {-179000000, 51000010}},
         {{-181000000, 51000000}, {-179000000, 51000010}},
         -181000000, 51000000, -179000000, 51000010, made_west, "Far East", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        tiger_street s;
        s.state = int16_t(r.state);
        s.county = uint16_t(r.county);
        s.tlid = r.tlid;
        s.set_name(r.given);
        s.nodes.assign(r.nodes.data(), r.nodes.size());
        // The bounds must fit the uncorrected nodes first: correct_street is expected to widen or
        // shift them itself, as nothing here computes them again afterwards.
        s.compute_bounds();
        const unsigned done = correct_street(s);
        EXPECT_EQ(done, r.done);
        // In the Far East row 179000000 less 360000000 gives -181000000, so the street's two ends
        // lie 2000000 apart instead of spanning the globe.
        EXPECT_EQ(std::vector<geo_point>(s.nodes.begin(), s.nodes.end()), r.expected_nodes);
        EXPECT_EQ(s.min_x, r.min_x);
        EXPECT_EQ(s.min_y, r.min_y);
        EXPECT_EQ(s.max_x, r.max_x);
        EXPECT_EQ(s.max_y, r.max_y);
        EXPECT_STREQ(s.name, r.name);
        std::string report;
        report_corrections(done, report);
        // Exact text, so an empty string also proves that nothing is written for a street left
        // alone. The move to west longitudes is silent as well, though it is counted.
        EXPECT_EQ(report, r.report);
        EXPECT_EQ(correction_count(done), r.done == 0 ? 0 : 1);
    }
}

}  // namespace
}  // namespace quill
