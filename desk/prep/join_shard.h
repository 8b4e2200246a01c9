#pragma once
// The indexed joining of a county's chains for one share of its candidate
// groups. Chains of different groups never join, so a county's groups can be
// shared out among several shards, each joined on a thread of its own. Each
// chain carries its place in the county's insert order; a record made by an
// insert takes that place in the list, so merging the shards' records by
// place gives the list one store would have kept.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "desk/prep/tiger_input.h"
#include "desk/prep/tiger_record.h"

namespace quill {

class chain_store;

class join_shard {
public:
    join_shard();
    ~join_shard();
    join_shard(const join_shard&) = delete;
    join_shard& operator=(const join_shard&) = delete;

    // What shares a road chain out: the same for every chain of a group, 1
    // for unnamed chains (which never join), never 0 (left for chains that
    // are no roads).
    static uint32_t join_key(const char (&name)[32], const char (&cfcc)[4], const char (&feature_type)[5]);
    // Which of n shards joins a chain of that key at that place. Unnamed
    // chains are spread by place.
    static size_t shard_of(uint32_t join_key, uint32_t place, size_t n)
    {
        // The key's high bits scaled to n, sparing a division per chain.
        return join_key == 1 ? place % n : size_t((uint64_t(join_key) * n) >> 32);
    }

    void expect(size_t chains);
    // Inserts a chain as read, as chain_store::insert does, at its place in
    // the county's insert order (places rise from one insert to the next).
    // Its record is made only when it is kept as one of its own
    // (out_of_memory when that fails: the chain is then left out).
    enum outcome { kept = 1, joined = 2, out_of_memory = 3 };
    outcome insert_chain(const chain_fields& chain, uint32_t place);
    long combine_pass();

    // After the last join: puts the records together and indexes their
    // segments.
    void index_segments();
    // The TLID range and segment count over every chain inserted.
    void tlid_span(int32_t& low, int32_t& high, size_t& segments) const;
    // Each TLID of the shard's records with the place of the first record
    // holding it.
    std::vector<std::pair<int32_t, uint32_t>> first_segments() const;
    // As chain_store::find_segment within the shard, with the record's place.
    tiger_record* find_segment(int32_t tlid, int& segment, uint32_t& place);
    // Hands the kept records over with their places, in list order, leaving
    // the shard empty.
    std::vector<std::pair<uint32_t, std::unique_ptr<tiger_record>>> take_records();

private:
    std::unique_ptr<chain_store> store_;
};

}  // namespace quill
