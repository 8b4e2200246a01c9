#include <algorithm>
#include <array>
#include <cstring>
#include <memory_resource>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "desk/prep/chain_read_steps.h"
#include "desk/prep/chain_store.h"

namespace quill {

namespace {

// Unnamed chains are never joined.
bool has_name(const char* name)
{
    return name[0] != '\0';
}

// A candidate group: the name, CFCC and feature type side by side, each up
// to its end and zeros after it, so that equal texts give equal keys.
using group_key = std::array<char, sizeof(tiger_record::name) + sizeof(tiger_record::cfcc) +
                                       sizeof(tiger_record::feature_type)>;

group_key key_of(const char (&name)[32], const char (&cfcc)[4], const char (&feature_type)[5])
{
    group_key key{};
    char* at = key.data();
    std::memcpy(at, name, strnlen(name, sizeof name));
    at += sizeof name;
    std::memcpy(at, cfcc, strnlen(cfcc, sizeof cfcc));
    at += sizeof cfcc;
    std::memcpy(at, feature_type, strnlen(feature_type, sizeof feature_type));
    return key;
}

struct group_key_hash {
    size_t operator()(const group_key& k) const { return std::hash<std::string_view>{}({k.data(), k.size()}); }
};

}  // namespace

bool join_candidates(const tiger_record& a, const tiger_record& b)
{
    return has_name(a.name) && key_of(a.name, a.cfcc, a.feature_type) == key_of(b.name, b.cfcc, b.feature_type);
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
                             reversible_class(a.cfcc));
}

namespace {

constexpr uint32_t none = 0xFFFFFFFF;

// Empties a map that has memory of its own, and gives that memory back.
template <class Map>
void empty(Map& map, std::pmr::monotonic_buffer_resource& memory)
{
    map = Map(&memory);
    memory.release();
}

// An end node of a candidate group.
struct end_key {
    uint32_t group;
    geo_point node;
    bool operator==(const end_key&) const = default;
};

struct end_key_hash {
    size_t operator()(const end_key& k) const
    {
        const uint64_t node = (uint64_t(uint32_t(k.node.x)) << 32) | uint32_t(k.node.y);
        return std::hash<uint64_t>{}(node) * 31 + k.group;
    }
};

// The list is kept as slots in list order: records are only ever appended at
// the end or deleted, never moved, so a slot number orders them.
//
// Each end node of a group heads a list of the record ends lying there, an
// end being coded as slot * 2 + (0 first node, 1 last node); the earliest
// record meeting a case is the smallest slot in at most two such lists.
//
// Joining moves no nodes: a kept record is a chain of pieces, each run
// forwards or backwards, and its nodes are put together once, before the
// shape points come or the records are asked for. A plain chain (one
// segment, two nodes) joining a kept record is kept as a piece of a few
// words and its record freed at once; the first chain of a kept record, or
// any other, stays a record of its own until then.
//
// An insert first makes room for all it may add (a piece, a slot, the lists
// of its end nodes, the record it keeps); past that point nothing it does
// allocates, so running out of memory leaves the store as it was.
class indexed_chain_store final : public chain_store {
public:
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
        uint32_t* list[2] = {};           // the lists it is in while linked
        bool linked = false;
        // Looked for a partner and found none; cleared whenever another
        // record is linked at one of its ends, the only way one can appear.
        bool settled = false;
        bool reversible = false;  // the class allows cases c and d
    };

