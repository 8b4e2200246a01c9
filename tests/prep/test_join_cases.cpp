#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "desk/prep/chain_store.h"
#include "prep/literal_chain_store.h"

namespace quill {
namespace {

// Joins worked out by hand from the rules: for a new chain B and the first
// kept record A that meets a case,
//   a  first of A = last of B            B followed by A, at the end of the list
//   b  last of A = first of B            A followed by B, where A stands
//   c  first of A = first of B, class 2 and up  B reversed, then A, at the end
//   d  last of A = last of B, class 2 and up    A followed by B reversed, where A stands
// and for the combine passes, with R walking the list and Q the first record
// from the head meeting a case with A = Q, B = R.

struct chain {
    int32_t tlid;
    geo_point from, to;
    const char* name = "Oak";
    const char* cfcc = "A41";
};

struct record_expected {
    std::vector<geo_point> nodes;
    std::vector<tiger_segment> segments;
};

struct join_case_row {
    const char* what;
    std::vector<chain> chains;  // inserted in this order
    std::vector<long> joins_per_pass;
    std::vector<record_expected> records;  // in list order
};

chain_fields fields_of(const chain& c)
{
    chain_fields f;
    f.flags = chain_fields::road;
    f.tlid = c.tlid;
    std::strcpy(f.name, c.name);
    std::strcpy(f.cfcc, c.cfcc);
    std::strcpy(f.feature_type, "St ");
    f.state = 11;
    f.county = 1;
    f.from = c.from;
    f.to = c.to;
    return f;
}

// An unrelated street between the chains, to show where a result goes.
const chain other{900, {50, 50}, {60, 60}, "Elm"};

const join_case_row rows[] = {
    {"case a: B followed by A, moved to the end",
     {{1, {0, 0}, {10, 0}}, other, {2, {20, 5}, {0, 0}}},
     {0},
     {{{{50, 50}, {60, 60}}, {{900, 2, false}}},
      {{{20, 5}, {0, 0}, {0, 0}, {10, 0}}, {{2, 2, false}, {1, 2, false}}}}},
    {"case b: A followed by B, where A stands",
     {{1, {0, 0}, {10, 0}}, other, {2, {10, 0}, {20, 5}}},
     {0},
     {{{{0, 0}, {10, 0}, {10, 0}, {20, 5}}, {{1, 2, false}, {2, 2, false}}},
      {{{50, 50}, {60, 60}}, {{900, 2, false}}}}},
    {"case c: B reversed, then A, moved to the end",
     {{1, {0, 0}, {10, 0}}, other, {2, {0, 0}, {-7, 3}}},
     {0},
     {{{{50, 50}, {60, 60}}, {{900, 2, false}}},
      {{{-7, 3}, {0, 0}, {0, 0}, {10, 0}}, {{2, 2, true}, {1, 2, false}}}}},
    {"case d: A followed by B reversed, where A stands",
     {{1, {0, 0}, {10, 0}}, other, {2, {-7, 3}, {10, 0}}},
     {0},
     {{{{0, 0}, {10, 0}, {10, 0}, {-7, 3}}, {{1, 2, false}, {2, 2, true}}},
      {{{50, 50}, {60, 60}}, {{900, 2, false}}}}},
    {"layer 1 chains meeting first to first are not joined",
     {{1, {0, 0}, {10, 0}, "Oak", "A11"}, {2, {0, 0}, {-7, 3}, "Oak", "A11"}},
     {0},
     {{{{0, 0}, {10, 0}}, {{1, 2, false}}}, {{{0, 0}, {-7, 3}}, {{2, 2, false}}}}},
    {"class 0 chains meeting last to last are not joined",
     {{1, {0, 0}, {10, 0}, "Ramp", "A01"}, {2, {-7, 3}, {10, 0}, "Ramp", "A01"}},
     {0},
     {{{{0, 0}, {10, 0}}, {{1, 2, false}}}, {{{-7, 3}, {10, 0}}, {{2, 2, false}}}}},
    {"class 2, the first that turns: case c",
     {{1, {0, 0}, {10, 0}, "Oak", "A21"}, {2, {0, 0}, {-7, 3}, "Oak", "A21"}},
     {0},
     {{{{-7, 3}, {0, 0}, {0, 0}, {10, 0}}, {{2, 2, true}, {1, 2, false}}}}},
    {"a pass joins the walking record with a later one and goes on after it",
     // Chain 3 joins chain 1 (case b). In the pass the walking record 1+3
     // meets chain 2 as B in case a (Q = chain 2 starts where R ends): R is
     // followed by Q, Q is deleted, and the walk goes on after R as it is
     // now: nothing is left, and the next pass finds nothing.
     {{1, {0, 0}, {10, 0}}, {2, {30, 0}, {40, 0}}, {3, {10, 0}, {30, 0}}},
     {1, 0},
     {{{{0, 0}, {10, 0}, {10, 0}, {30, 0}, {30, 0}, {40, 0}}, {{1, 2, false}, {3, 2, false}, {2, 2, false}}}}},
    {"a pass turns the walking record around before a later one (case c)",
     // Chain 3 meets chain 1 (case a, the earliest) and chain 2 (case c):
     // 3+1 goes to the end, starting where chain 2 starts. In the pass the
     // walker R = chain 2 meets Q = 3+1 first to first: R reversed, then Q,
     // where R stands.
     {{1, {0, 0}, {10, 0}}, {2, {40, 0}, {45, 5}}, {3, {40, 0}, {0, 0}}},
     {1, 0},
     {{{{45, 5}, {40, 0}, {40, 0}, {0, 0}, {0, 0}, {10, 0}}, {{2, 2, true}, {3, 2, false}, {1, 2, false}}}}},
    {"a pass deletes the walking record and goes on with the one noted before",
     // Chain 2 joins chain 1 in case a (2 followed by 1, at the end), chain
     // 3 meets nothing, chain 4 joins 2+1 in case b: the list is 2+1+4
     // (from (20,0) to (0,0)), then 3 (from (10,0) to (0,0)). In the pass the
     // walker 2+1+4 meets Q = chain 3 in case d (both end at (0,0)): Q is
     // followed by R reversed and R is deleted. The walk goes on with the
     // record after R noted before the join, chain 3 (now 3+R), which meets
     // nothing.
     {{1, {0, 0}, {20, 0}}, {2, {20, 0}, {0, 0}}, {3, {10, 0}, {0, 0}}, {4, {20, 0}, {0, 0}}},
     {1, 0},
     {{{{10, 0}, {0, 0}, {0, 0}, {20, 0}, {20, 0}, {0, 0}, {0, 0}, {20, 0}},
       {{3, 2, false}, {4, 2, true}, {1, 2, true}, {2, 2, true}}}}},
};

void expect_rows(chain_store& store, const join_case_row& row)
{
    for (const chain& c : row.chains)
        store.insert_chain(fields_of(c));
    std::vector<long> joins;
    for (;;) {
        joins.push_back(store.combine_pass());
        if (joins.back() == 0)
            break;
    }
    EXPECT_EQ(joins, row.joins_per_pass);
    const std::vector<tiger_record*> records = store.records();
    ASSERT_EQ(records.size(), row.records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i);
        EXPECT_EQ(std::vector<geo_point>(records[i]->nodes.begin(), records[i]->nodes.end()), row.records[i].nodes);
        ASSERT_EQ(records[i]->segments.size(), row.records[i].segments.size());
        for (size_t k = 0; k < records[i]->segments.size(); ++k) {
            EXPECT_EQ(records[i]->segments[k].tlid, row.records[i].segments[k].tlid) << k;
            EXPECT_EQ(records[i]->segments[k].node_count, row.records[i].segments[k].node_count) << k;
            EXPECT_EQ(records[i]->segments[k].reversed, row.records[i].segments[k].reversed) << k;
        }
    }
}

TEST(join_cases, indexed_store_gives_the_hand_worked_records)
{
    for (const join_case_row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<chain_store> store = make_indexed_chain_store();
        expect_rows(*store, row);
    }
}

TEST(join_cases, literal_store_gives_the_hand_worked_records)
{
    for (const join_case_row& row : rows) {
        SCOPED_TRACE(row.what);
        test::literal_chain_store store;
        expect_rows(store, row);
    }
}

}  // namespace
}  // namespace quill
