#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "common/byte_order.h"
#include "desk/prep/chain_read_steps.h"
#include "desk/prep/chain_store.h"

namespace quill {

bool join_candidates(const tiger_record& a, const tiger_record& b)
{
    return a.name[0] != '\0' && std::strcmp(a.name, b.name) == 0 && std::strcmp(a.cfcc, b.cfcc) == 0 &&
           std::strcmp(a.feature_type, b.feature_type) == 0;
}

join_case join_case_of_ends(const geo_point& a_first, const geo_point& a_last, const geo_point& b_first,
                            const geo_point& b_last, bool reversible)
{
    if (a_first == b_last)
        return join_case::a;
    if (a_last == b_first)
        return join_case::b;
    if (reversible && a_first == b_first)
        return join_case::c;
    if (reversible && a_last == b_last)
        return join_case::d;
    return join_case::none;
}

join_case join_case_of(const tiger_record& a, const tiger_record& b)
{
    if (a.nodes.empty() || b.nodes.empty())
        return join_case::none;
    return join_case_of_ends(a.nodes.front(), a.nodes.back(), b.nodes.front(), b.nodes.back(),
                             a.class_digit() >= 2);
}

namespace {

constexpr uint32_t none = 0xFFFFFFFF;

uint64_t mix(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

// Open addressing from a key to a number, for keys that are only ever added.
// An entry is free while its number is none.
template <class Key, class Hash>
class flat_map {
public:
    // The number of key; when absent, key is added with value.
    uint32_t find_or_add(const Key& key, uint32_t value)
    {
        if ((count_ + 1) * 2 > entries_.size())
            grow(entries_.empty() ? 1024 : entries_.size() * 2);
        size_t i = Hash{}(key) & mask_;
        while (entries_[i].value != none) {
            if (entries_[i].key == key)
                return entries_[i].value;
            i = (i + 1) & mask_;
        }
        entries_[i] = {key, value};
        ++count_;
        return value;
    }
    uint32_t find(const Key& key) const
    {
        if (entries_.empty())
            return none;
        for (size_t i = Hash{}(key) & mask_; entries_[i].value != none; i = (i + 1) & mask_)
            if (entries_[i].key == key)
                return entries_[i].value;
        return none;
    }
    // Room for n keys without growing.
    void reserve(size_t n)
    {
        size_t size = 1024;
        while (size < n * 2 + 2)
            size *= 2;
        if (size > entries_.size())
            grow(size);
    }
    void clear()
    {
        entries_.clear();
        count_ = 0;
        mask_ = 0;
    }

private:
    struct entry {
        Key key{};
        uint32_t value = none;
    };
    void grow(size_t size)
    {
        std::vector<entry> old = std::move(entries_);
        entries_.assign(size, entry{});
        mask_ = size - 1;
        count_ = 0;
        for (const entry& e : old)
            if (e.value != none)
                find_or_add(e.key, e.value);
    }

    std::vector<entry> entries_;
    size_t count_ = 0;
    size_t mask_ = 0;
};

struct tlid_hash {
    size_t operator()(int32_t t) const { return size_t((uint64_t(uint32_t(t)) * 0x9E3779B97F4A7C15ull) >> 20); }
};

// A candidate group in a canonical form: the three C strings, each padded
// with zeros, so that equal strings give equal bytes.
struct group_key {
    uint64_t words[6] = {};
    bool operator==(const group_key&) const = default;
};
static_assert(sizeof(tiger_record::name) + sizeof(tiger_record::cfcc) + sizeof(tiger_record::feature_type) <=
              sizeof(group_key));

// The first N bytes (N <= 8) of a text field as a little-endian word,
// cleared from its first zero byte on; sets ended when it had one.
template <size_t N>
inline uint64_t text_word(const char* text, bool& ended)
{
    const uint64_t w = get_le_word<N>(reinterpret_cast<const unsigned char*>(text));
    // Bytes beyond the N count as not zero while looking for the end.
    const uint64_t probe = N < 8 ? w | (~uint64_t(0) << (8 * (N % 8))) : w;
    // The lowest flag marks the first zero byte.
    const uint64_t zeros = (probe - 0x0101010101010101ull) & ~probe & 0x8080808080808080ull;
    if (zeros == 0)
        return w;
    ended = true;
    const unsigned first = unsigned(std::countr_zero(zeros)) / 8;
    return first == 0 ? 0 : w & (~uint64_t(0) >> (64 - 8 * first));
}

// The canonical form of a group: each field up to its end or its size, the
// rest zero.
group_key key_of(const char (&name)[32], const char (&cfcc)[4], const char (&feature_type)[5])
{
    group_key key;
    bool ended = false;
    for (size_t k = 0; k < 4 && !ended; ++k)
        key.words[k] = text_word<8>(name + 8 * k, ended);
    bool cfcc_ended = false, type_ended = false;
    key.words[4] = text_word<4>(cfcc, cfcc_ended) | text_word<4>(feature_type, type_ended) << 32;
    if (!type_ended)
        key.words[5] = text_word<1>(feature_type + 4, type_ended);
    return key;
}

group_key key_of(const tiger_record& r)
{
    return key_of(r.name, r.cfcc, r.feature_type);
}

uint64_t hash_of(const group_key& k)
{
    uint64_t h = 0x243F6A8885A308D3ull;
    for (uint64_t w : k.words)
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    return mix(h);
}

struct group_key_hash {
    size_t operator()(const group_key& k) const { return size_t(hash_of(k)); }
};

// The list is kept as slots in list order: records are only ever appended at
// the end or deleted, never moved, so a slot number orders them.
//
// Chains of one group come close together in a county file (a street's
// chains are numbered along it), so each group keeps its own small table of
// the end nodes of its records: finding a partner then stays within memory
// the last few chains touched, where one table for the county would miss
// the cache on every look-up. Each end node of a group heads a list of the
// record ends lying there, an end being coded as slot * 2 + (0 first node, 1
// last node); the earliest record meeting a case is the smallest slot in at
// most two such lists.
//
// Joining moves no nodes: a kept record is a chain of pieces, each run
// forwards or backwards, and its nodes are put together once, before the
// shape points come or the records are asked for. A plain chain (one
// segment, two nodes) joining a kept record is kept as a piece of a few
// words and its record freed at once; the first chain of a kept record, or
// any other, stays a record of its own until then.
class indexed_chain_store final : public chain_store {
public:
    ~indexed_chain_store() override;
    void expect(size_t chains) override;
    bool insert(std::unique_ptr<tiger_record> record) override;
    bool insert_chain(const chain_fields& f) override;
    long combine_pass() override;
    std::vector<tiger_record*> records() const override;
    tiger_record* find_segment(int32_t tlid, int& segment) override;
    bool take_records(std::vector<std::unique_ptr<tiger_record>>& out) override;

private:
    struct links {
        uint32_t group = none;
        uint32_t next[2] = {none, none};  // next end in the list of each end node
        geo_point end[2];                 // the record's first and last node
        uint32_t entry[2] = {none, none}; // their entries in ends_ while linked
        bool linked = false;
        // Looked for a partner and found none; cleared whenever another
        // record is linked at one of its ends, the only way one can appear.
        bool settled = false;
        bool reversible = false;  // the class allows cases c and d
    };
    // An end node of a group; a free entry has the head free_entry.
    struct end_entry {
        int32_t x, y;
        uint32_t head;
    };
    static constexpr uint32_t free_entry = 0xFFFFFFFE;
    struct group_info {
        group_key key;
        uint32_t table = 0;  // first entry of the group's table in ends_
        uint32_t mask = 0;   // its size - 1 (the size a power of two)
        uint32_t count = 0;  // end nodes in it
    };
    struct group_slot {
        uint64_t hash;
        uint32_t group;
    };

    // The earliest kept record a new chain joins, and its end nodes' entries.
    struct partner {
        uint32_t slot = none, at_first = none, at_last = none;
    };
    join_case partner_of(uint32_t group, const geo_point& bf, const geo_point& bl, bool reversible,
                         partner& p) const;
    void count_segment(int32_t tlid);
    // After the last join: puts the records together and indexes their
    // segments by TLID.
    void index_segments();
    uint32_t group_of(const tiger_record& r);
    uint32_t group_of(const group_key& key);
    // Joins the piece added (a new chain B with end nodes bf and bl) to the
    // kept record at slot found, in that case.
    void join_kept(uint32_t found, uint32_t added, join_case how, uint32_t group, bool reversible,
                     const geo_point& bf, const geo_point& bl, uint32_t at_first, uint32_t at_last);
    // Room for two more end nodes in the group's table; answers whether the
    // table moved (entries found before are then elsewhere).
    bool make_room(group_info& g);
    // The entry of the end node in the group's table, or none.
    uint32_t find_end(const group_info& g, const geo_point& p) const;
    // The same, adding the end node when absent (after make_room).
    uint32_t add_end(group_info& g, const geo_point& p);
    // Entries of ends_ already known for the ends can be given (none
    // otherwise), saving their look-up.
    uint32_t append_slot(tiger_record* record, uint32_t group, uint32_t first_entry = none,
                         uint32_t last_entry = none);
    void link(uint32_t slot, uint32_t first_entry = none, uint32_t last_entry = none);
    void unlink(uint32_t slot);
    // Moves a linked record's last node to p; its first stays where it is.
    void move_last(uint32_t slot, const geo_point& p, uint32_t entry = none);
    // Adds the end (0 first, 1 last) of a slot at the entry.
    void push_end(uint32_t slot, uint32_t end, uint32_t entry);
    void erase(uint32_t slot);
    // The earliest record with a case against ends at these entries of ends_
    // (none where the node has none).
    uint32_t earliest_partner(uint32_t at_first, uint32_t at_last, bool reversible, uint32_t skip) const;
    // The case a record at slot meets with a record of the same group.
    join_case case_of(uint32_t slot, const geo_point& first, const geo_point& last, bool reversible) const;
    // The pieces of a record, from head to tail.
    struct rope {
        uint32_t head, tail;
        uint32_t owner;  // the piece whose record the joined record is
    };
    // A piece of the record; a plain chain that is not to be kept is taken
    // into the piece and freed.
    uint32_t add_piece(tiger_record* record, bool keep);
    void reverse(rope& r);
    // Puts the record's pieces together in the owner's record.
    void assemble(uint32_t slot);
    void assemble_all();
    static bool plain(const tiger_record& r)
    {
        if (r.segments.size() != 1 || r.segments[0].node_count != 2 || r.nodes.size() != 2 || r.segments[0].reversed)
            return false;
        const geo_point a = r.nodes[0], b = r.nodes[1];
        return r.min_x == std::min(a.x, b.x) && r.max_x == std::max(a.x, b.x) && r.min_y == std::min(a.y, b.y) &&
               r.max_y == std::max(a.y, b.y);
    }

    struct piece {
        tiger_record* record;  // owned; null for a plain chain taken in
        geo_point from, to;    // a plain chain's nodes
        int32_t tlid;          // and its segment's TLID
        uint32_t next;         // the next piece of its record, or none
        bool backward;         // runs against the chain as read
    };
    std::vector<piece> pieces_;
    std::vector<rope> ropes_;  // per slot
    bool assembled_ = true;    // every kept record is a single forward piece
    // The nodes of the record being put together.
    std::unique_ptr<geo_point[]> scratch_nodes_;
    size_t scratch_room_ = 0;
    std::vector<tiger_segment> scratch_segments_;

    std::vector<tiger_record*> slots_;  // the record of each slot (owned by pieces_); null once joined away
    std::vector<links> links_;
    std::vector<group_info> groups_;
    std::vector<group_slot> group_index_;
    size_t group_mask_ = 0;
    uint32_t last_group_ = none;  // the group found last
    std::vector<end_entry> ends_;
    size_t live_ = 0;

    // TLID -> (record, segment) of its first segment in list order: a table
    // over the TLID range when the county numbers its chains densely, as
    // TIGER does, else a hash.
    struct segment_at {
        tiger_record* record = nullptr;
        uint32_t segment = 0;
    };
    std::vector<segment_at> tlid_segments_;
    int32_t tlid_base_ = 0;
    bool dense_ = false;
    flat_map<int32_t, tlid_hash> segments_by_tlid_;
    bool segments_indexed_ = false;
    // Over every chain inserted: the TLID range and the segments.
    int32_t low_tlid_ = INT32_MAX, high_tlid_ = INT32_MIN;
    size_t segment_total_ = 0;
    int32_t last_tlid_ = 0;
    uint32_t last_found_ = none;  // the entry of tlid_segments_ for last_tlid_
};

indexed_chain_store::~indexed_chain_store()
{
    for (const piece& p : pieces_)
        delete p.record;
}

void indexed_chain_store::expect(size_t chains)
{
    slots_.reserve(chains);
    links_.reserve(chains);
    ropes_.reserve(chains);
    pieces_.reserve(chains);
    // Two ends per chain, fewer where chains meet; tables at most half full,
    // and the ones a group outgrew stay behind.
    ends_.reserve(chains * 8);
}

uint32_t indexed_chain_store::group_of(const tiger_record& r)
{
    if (r.name[0] == '\0' || r.nodes.empty())
        return none;  // unnamed chains are never joined
    return group_of(key_of(r));
}

uint32_t indexed_chain_store::group_of(const group_key& key)
{
    // A street's chains mostly come one after the other.
    if (last_group_ != none && groups_[last_group_].key == key)
        return last_group_;
    const uint64_t hash = hash_of(key);
    if ((groups_.size() + 1) * 2 > group_index_.size()) {
        const size_t size = std::max<size_t>(1024, group_index_.size() * 2);
        group_index_.assign(size, group_slot{0, none});
        group_mask_ = size - 1;
        for (uint32_t g = 0; g < groups_.size(); ++g) {
            const uint64_t h = hash_of(groups_[g].key);
            size_t i = size_t(h) & group_mask_;
            while (group_index_[i].group != none)
                i = (i + 1) & group_mask_;
            group_index_[i] = {h, g};
        }
    }
    size_t i = size_t(hash) & group_mask_;
    for (; group_index_[i].group != none; i = (i + 1) & group_mask_) {
        const group_slot& s = group_index_[i];
        if (s.hash == hash && groups_[s.group].key == key)
            return last_group_ = s.group;
    }
    const uint32_t group = uint32_t(groups_.size());
    group_index_[i] = {hash, group};
    groups_.push_back({key});
    return last_group_ = group;
}

size_t point_hash(const geo_point& p)
{
    return size_t(mix((uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y)));
}

bool indexed_chain_store::make_room(group_info& g)
{
    const size_t size = size_t(g.mask) + 1;
    if (g.mask != 0 && (g.count + 2) * 2 <= size)
        return false;
    // A new table at the end of ends_; the old one is left unused.
    const size_t grown = g.mask == 0 ? 32 : size * 2;
    const size_t old_table = g.table;
    g.table = uint32_t(ends_.size());
    ends_.resize(ends_.size() + grown, end_entry{0, 0, free_entry});
    const uint32_t old_mask = g.mask;
    g.mask = uint32_t(grown - 1);
    if (old_mask == 0)
        return true;
    for (size_t k = 0; k <= old_mask; ++k) {
        const end_entry e = ends_[old_table + k];
        if (e.head == free_entry)
            continue;
        size_t i = point_hash({e.x, e.y}) & g.mask;
        while (ends_[g.table + i].head != free_entry)
            i = (i + 1) & g.mask;
        ends_[g.table + i] = e;
        for (uint32_t c = e.head; c != none; c = links_[c >> 1].next[c & 1])
            links_[c >> 1].entry[c & 1] = g.table + uint32_t(i);
    }
    return true;
}

uint32_t indexed_chain_store::find_end(const group_info& g, const geo_point& p) const
{
    if (g.mask == 0)
        return none;
    const end_entry* table = ends_.data() + g.table;
    for (size_t i = point_hash(p) & g.mask; table[i].head != free_entry; i = (i + 1) & g.mask)
        if (table[i].x == p.x && table[i].y == p.y)
            return g.table + uint32_t(i);
    return none;
}

uint32_t indexed_chain_store::add_end(group_info& g, const geo_point& p)
{
    end_entry* table = ends_.data() + g.table;
    size_t i = point_hash(p) & g.mask;
    for (; table[i].head != free_entry; i = (i + 1) & g.mask)
        if (table[i].x == p.x && table[i].y == p.y)
            return g.table + uint32_t(i);
    table[i] = {p.x, p.y, none};
    ++g.count;
    return g.table + uint32_t(i);
}

uint32_t indexed_chain_store::add_piece(tiger_record* record, bool keep)
{
    const uint32_t index = uint32_t(pieces_.size());
    if (!keep && plain(*record)) {
        pieces_.push_back({nullptr, record->nodes[0], record->nodes[1], record->segments[0].tlid, none, false});
        delete record;
    } else {
        pieces_.push_back({record, {}, {}, 0, none, false});
    }
    return index;
}

void indexed_chain_store::reverse(rope& r)
{
    uint32_t prev = none;
    for (uint32_t p = r.head; p != none;) {
        piece& x = pieces_[p];
        const uint32_t next = x.next;
        x.next = prev;
        x.backward = !x.backward;
        prev = p;
        p = next;
    }
    std::swap(r.head, r.tail);
    assembled_ = false;
}

uint32_t indexed_chain_store::append_slot(tiger_record* record, uint32_t group, uint32_t first_entry,
                                          uint32_t last_entry)
{
    const uint32_t slot = uint32_t(slots_.size());
    const uint32_t first = add_piece(record, true);
    ropes_.push_back({first, first, first});
    slots_.push_back(record);
    links& l = links_.emplace_back();
    l.group = group;
    if (group != none) {
        l.reversible = record->class_digit() >= 2;
        l.end[0] = record->nodes.front();
        l.end[1] = record->nodes.back();
    }
    ++live_;
    link(slot, first_entry, last_entry);
    segments_indexed_ = false;
    return slot;
}

void indexed_chain_store::link(uint32_t slot, uint32_t first_entry, uint32_t last_entry)
{
    links& l = links_[slot];
    if (l.group == none || l.linked)
        return;
    l.linked = true;
    group_info& g = groups_[l.group];
    const bool moved = make_room(g);
    l.settled = false;
    const uint32_t known[2] = {first_entry, last_entry};
    for (uint32_t end = 0; end < 2; ++end)
        push_end(slot, end, !moved && known[end] != none ? known[end] : add_end(g, l.end[end]));
}

void indexed_chain_store::push_end(uint32_t slot, uint32_t end, uint32_t entry)
{
    links& l = links_[slot];
    uint32_t& head = ends_[entry].head;
    // The records already there may now have a partner.
    for (uint32_t c = head; c != none; c = links_[c >> 1].next[c & 1])
        links_[c >> 1].settled = false;
    l.entry[end] = entry;
    l.next[end] = head;
    head = slot * 2 + end;
}

void indexed_chain_store::move_last(uint32_t slot, const geo_point& p, uint32_t entry)
{
    links& l = links_[slot];
    const uint32_t code = slot * 2 + 1;
    uint32_t* at = &ends_[l.entry[1]].head;
    while (*at != code)
        at = &links_[*at >> 1].next[*at & 1];
    *at = l.next[1];
    l.next[1] = none;
    l.end[1] = p;
    l.settled = false;
    // Growing the table moves the first node's entry along with its list.
    group_info& g = groups_[l.group];
    const bool moved = make_room(g);
    push_end(slot, 1, !moved && entry != none ? entry : add_end(g, p));
}

void indexed_chain_store::unlink(uint32_t slot)
{
    links& l = links_[slot];
    if (!l.linked)
        return;
    l.linked = false;
    for (uint32_t end = 0; end < 2; ++end) {
        const uint32_t code = slot * 2 + end;
        uint32_t* at = &ends_[l.entry[end]].head;
        while (*at != code)
            at = &links_[*at >> 1].next[*at & 1];
        *at = l.next[end];
        l.next[end] = none;
    }
}

void indexed_chain_store::erase(uint32_t slot)
{
    unlink(slot);
    slots_[slot] = nullptr;
    --live_;
    segments_indexed_ = false;
}

// The earliest kept record A of the group meeting a case with B (given by its
// end nodes): A's first node at B's last (a) or A's last at B's first (b),
// and for reversible classes A's first at B's first (c) or A's last at B's
// last (d).
uint32_t indexed_chain_store::earliest_partner(uint32_t at_first, uint32_t at_last, bool reversible,
                                               uint32_t skip) const
{
    uint32_t best = none;  // the largest number: any slot is smaller
    // At B's last node: first nodes (a), last nodes when reversible (d).
    if (at_last != none)
        for (uint32_t c = ends_[at_last].head; c != none; c = links_[c >> 1].next[c & 1])
            if ((c >> 1) < best && (c >> 1) != skip && ((c & 1) == 0 || reversible))
                best = c >> 1;
    // At B's first node: last nodes (b), first nodes when reversible (c).
    if (at_first != none)
        for (uint32_t c = ends_[at_first].head; c != none; c = links_[c >> 1].next[c & 1])
            if ((c >> 1) < best && (c >> 1) != skip && ((c & 1) == 1 || reversible))
                best = c >> 1;
    return best;
}

join_case indexed_chain_store::case_of(uint32_t slot, const geo_point& first, const geo_point& last,
                                       bool reversible) const
{
    const links& a = links_[slot];
    return join_case_of_ends(a.end[0], a.end[1], first, last, reversible);
}

// A new chain B (by its end nodes, in a group): the earliest kept record
// it joins and how, with B's end nodes' entries in the group's table.
join_case indexed_chain_store::partner_of(uint32_t group, const geo_point& bf, const geo_point& bl,
                                          bool reversible, partner& p) const
{
    const group_info& g = groups_[group];
    p.at_first = find_end(g, bf);
    p.at_last = find_end(g, bl);
    p.slot = earliest_partner(p.at_first, p.at_last, reversible, none);
    return p.slot == none ? join_case::none : case_of(p.slot, bf, bl, reversible);
}

void indexed_chain_store::count_segment(int32_t tlid)
{
    low_tlid_ = std::min(low_tlid_, tlid);
    high_tlid_ = std::max(high_tlid_, tlid);
    ++segment_total_;
}

bool indexed_chain_store::insert(std::unique_ptr<tiger_record> record)
{
    tiger_record* b = record.release();
    for (const tiger_segment& s : b->segments)
        count_segment(s.tlid);
    const uint32_t group = group_of(*b);
    if (group == none) {
        append_slot(b, group);
        return false;
    }
    const geo_point bf = b->nodes.front(), bl = b->nodes.back();
    const bool reversible = b->class_digit() >= 2;
    partner p;
    const join_case how = partner_of(group, bf, bl, reversible, p);
    if (how == join_case::none) {
        // It met every kept record already: only a later one can join it.
        links_[append_slot(b, group, p.at_first, p.at_last)].settled = true;
        return false;
    }
    if (how == join_case::a || how == join_case::c) {
        // B (reversed in c) followed by A, at the end of the list: A's
        // record with B's fields.
        slots_[p.slot]->take_fields_of(*b);
    }
    const uint32_t added = add_piece(b, false);
    if (how == join_case::c || how == join_case::d)
        pieces_[added].backward = true;
    join_kept(p.slot, added, how, group, reversible, bf, bl, p.at_first, p.at_last);
    return true;
}

// insert() for a chain as read, making no record for it when it joins a
// kept one: it is then only a piece of that record.
bool indexed_chain_store::insert_chain(const chain_fields& f)
{
    if (f.name[0] == '\0')
        return chain_store::insert_chain(f);  // never joined
    const uint32_t group = group_of(key_of(f.name, f.cfcc, f.feature_type));
    const bool reversible = f.cfcc[1] >= '2' && f.cfcc[1] <= '9';  // class_digit() >= 2
    partner p;
    const join_case how = partner_of(group, f.from, f.to, reversible, p);
    if (how == join_case::none) {
        // As in insert(): it met every kept record of its group already.
        std::unique_ptr<tiger_record> record = make_chain_record(f);
        count_segment(f.tlid);
        links_[append_slot(record.release(), group, p.at_first, p.at_last)].settled = true;
        return false;
    }
    count_segment(f.tlid);
    if (how == join_case::a || how == join_case::c)
        slots_[p.slot]->take_fields_of(f);
    const uint32_t added = uint32_t(pieces_.size());
    pieces_.push_back({nullptr, f.from, f.to, f.tlid, none, how == join_case::c || how == join_case::d});
    join_kept(p.slot, added, how, group, reversible, f.from, f.to, p.at_first, p.at_last);
    return true;
}

void indexed_chain_store::join_kept(uint32_t found, uint32_t added, join_case how, uint32_t group,
                                      bool reversible, const geo_point& bf, const geo_point& bl, uint32_t at_first,
                                      uint32_t at_last)
{
    tiger_record* a = slots_[found];
    assembled_ = false;
    if (how == join_case::a || how == join_case::c) {
        unlink(found);
        const rope joined{added, ropes_[found].tail, ropes_[found].owner};
        pieces_[added].next = ropes_[found].head;
        const geo_point last = links_[found].end[1];
        const uint32_t last_entry = links_[found].entry[1];
        slots_[found] = nullptr;
        const uint32_t slot = uint32_t(slots_.size());
        slots_.push_back(a);
        ropes_.push_back(joined);
        links& l = links_.emplace_back();
        l.group = group;
        l.reversible = reversible;
        l.end[0] = how == join_case::a ? bf : bl;
        l.end[1] = last;
        link(slot, how == join_case::a ? at_first : at_last, last_entry);
    } else {
        // A followed by B (reversed in d).
        rope& r = ropes_[found];
        pieces_[r.tail].next = added;
        r.tail = added;
        move_last(found, how == join_case::b ? bl : bf, how == join_case::b ? at_last : at_first);
    }
    segments_indexed_ = false;
}

long indexed_chain_store::combine_pass()
{
    long joins = 0;
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i])
            continue;
        links& li = links_[i];
        if (li.group == none || li.settled)
            continue;
        const geo_point rf = li.end[0], rl = li.end[1];
        const uint32_t found = earliest_partner(li.entry[0], li.entry[1], li.reversible, i);
        if (found == none) {
            li.settled = true;
            continue;
        }
        links& lq = links_[found];
        rope& r = ropes_[i];
        rope& q = ropes_[found];
        const join_case how = case_of(found, rf, rl, li.reversible);
        if (how == join_case::c || how == join_case::d)
            reverse(r);
        if (how == join_case::a || how == join_case::c) {
            // R (reversed in c) followed by Q, where R stands.
            pieces_[r.tail].next = q.head;
            r.tail = q.tail;
            const geo_point last = lq.end[1];
            const uint32_t last_entry = lq.entry[1], r_last_entry = li.entry[1];
            erase(found);
            if (how == join_case::a) {
                move_last(i, last, last_entry);
            } else {
                unlink(i);
                li.end[0] = rl;
                li.end[1] = last;
                link(i, r_last_entry, last_entry);
            }
        } else {
            // Q followed by R (reversed in d), where Q stands.
            pieces_[q.tail].next = r.head;
            q.tail = r.tail;
            const uint32_t entry = how == join_case::b ? li.entry[1] : li.entry[0];
            erase(i);
            move_last(found, how == join_case::b ? rl : rf, entry);
        }
        assembled_ = false;
        ++joins;
    }
    segments_indexed_ = false;
    return joins;
}