    // The earliest kept record a new chain joins, and the lists of its end
    // nodes.
    struct partner {
        uint32_t slot = none;
        uint32_t* at_first = nullptr;
        uint32_t* at_last = nullptr;
    };
    // Inserts a new chain B of the group with end nodes bf and bl, joined
    // with its partner when it has one. B comes as a record or as read:
    // make_record makes it a record to keep, take_fields gives its fields to
    // the kept record it then comes before, make_piece makes it a piece.
    // The end nodes are copies: making the piece may free the record.
    template <class Record, class TakeFields, class Piece>
    bool add_new(uint32_t group, geo_point bf, geo_point bl, bool reversible, Record make_record,
                 TakeFields take_fields, Piece make_piece);
    // Room for one more slot and piece, so that adding them cannot throw.
    void make_room();
    // The lists of a new chain's end nodes, made (empty) where absent.
    join_case partner_of(uint32_t group, const geo_point& bf, const geo_point& bl, bool reversible, partner& p);
    // After the last join: puts the records together and indexes their
    // segments by TLID.
    void index_segments();
    uint32_t group_of(const group_key& key);
    // Joins the piece added (a new chain B with end nodes bf and bl) to the
    // kept record at slot found, in that case.
    void join_kept(uint32_t found, uint32_t added, join_case how, uint32_t group, bool reversible,
                   const geo_point& bf, const geo_point& bl, uint32_t* at_first, uint32_t* at_last);
    // The list of the end node, added (empty) when absent.
    uint32_t* add_end(uint32_t group, const geo_point& p);
    // The lists of the ends can be given when known (null otherwise),
    // saving their look-up.
    uint32_t append_slot(std::unique_ptr<tiger_record> record, uint32_t group, uint32_t* first_list = nullptr,
                         uint32_t* last_list = nullptr);
    void link(uint32_t slot, uint32_t* first_list = nullptr, uint32_t* last_list = nullptr);
    void unlink(uint32_t slot);
    // Takes the end (0 first, 1 last) of a slot out of its list.
    void unlink_end(uint32_t slot, uint32_t end);
    // Moves a linked record's last node to p; its first stays where it is.
    void move_last(uint32_t slot, const geo_point& p, uint32_t* list = nullptr);
    // Adds the end (0 first, 1 last) of a slot to the list.
    void push_end(uint32_t slot, uint32_t end, uint32_t* list);
    void erase(uint32_t slot);
    // The earliest record with a case against ends in these lists (null
    // where the node has none).
    uint32_t earliest_partner(const uint32_t* at_first, const uint32_t* at_last, bool reversible,
                              uint32_t skip) const;
    // The case a record at slot meets with a record of the same group.
    join_case case_of(uint32_t slot, const geo_point& first, const geo_point& last, bool reversible) const;
    // The pieces of a record, from head to tail.
    struct rope {
        uint32_t head, tail;
        uint32_t owner;  // the piece whose record the joined record is
    };
    // A piece of the record; a plain chain that is not to be kept is taken
    // into the piece and freed.
    uint32_t add_piece(std::unique_ptr<tiger_record> record, bool keep);
    uint32_t add_plain_piece(const geo_point& from, const geo_point& to, int32_t tlid);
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
        std::unique_ptr<tiger_record> record;  // null for a plain chain taken in
        geo_point from, to;                    // a plain chain's nodes
        int32_t tlid;                          // and its segment's TLID
        uint32_t next;                         // the next piece of its record, or none
        bool backward;                         // runs against the chain as read
    };
    std::vector<piece> pieces_;
    std::vector<rope> ropes_;  // per slot
    bool assembled_ = true;    // every kept record is a single forward piece
    // The nodes and segments of the record being put together.
    std::vector<geo_point> scratch_nodes_;
    std::vector<tiger_segment> scratch_segments_;

    std::vector<tiger_record*> slots_;  // the record of each slot (owned by pieces_); null once joined away
    std::vector<links> links_;
    std::unordered_map<group_key, uint32_t, group_key_hash> groups_;
    // The head of each end node's list; the lists stay where they are as
    // the map grows. End nodes are only ever added, so their entries take
    // memory of their own that is given back in one piece.
    std::pmr::monotonic_buffer_resource end_memory_;
    std::pmr::unordered_map<end_key, uint32_t, end_key_hash> ends_{&end_memory_};
    size_t live_ = 0;

    // TLID -> (record, segment) of its first segment in list order.
    struct segment_at {
        tiger_record* record = nullptr;
        uint32_t segment = 0;
    };
    // Made anew, in memory of its own, whenever the records changed.
    std::pmr::monotonic_buffer_resource tlid_memory_;
    std::pmr::unordered_map<int32_t, segment_at> segments_by_tlid_{&tlid_memory_};
    bool segments_indexed_ = false;
};

void indexed_chain_store::expect(size_t chains)
{
    slots_.reserve(chains);
    links_.reserve(chains);
    ropes_.reserve(chains);
    pieces_.reserve(chains);
    ends_.reserve(chains * 2);
}

uint32_t indexed_chain_store::group_of(const group_key& key)
{
    return groups_.try_emplace(key, uint32_t(groups_.size())).first->second;
}

uint32_t* indexed_chain_store::add_end(uint32_t group, const geo_point& p)
{
    return &ends_.try_emplace({group, p}, none).first->second;
}

uint32_t indexed_chain_store::add_piece(std::unique_ptr<tiger_record> record, bool keep)
{
    if (!keep && plain(*record))
        return add_plain_piece(record->nodes[0], record->nodes[1], record->segments[0].tlid);
    pieces_.push_back({std::move(record), {}, {}, 0, none, false});
    return uint32_t(pieces_.size() - 1);
}

