/*
 * Feeds the same pseudo-random chains to the indexed store and to a plain literal one, and
 * requires equal join results, record order and contents. One test alternates inserts, combine
 * passes and shape points; the other makes the allocations of an insert fail in turn before it may
 * succeed. An insert takes ownership of its record, so each store gets its own. The random
 * sequence depends only on the seed, which is traced, so a failing run can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "desk/prep/chain_read_steps.h"
#include "desk/prep/chain_store.h"
#include "prep/failing_allocation.h"
#include "prep/literal_chain_store.h"

namespace quill {
namespace {

// A small world of records that meet often: few names, a tight grid, and
// besides plain chains ones the county files never give (several segments,
// interior nodes, segments already reversed, bounds that are not their
// nodes').
class record_maker {
public:
    explicit record_maker(uint32_t seed) : state_(seed * 2654435761u + 7) {}

    // Each draw advances the shared state, so adding, dropping or reordering a draw changes the
    // rest of this record and those made after it for the same seed.
    std::unique_ptr<tiger_record> make()
    {
        static const char* names[] = {"Oak", "Elm", "", "Main Street Northwest Extension"};
        static const char* classes[] = {"A41", "A11", "A31"};
        static const char* types[] = {"St", ""};
        auto r = std::make_unique<tiger_record>();
        // The longest name has 31 characters, so the name buffer must hold at least 32 with the
        // terminator; strcpy does not check.
        std::strcpy(r->name, names[next(4)]);
        std::strcpy(r->cfcc, classes[next(3)]);
        std::strcpy(r->feature_type, types[next(2)]);
        r->state = int16_t(next(3));
        r->county = uint16_t(next(3));
        r->tlid = int32_t(next(5));
        const int segments = next(4) == 0 ? 2 + next(2) : 1;
        for (int s = 0; s < segments; ++s) {
            const int nodes = next(3) == 0 ? 3 : 2;
            // Segment numbers come from a running counter and are unique within a maker, unlike
            // the record's own tlid, which repeats among 0 to 4. Lookup by segment depends on
            // that.
            r->segments.push_back({tlid_++, nodes, next(5) == 0});
            // The first and last node of a segment lie on the grid, where chains can meet. Inner
            // nodes have y = 7, which no grid point has, so they never coincide with an end. Nodes
            // of the segments follow one another: counts 2, 3 and 2 make 7 nodes.
            for (int k = 0; k < nodes; ++k)
                r->nodes.push_back(k == 0 || k == nodes - 1 ? grid_point() : geo_point{int32_t(next(1000)), 7});
        }
        r->compute_bounds();
        if (next(6) == 0)
            r->min_x -= 5;  // bounds of its own
        return r;
    }
    std::unique_ptr<tiger_record> copy(const tiger_record& r) const
    {
        auto c = std::make_unique<tiger_record>();
        // Class, type and segments are set explicitly below, so the twin matches in them whatever
        // copy_from carries over.
        c->copy_from(r);
        std::memcpy(c->cfcc, r.cfcc, sizeof r.cfcc);
        std::memcpy(c->feature_type, r.feature_type, sizeof r.feature_type);
        c->segments = r.segments;
        return c;
    }
    // Gives 0 to n - 1; n must not be 0. The shift keeps the upper 31 bits, since the low bits of
    // a generator with a power-of-two modulus repeat after short periods.
    int next(uint32_t n)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return int((state_ >> 33) % n);
    }
    // One past the last segment number handed out, not a count: 500 before the first record.
    int32_t tlids_made() const { return tlid_; }

private:
    geo_point grid_point() { return {100 * next(4), 100 * next(4)}; }
    uint64_t state_;
    int32_t tlid_ = 500;
};

void expect_same_records(const chain_store& fast, const chain_store& slow)
{
    const std::vector<tiger_record*> a = fast.records(), b = slow.records();
    // The loop indexes both lists by the size of the first, so unequal sizes must end the
    // comparison here. Records are matched by position, which makes their order part of the check.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(a[i]->name, b[i]->name);
        EXPECT_STREQ(a[i]->cfcc, b[i]->cfcc);
        EXPECT_STREQ(a[i]->feature_type, b[i]->feature_type);
        EXPECT_EQ(a[i]->state, b[i]->state);
        EXPECT_EQ(a[i]->county, b[i]->county);
        EXPECT_EQ(a[i]->tlid, b[i]->tlid);
        EXPECT_EQ(a[i]->nodes, b[i]->nodes);
        ASSERT_EQ(a[i]->segments.size(), b[i]->segments.size());
        for (size_t k = 0; k < a[i]->segments.size(); ++k) {
            EXPECT_EQ(a[i]->segments[k].tlid, b[i]->segments[k].tlid);
            EXPECT_EQ(a[i]->segments[k].node_count, b[i]->segments[k].node_count);
            EXPECT_EQ(a[i]->segments[k].reversed, b[i]->segments[k].reversed);
        }
        EXPECT_EQ(a[i]->min_x, b[i]->min_x);
        EXPECT_EQ(a[i]->min_y, b[i]->min_y);
        EXPECT_EQ(a[i]->max_x, b[i]->max_x);
        EXPECT_EQ(a[i]->max_y, b[i]->max_y);
    }
}

// Joins, shape points and records of the indexed store against the plain
// loops, including chains inserted after shape points went in.
TEST(chain_store, indexed_store_matches_the_literal_one_on_any_records)
{
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        record_maker maker(seed);
        std::unique_ptr<chain_store> fast = make_indexed_chain_store();
        test::literal_chain_store slow;
        auto insert_some = [&](int n) {
            for (int i = 0; i < n; ++i) {
                std::unique_ptr<tiger_record> r = maker.make();
                std::unique_ptr<tiger_record> twin = maker.copy(*r);
                EXPECT_EQ(fast->insert(std::move(r)), slow.insert(std::move(twin)));
            }
            // Both stores run the same number of passes and must agree on each count, including
            // the final 0, not just on the end result.
            for (;;) {
                const long joins = slow.combine_pass();
                EXPECT_EQ(fast->combine_pass(), joins);
                if (joins == 0)
                    break;
            }
        };
        auto add_shapes = [&] {
            int unused = 0;
            fast->find_segment(0, unused);  // may make the records anew
            const std::vector<tiger_record*> in_fast = fast->records(), in_slow = slow.records();
            // The range starts one below the first segment number and ends one above the last, so
            // both stores must also agree on numbers that were never handed out.
            for (int32_t tlid = 499; tlid <= maker.tlids_made(); ++tlid) {
                int fast_segment = -1, slow_segment = -1;
                tiger_record* f = fast->find_segment(tlid, fast_segment);
                tiger_record* s = slow.find_segment(tlid, slow_segment);
                ASSERT_EQ(f == nullptr, s == nullptr) << tlid;
                if (!f)
                    continue;
                // The stores own different objects, so the records found are compared by their
                // position in each list, not by address.
                EXPECT_EQ(std::find(in_fast.begin(), in_fast.end(), f) - in_fast.begin(),
                          std::find(in_slow.begin(), in_slow.end(), s) - in_slow.begin());
                EXPECT_EQ(fast_segment, slow_segment);
                const int32_t x[] = {tlid, tlid + 1, tlid + 2}, y[] = {-1, -2, 5000};
                // Drawn once for both stores; a draw for each would give them different points and
                // desynchronise the comparison.
                const int n = 1 + maker.next(3);
                f->insert_shape_points(x, y, n, fast_segment);
                s->insert_shape_points(x, y, n, slow_segment);
            }
        };
        insert_some(60);
        add_shapes();
        expect_same_records(*fast, slow);
        insert_some(40);
        // Starts again from the lowest number, so segments of the first round get further points
        // on top of those they have.
        add_shapes();
        expect_same_records(*fast, slow);
    }
}

// Runs insert until it goes through, first making its first, second, ...
// allocation fail; answers whether it joined.
template <class Insert>
bool insert_through_every_failure(Insert insert)
{
    // n is the number of allocations let through before one fails. An insert with three
    // allocations throws for n = 0, 1 and 2 and returns at n = 3. The callable is run again after
    // each failure, so it must build its argument afresh or leave it unchanged.
    for (long n = 0;; ++n) {
        test::fail_allocation(n);
        try {
            const bool joined = insert();
            // Catches an insert that swallowed the failure and returned normally. Injection is
            // switched off before the check, whose message may itself allocate.
            const bool failed = test::allocation_failed();
            test::fail_allocation(-1);
            EXPECT_FALSE(failed) << "a failed allocation was not reported";
            return joined;
        } catch (const std::bad_alloc&) {
            test::fail_allocation(-1);
        }
    }
}

// Memory running out in the middle of an insert leaves the store as it was:
// after any failed attempt the store goes on as the literal one, which saw
// each chain once, and gives every record back (the sanitizers see a leak).
TEST(chain_store, an_insert_that_runs_out_of_memory_leaves_the_store_as_it_was)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        record_maker maker(seed);
        std::unique_ptr<chain_store> fast = make_indexed_chain_store();
        test::literal_chain_store slow;
        for (int i = 0; i < 80; ++i) {
            // Made outside the retried callable, so the random sequence advances once per chain
            // however many attempts the insert takes.
            const std::unique_ptr<tiger_record> r = maker.make();
            const bool joined = insert_through_every_failure([&] { return fast->insert(maker.copy(*r)); });
            EXPECT_EQ(joined, slow.insert(maker.copy(*r)));
            // Chains as read come the other way, sparing their records.
            chain_fields f;
            std::memcpy(f.name, r->name, sizeof f.name);
            std::memcpy(f.cfcc, r->cfcc, sizeof f.cfcc);
            std::memcpy(f.feature_type, r->feature_type, sizeof f.feature_type);
            // Stays clear of the maker's numbers: 80 records of at most 3 segments end at 739 at
            // the latest.
            f.tlid = 9000 + i;
            f.from = r->nodes.front();
            f.to = r->nodes.back();
            const bool chain_joined = insert_through_every_failure([&] { return fast->insert_chain(f); });
            EXPECT_EQ(chain_joined, slow.insert(make_chain_record(f)));
        }
        for (;;) {
            const long joins = slow.combine_pass();
            EXPECT_EQ(fast->combine_pass(), joins);
            if (joins == 0)
                break;
        }
        // Compared only after the joins have settled, so damage left by a failed attempt can also
        // show in later joins.
        expect_same_records(*fast, slow);
    }
}

}  // namespace
}  // namespace quill