void indexed_chain_store::assemble(uint32_t slot)
{
    rope& r = ropes_[slot];
    tiger_record* owner = pieces_[r.owner].record;
    if (r.head == r.tail && !pieces_[r.head].backward)
        return;
    scratch_segments_.clear();
    size_t used = 0;
    auto room_for = [this, &used](size_t n) {
        if (used + n <= scratch_room_)
            return;
        const size_t room = std::max(used + n, scratch_room_ * 2 + 64);
        std::unique_ptr<geo_point[]> grown(new geo_point[room]);
        if (used > 0)
            std::memcpy(grown.get(), scratch_nodes_.get(), used * sizeof(geo_point));
        scratch_nodes_ = std::move(grown);
        scratch_room_ = room;
    };
    int32_t min_x = owner->min_x, min_y = owner->min_y, max_x = owner->max_x, max_y = owner->max_y;
    for (uint32_t p = r.head; p != none; p = pieces_[p].next) {
        const piece& x = pieces_[p];
        if (!x.record) {
            min_x = std::min({min_x, x.from.x, x.to.x});
            min_y = std::min({min_y, x.from.y, x.to.y});
            max_x = std::max({max_x, x.from.x, x.to.x});
            max_y = std::max({max_y, x.from.y, x.to.y});
            scratch_segments_.push_back({x.tlid, 2, x.backward});
            room_for(2);
            scratch_nodes_[used++] = x.backward ? x.to : x.from;
            scratch_nodes_[used++] = x.backward ? x.from : x.to;
            continue;
        }
        const tiger_record& chain = *x.record;
        min_x = std::min(min_x, chain.min_x);
        min_y = std::min(min_y, chain.min_y);
        max_x = std::max(max_x, chain.max_x);
        max_y = std::max(max_y, chain.max_y);
        const geo_point* nodes = chain.nodes.data();
        const size_t n = chain.nodes.size();
        room_for(n);
        if (!x.backward) {
            scratch_segments_.insert(scratch_segments_.end(), chain.segments.begin(), chain.segments.end());
            if (n > 0)
                std::memcpy(scratch_nodes_.get() + used, nodes, n * sizeof(geo_point));
            used += n;
        } else {
            for (size_t k = chain.segments.size(); k-- > 0;) {
                tiger_segment s = chain.segments[k];
                s.reversed = !s.reversed;
                scratch_segments_.push_back(s);
            }
            for (size_t k = n; k-- > 0;)
                scratch_nodes_[used++] = nodes[k];
        }
    }
    owner->nodes.assign(scratch_nodes_.get(), used);
    owner->segments = scratch_segments_;
    owner->min_x = min_x;
    owner->min_y = min_y;
    owner->max_x = max_x;
    owner->max_y = max_y;
    for (uint32_t p = r.head; p != none;) {
        piece& x = pieces_[p];
        const uint32_t next = x.next;
        if (x.record != owner) {
            delete x.record;
            x.record = nullptr;
        }
        x.next = none;
        x.backward = false;
        p = next;
    }
    pieces_[r.owner].record = owner;
    r = {r.owner, r.owner, r.owner};
}