uint32_t indexed_chain_store::add_plain_piece(const geo_point& from, const geo_point& to, int32_t tlid)
{
    pieces_.push_back({nullptr, from, to, tlid, none, false});
    return uint32_t(pieces_.size() - 1);
}

namespace {

// Room for one more element, growing as push_back would.
template <class Vector>
void reserve_one(Vector& v)
{
    if (v.size() == v.capacity())
        v.reserve(std::max<size_t>(16, v.capacity() * 2));
}

}  // namespace

void indexed_chain_store::make_room()
{
    reserve_one(pieces_);
    reserve_one(ropes_);
    reserve_one(slots_);
    reserve_one(links_);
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

uint32_t indexed_chain_store::append_slot(std::unique_ptr<tiger_record> record, uint32_t group,
                                          uint32_t* first_list, uint32_t* last_list)
{
    const uint32_t slot = uint32_t(slots_.size());
    tiger_record* const kept = record.get();
    const uint32_t first = add_piece(std::move(record), true);
    ropes_.push_back({first, first, first});
    slots_.push_back(kept);
    links& l = links_.emplace_back();
    l.group = group;
    if (group != none) {
        l.reversible = reversible_class(kept->cfcc);
        l.end[0] = kept->nodes.front();
        l.end[1] = kept->nodes.back();
    }
    ++live_;
    link(slot, first_list, last_list);
    segments_indexed_ = false;
    return slot;
}

void indexed_chain_store::link(uint32_t slot, uint32_t* first_list, uint32_t* last_list)
{
    links& l = links_[slot];
    if (l.group == none || l.linked)
        return;
    l.linked = true;
    l.settled = false;
    uint32_t* const known[2] = {first_list, last_list};
    for (uint32_t end = 0; end < 2; ++end)
        push_end(slot, end, known[end] ? known[end] : add_end(l.group, l.end[end]));
}

void indexed_chain_store::push_end(uint32_t slot, uint32_t end, uint32_t* list)
{
    links& l = links_[slot];
    // The records already there may now have a partner.
    for (uint32_t c = *list; c != none; c = links_[c >> 1].next[c & 1])
        links_[c >> 1].settled = false;
    l.list[end] = list;
    l.next[end] = *list;
    *list = slot * 2 + end;
}

void indexed_chain_store::unlink_end(uint32_t slot, uint32_t end)
{
    links& l = links_[slot];
    const uint32_t code = slot * 2 + end;
    uint32_t* at = l.list[end];
    while (*at != code)
        at = &links_[*at >> 1].next[*at & 1];
    *at = l.next[end];
    l.next[end] = none;
}

void indexed_chain_store::move_last(uint32_t slot, const geo_point& p, uint32_t* list)
{
    unlink_end(slot, 1);
    links& l = links_[slot];
    l.end[1] = p;
    l.settled = false;
    push_end(slot, 1, list ? list : add_end(l.group, p));
}

void indexed_chain_store::unlink(uint32_t slot)
{
    links& l = links_[slot];
    if (!l.linked)
        return;
    l.linked = false;
    unlink_end(slot, 0);
    unlink_end(slot, 1);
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
uint32_t indexed_chain_store::earliest_partner(const uint32_t* at_first, const uint32_t* at_last, bool reversible,
                                               uint32_t skip) const
{
    uint32_t best = none;  // the largest number: any slot is smaller
    // At B's last node: first nodes (a), last nodes when reversible (d).
    if (at_last)
        for (uint32_t c = *at_last; c != none; c = links_[c >> 1].next[c & 1])
            if ((c >> 1) < best && (c >> 1) != skip && ((c & 1) == 0 || reversible))
                best = c >> 1;
    // At B's first node: last nodes (b), first nodes when reversible (c).
    if (at_first)
        for (uint32_t c = *at_first; c != none; c = links_[c >> 1].next[c & 1])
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
// it joins and how, with the lists of B's end nodes. An empty list is no
// partner, so making them here changes nothing that can be seen.
join_case indexed_chain_store::partner_of(uint32_t group, const geo_point& bf, const geo_point& bl,
                                          bool reversible, partner& p)
{
    p.at_first = add_end(group, bf);
    p.at_last = add_end(group, bl);
    p.slot = earliest_partner(p.at_first, p.at_last, reversible, none);
    return p.slot == none ? join_case::none : case_of(p.slot, bf, bl, reversible);
}

bool indexed_chain_store::insert(std::unique_ptr<tiger_record> record)
{
    make_room();
    if (!has_name(record->name) || record->nodes.empty()) {
        append_slot(std::move(record), none);
        return false;
    }
    return add_new(
        group_of(key_of(record->name, record->cfcc, record->feature_type)), record->nodes.front(),
        record->nodes.back(), reversible_class(record->cfcc), [&] { return std::move(record); },
        [&](tiger_record& kept) { kept.take_fields_of(*record); }, [&] { return add_piece(std::move(record), false); });
}

// insert() for a chain as read, making no record for it when it joins a
// kept one: it is then only a piece of that record.
bool indexed_chain_store::insert_chain(const chain_fields& f)
{
    if (!has_name(f.name))
        return chain_store::insert_chain(f);
    make_room();
    return add_new(
        group_of(key_of(f.name, f.cfcc, f.feature_type)), f.from, f.to, reversible_class(f.cfcc),
        [&] { return make_chain_record(f); }, [&](tiger_record& kept) { kept.take_fields_of(f); },
        [&] { return add_plain_piece(f.from, f.to, f.tlid); });
}

// Everything that may throw comes before the first change: the group, the
// end node lists, the record to keep; make_room() was called before.
template <class Record, class TakeFields, class Piece>
bool indexed_chain_store::add_new(uint32_t group, geo_point bf, geo_point bl, bool reversible, Record make_record,
                                  TakeFields take_fields, Piece make_piece)
{
    partner p;
    const join_case how = partner_of(group, bf, bl, reversible, p);
    if (how == join_case::none) {
        std::unique_ptr<tiger_record> record = make_record();
        // It met every kept record already: only a later one can join it.
        links_[append_slot(std::move(record), group, p.at_first, p.at_last)].settled = true;
        return false;
    }
    // Where B comes first, the joined record is A's with B's fields.
    if (new_chain_leads(how))
        take_fields(*slots_[p.slot]);
    const uint32_t added = make_piece();
    pieces_[added].backward = new_chain_reversed(how);
    join_kept(p.slot, added, how, group, reversible, bf, bl, p.at_first, p.at_last);
    return true;
}

void indexed_chain_store::join_kept(uint32_t found, uint32_t added, join_case how, uint32_t group,
                                    bool reversible, const geo_point& bf, const geo_point& bl, uint32_t* at_first,
                                    uint32_t* at_last)
{
    // B's end nodes as B runs in the joined record, with their lists.
    const bool turned = new_chain_reversed(how);
    const geo_point b_start = turned ? bl : bf, b_end = turned ? bf : bl;
    uint32_t* const start_list = turned ? at_last : at_first;
    uint32_t* const end_list = turned ? at_first : at_last;
    tiger_record* a = slots_[found];
    assembled_ = false;
    if (new_chain_leads(how)) {
        // B, then A: at the end of the list.
        unlink(found);
        const rope joined{added, ropes_[found].tail, ropes_[found].owner};
        pieces_[added].next = ropes_[found].head;
        const geo_point a_last = links_[found].end[1];
        uint32_t* const a_last_list = links_[found].list[1];
        slots_[found] = nullptr;
        const uint32_t slot = uint32_t(slots_.size());
        slots_.push_back(a);
        ropes_.push_back(joined);
        links& l = links_.emplace_back();
        l.group = group;
        l.reversible = reversible;
        l.end[0] = b_start;
        l.end[1] = a_last;
        link(slot, start_list, a_last_list);
    } else {
        // A, then B: where A stands.
        rope& r = ropes_[found];
        pieces_[r.tail].next = added;
        r.tail = added;
        move_last(found, b_end, end_list);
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
        const uint32_t found = earliest_partner(li.list[0], li.list[1], li.reversible, i);
        if (found == none) {
            li.settled = true;
            continue;
        }
        // The walking record R is B of the case, the one found (Q) is A.
        const join_case how = case_of(found, li.end[0], li.end[1], li.reversible);
        const bool turned = new_chain_reversed(how);
        const geo_point r_start = li.end[turned ? 1 : 0], r_end = li.end[turned ? 0 : 1];
        uint32_t* const r_start_list = li.list[turned ? 1 : 0];
        uint32_t* const r_end_list = li.list[turned ? 0 : 1];
        rope& r = ropes_[i];
        rope& q = ropes_[found];
        if (turned)
            reverse(r);
        if (new_chain_leads(how)) {
            // R, then Q: where R stands.
            pieces_[r.tail].next = q.head;
            r.tail = q.tail;
            const geo_point q_last = links_[found].end[1];
            uint32_t* const q_last_list = links_[found].list[1];
            erase(found);
            unlink(i);
            li.end[0] = r_start;
            li.end[1] = q_last;
            link(i, r_start_list, q_last_list);
        } else {
            // Q, then R: where Q stands.
            pieces_[q.tail].next = r.head;
            q.tail = r.tail;
            erase(i);
            move_last(found, r_end, r_end_list);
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
    tiger_record* owner = pieces_[r.owner].record.get();
    if (r.head == r.tail && !pieces_[r.head].backward)
        return;
    scratch_nodes_.clear();
    scratch_segments_.clear();
    int32_t min_x = owner->min_x, min_y = owner->min_y, max_x = owner->max_x, max_y = owner->max_y;
    for (uint32_t p = r.head; p != none; p = pieces_[p].next) {
        const piece& x = pieces_[p];
        if (!x.record) {
            min_x = std::min({min_x, x.from.x, x.to.x});
            min_y = std::min({min_y, x.from.y, x.to.y});
            max_x = std::max({max_x, x.from.x, x.to.x});
            max_y = std::max({max_y, x.from.y, x.to.y});
            scratch_segments_.push_back({x.tlid, 2, x.backward});
            scratch_nodes_.push_back(x.backward ? x.to : x.from);
            scratch_nodes_.push_back(x.backward ? x.from : x.to);
            continue;
        }
        const tiger_record& chain = *x.record;
        min_x = std::min(min_x, chain.min_x);
        min_y = std::min(min_y, chain.min_y);
        max_x = std::max(max_x, chain.max_x);
        max_y = std::max(max_y, chain.max_y);
        if (!x.backward) {
            scratch_segments_.insert(scratch_segments_.end(), chain.segments.begin(), chain.segments.end());
            scratch_nodes_.insert(scratch_nodes_.end(), chain.nodes.begin(), chain.nodes.end());
        } else {
            for (size_t k = chain.segments.size(); k-- > 0;) {
                tiger_segment s = chain.segments[k];
                s.reversed = !s.reversed;
                scratch_segments_.push_back(s);
            }
            for (size_t k = chain.nodes.size(); k-- > 0;)
                scratch_nodes_.push_back(chain.nodes[k]);
        }
    }
    // The nodes first: only their copy may throw, and then nothing changed.
    owner->nodes.assign(scratch_nodes_.data(), scratch_nodes_.size());
    owner->segments.swap(scratch_segments_);
    owner->min_x = min_x;
    owner->min_y = min_y;
    owner->max_x = max_x;
    owner->max_y = max_y;
    for (uint32_t p = r.head; p != none;) {
        piece& x = pieces_[p];
        const uint32_t next = x.next;
        if (x.record.get() != owner)
            x.record.reset();
        x.next = none;
        x.backward = false;
        p = next;
    }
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
    for (uint32_t slot = 0; slot < slots_.size(); ++slot)
        if (slots_[slot])
            out.push_back(std::move(pieces_[ropes_[slot].owner].record));
    pieces_.clear();  // no record is left in them: every piece is part of a kept record
    ropes_.clear();
    assembled_ = true;
    slots_.clear();
    links_.clear();
    live_ = 0;
    empty(ends_, end_memory_);
    empty(segments_by_tlid_, tlid_memory_);
    segments_indexed_ = false;
    return true;
}

void indexed_chain_store::index_segments()
{
    // One walk puts the records together and indexes their segments while
    // they are at hand.
    empty(segments_by_tlid_, tlid_memory_);
    segments_by_tlid_.reserve(pieces_.size());
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
        if (!slots_[slot])
            continue;
        assemble(slot);
        tiger_record* r = slots_[slot];
        // The first in list order counts.
        for (uint32_t k = 0; k < r->segments.size(); ++k)
            segments_by_tlid_.try_emplace(r->segments[k].tlid, segment_at{r, k});
    }
    assembled_ = true;
    segments_indexed_ = true;
}

tiger_record* indexed_chain_store::find_segment(int32_t tlid, int& segment)
{
    if (!segments_indexed_)
        index_segments();
    const auto it = segments_by_tlid_.find(tlid);
    if (it == segments_by_tlid_.end())
        return nullptr;
    segment = int(it->second.segment);
    return it->second.record;
}

}  // namespace

std::unique_ptr<chain_store> make_indexed_chain_store()
{
    return std::make_unique<indexed_chain_store>();
}

}  // namespace quill
