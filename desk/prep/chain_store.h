#pragma once
// The kept chains of a county import and their joining. Two chains are
// candidates when their names (not empty), CFCCs and feature types are equal;
// their end nodes decide how they join, in this order of cases:
//   a  first of A = last of B               B followed by A
//   b  last of A = first of B               A followed by B
//   c  first of A = first of B, reversible  B reversed, followed by A
//   d  last of A = last of B, reversible    A followed by B reversed
// (reversible: of a class that reversible_class allows).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "desk/prep/chain_read_steps.h"
#include "desk/prep/tiger_input.h"
#include "desk/prep/tiger_record.h"

namespace quill {

enum class join_case { none, a, b, c, d };

// Whether A and B are candidates for joining.
bool join_candidates(const tiger_record& a, const tiger_record& b);
// The first case that applies to chains A and B with these end nodes, or
// none: (a) A starts where B ends, (b) A ends where B starts, and for
// streets that may be turned around (c) both start or (d) both end at one node.
join_case join_case_of_ends(const geo_point& a_first, const geo_point& a_last, const geo_point& b_first,
                            const geo_point& b_last, bool reversible);
// The same for two records, A's class telling whether it may be turned around.
join_case join_case_of(const tiger_record& a, const tiger_record& b);

// What a case does with B: whether B comes before A (a, c) and whether B is
// turned around (c, d).
constexpr bool new_chain_leads(join_case how)
{
    return how == join_case::a || how == join_case::c;
}
constexpr bool new_chain_reversed(join_case how)
{
    return how == join_case::c || how == join_case::d;
}

class chain_store {
public:
    virtual ~chain_store() = default;

    // About how many chains are coming, so that storage is sized once.
    virtual void expect(size_t chains) { (void)chains; }

    // Inserts a new chain: joined with the first kept record (in list order)
    // that is a candidate and meets a case. In cases a and c the result goes
    // to the end of the list, in b and d the kept record stays where it is.
    // Answers whether it was joined. Throws std::bad_alloc, leaving the
    // store as it was, when memory runs out.
    virtual bool insert(std::unique_ptr<tiger_record> record) = 0;
    // insert() for a chain as read (a store may spare making its record
    // when it joins a kept one), with the same promise.
    virtual bool insert_chain(const chain_fields& chain) { return insert(make_chain_record(chain)); }
    // One combine pass over the list; answers the number of joins.
    virtual long combine_pass() = 0;
    // The kept records in list order.
    virtual std::vector<tiger_record*> records() const = 0;
    // The first record in list order holding a segment with this TLID, with
    // the first such segment; null when none does. The first look-up after
    // inserts or joins may make the records anew: pointers from records()
    // taken before it are then stale.
    virtual tiger_record* find_segment(int32_t tlid, int& segment) = 0;
    // Hands the kept records over in list order, leaving the store empty, so
    // that they can become the streets themselves; false when this store
    // does not (the caller then copies them).
    virtual bool take_records(std::vector<std::unique_ptr<tiger_record>>& out)
    {
        (void)out;
        return false;
    }
};

// Finds the same joins in the same order as comparing every pair, through
// hashes of the chains' end nodes.
std::unique_ptr<chain_store> make_indexed_chain_store();

}  // namespace quill