void indexed_chain_store::assemble_all()
{
    if (assembled_)
        return;
    for (uint32_t slot = 0; slot < slots_.size(); ++slot)
        if (slots_[slot])
            assemble(slot);
    assembled_ = true;
    segments_indexed_ = false;
}

std::vector<tiger_record*> indexed_chain_store::records() const
{
    // Putting the pieces together changes no record as seen from outside.
    const_cast<indexed_chain_store*>(this)->assemble_all();
    std::vector<tiger_record*> out;
    out.reserve(live_);
    for (tiger_record* r : slots_)
        if (r)
            out.push_back(r);
    return out;
}

bool indexed_chain_store::take_records(std::vector<std::unique_ptr<tiger_record>>& out)
{
    assemble_all();
    out.clear();
    out.reserve(live_);
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
        if (slots_[slot]) {
            out.emplace_back(slots_[slot]);
            pieces_[ropes_[slot].owner].record = nullptr;
        }
    }
    for (const piece& p : pieces_)
        delete p.record;  // none are left: every piece is part of a kept record
    pieces_.clear();
    ropes_.clear();
    assembled_ = true;
    low_tlid_ = INT32_MAX;
    high_tlid_ = INT32_MIN;
    segment_total_ = 0;
    slots_.clear();
    links_.clear();
    live_ = 0;
    for (group_info& g : groups_)
        g = group_info{g.key};
    ends_.clear();
    segments_indexed_ = false;
    return true;
}

void indexed_chain_store::index_segments()
{
    // One walk puts the records together and indexes their segments while
    // they are at hand.
    segments_by_tlid_.clear();
    tlid_segments_.clear();
    const size_t total = segment_total_;
    const uint64_t range = total == 0 ? 0 : uint64_t(int64_t(high_tlid_) - low_tlid_) + 1;
    dense_ = range <= uint64_t(total) * 4 + 1024;
    if (dense_) {
        tlid_base_ = low_tlid_;
        tlid_segments_.assign(size_t(range), segment_at{});
    } else {
        segments_by_tlid_.reserve(total);
        tlid_segments_.reserve(total);
    }
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
        if (!slots_[slot])
            continue;
        assemble(slot);
        tiger_record* r = slots_[slot];
        for (uint32_t k = 0; k < r->segments.size(); ++k) {
            // The first in list order counts.
            const int32_t tlid = r->segments[k].tlid;
            if (dense_) {
                segment_at& at = tlid_segments_[size_t(int64_t(tlid) - low_tlid_)];
                if (!at.record)
                    at = {r, k};
            } else if (segments_by_tlid_.find_or_add(tlid, uint32_t(tlid_segments_.size())) ==
                       tlid_segments_.size()) {
                tlid_segments_.push_back({r, k});
            }
        }
    }
    assembled_ = true;
    segments_indexed_ = true;
    last_found_ = none;
}

tiger_record* indexed_chain_store::find_segment(int32_t tlid, int& segment)
{
    if (!segments_indexed_)
        index_segments();
    uint32_t found = none;
    if (last_found_ != none && tlid == last_tlid_) {
        found = last_found_;
    } else if (dense_) {
        const int64_t k = int64_t(tlid) - tlid_base_;
        if (k >= 0 && uint64_t(k) < tlid_segments_.size() && tlid_segments_[size_t(k)].record)
            found = uint32_t(k);
    } else {
        found = segments_by_tlid_.find(tlid);
    }
    if (found == none)
        return nullptr;
    last_tlid_ = tlid;
    last_found_ = found;
    segment = int(tlid_segments_[found].segment);
    return tlid_segments_[found].record;
}

}  // namespace

std::unique_ptr<chain_store> make_indexed_chain_store()
{
    return std::make_unique<indexed_chain_store>();
}

}  // namespace quill
