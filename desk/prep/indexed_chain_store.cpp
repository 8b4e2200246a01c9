#include <array>
#include <cstring>
#include <vector>

#include "desk/prep/chain_store.h"

namespace quill {

bool join_candidates(const tiger_record& a, const tiger_record& b)
{
    return a.name[0] != '\0' && std::strcmp(a.name, b.name) == 0 && std::strcmp(a.cfcc, b.cfcc) == 0 &&
           std::strcmp(a.feature_type, b.feature_type) == 0;
}

join_case join_case_of(const tiger_record& a, const tiger_record& b)
{
    if (a.nodes.empty() || b.nodes.empty())
        return join_case::none;
    const bool reversible = a.class_digit() >= 2;
    if (a.nodes.front() == b.nodes.back())
        return join_case::a;
    if (a.nodes.back() == b.nodes.front())
        return join_case::b;
    if (reversible && a.nodes.front() == b.nodes.front())
        return join_case::c;
    if (reversible && a.nodes.back() == b.nodes.back())
        return join_case::d;
    return join_case::none;
}

namespace {

constexpr uint32_t none = 0xFFFFFFFF;

// A candidate group (name, CFCC, feature type) and an end node.
struct end_key {
    uint32_t group;
    int32_t x, y;
    bool operator==(const end_key&) const = default;
};

struct end_key_hash {
    size_t operator()(const end_key& k) const
    {
        // Nodes of a county lie on a fine grid of nearby values: mix every
        // bit into the low ones the table uses.
        uint64_t h = ((uint64_t(uint32_t(k.x)) << 32) | uint32_t(k.y)) + uint64_t(k.group) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        return size_t(h);
    }
};

// Open addressing from a key to a number, for keys that are only ever added
// (a key whose list empties keeps its entry). An entry is free while its
// number is none, so an entry is just the key and its number.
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
    size_t size() const { return count_; }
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

struct group_key_hash {
    size_t operator()(const group_key& k) const
    {
        uint64_t h = 0x243F6A8885A308D3ull;
        for (uint64_t w : k.words) {
            h = (h ^ w) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 31;
        }
        return size_t(h);
    }
};

// The list is kept as slots in list order: records are only ever appended at
// the end or deleted, never moved, so a slot number orders them. Every
// (group, end node) met gets a number once; each slot holds the numbers of
// its two ends, so that joins, links and unlinks need no hashing. Each end
// of a named record sits in an intrusive list per end number, one family for
// first nodes and one for last nodes; the earliest record meeting a case is
// the smallest slot among at most four such lists.
class indexed_chain_store final : public chain_store {
public:
    void expect(size_t chains) override;
    bool insert(std::unique_ptr<tiger_record> record) override;
    long combine_pass() override;
    std::vector<tiger_record*> records() const override;
    tiger_record* find_segment(int32_t tlid, int& segment) override;

private:
    struct links {
        uint32_t group = none;
        uint32_t end_id[2] = {none, none};  // [0] first node, [1] last node
        uint32_t prev[2] = {none, none};    // [0] first-node lists, [1] last-node lists
        uint32_t next[2] = {none, none};
        bool linked = false;
        bool reversible = false;  // the class allows cases c and d; kept here so that
                                  // a combine pass reads the record only when it joins
    };

    uint32_t group_of(const tiger_record& r);
    uint32_t end_id(uint32_t group, const geo_point& p);
    uint32_t append_slot(std::unique_ptr<tiger_record> record, uint32_t group, uint32_t first, uint32_t last);
    void link(uint32_t slot);
    void unlink(uint32_t slot);
    void erase(uint32_t slot);
    // Smallest slot in the list of end number id for end, other than skip.
    uint32_t earliest(int end, uint32_t id, uint32_t skip, uint32_t best) const;
    uint32_t earliest_partner(uint32_t first, uint32_t last, bool reversible, uint32_t skip) const;

    std::vector<std::unique_ptr<tiger_record>> slots_;
    std::vector<links> links_;
    flat_map<group_key, group_key_hash> groups_;
    uint32_t group_count_ = 0;
    flat_map<end_key, end_key_hash> end_ids_;
    std::vector<std::array<uint32_t, 2>> heads_;  // per end number: first-node and last-node list heads
    // TLID -> index into tlid_places_ of its first (slot, segment).
    flat_map<int32_t, tlid_hash> segments_by_tlid_;
    std::vector<std::pair<uint32_t, int>> tlid_places_;
    bool segments_indexed_ = false;
    // Shape records of one chain come one after the other.
    int32_t last_tlid_ = 0;
    uint32_t last_place_ = none;
};

void indexed_chain_store::expect(size_t chains)
{
    slots_.reserve(chains);
    links_.reserve(chains);
    // Two ends per chain, fewer where chains meet.
    end_ids_.reserve(chains * 2);
    heads_.reserve(chains * 2);
}

uint32_t indexed_chain_store::group_of(const tiger_record& r)
{
    if (r.name[0] == '\0' || r.nodes.empty())
        return none;  // unnamed chains are never joined
    group_key key;
    char* bytes = reinterpret_cast<char*>(key.words);
    auto put = [&bytes](const char* text, size_t size) {
        std::memcpy(bytes, text, strnlen(text, size));
        bytes += size;
    };
    put(r.name, sizeof r.name);
    put(r.cfcc, sizeof r.cfcc);
    put(r.feature_type, sizeof r.feature_type);
    const uint32_t group = groups_.find_or_add(key, group_count_);
    if (group == group_count_)
        ++group_count_;
    return group;
}

uint32_t indexed_chain_store::end_id(uint32_t group, const geo_point& p)
{
    const uint32_t id = end_ids_.find_or_add(end_key{group, p.x, p.y}, uint32_t(heads_.size()));
    if (id == heads_.size())
        heads_.push_back({none, none});
    return id;
}

uint32_t indexed_chain_store::append_slot(std::unique_ptr<tiger_record> record, uint32_t group, uint32_t first,
                                          uint32_t last)
{
    const uint32_t slot = uint32_t(slots_.size());
    slots_.push_back(std::move(record));
    links& l = links_.emplace_back();
    l.group = group;
    l.reversible = slots_[slot]->class_digit() >= 2;
    l.end_id[0] = first;
    l.end_id[1] = last;
    link(slot);
    segments_indexed_ = false;
    return slot;
}

void indexed_chain_store::link(uint32_t slot)
{
    links& l = links_[slot];
    if (l.group == none || l.linked)
        return;
    l.linked = true;
    for (int end = 0; end < 2; ++end) {
        uint32_t& head = heads_[l.end_id[end]][size_t(end)];
        l.prev[end] = none;
        l.next[end] = head;
        if (head != none)
            links_[head].prev[end] = slot;
        head = slot;
    }
}

void indexed_chain_store::unlink(uint32_t slot)
{
    links& l = links_[slot];
    if (!l.linked)
        return;
    l.linked = false;
    for (int end = 0; end < 2; ++end) {
        if (l.next[end] != none)
            links_[l.next[end]].prev[end] = l.prev[end];
        if (l.prev[end] != none)
            links_[l.prev[end]].next[end] = l.next[end];
        else
            heads_[l.end_id[end]][size_t(end)] = l.next[end];
        l.prev[end] = l.next[end] = none;
    }
}

void indexed_chain_store::erase(uint32_t slot)
{
    unlink(slot);
    slots_[slot].reset();
    segments_indexed_ = false;
}

uint32_t indexed_chain_store::earliest(int end, uint32_t id, uint32_t skip, uint32_t best) const
{
    for (uint32_t s = heads_[id][size_t(end)]; s != none; s = links_[s].next[end])
        if (s != skip && s < best)
            best = s;
    return best;
}

// The earliest kept record A meeting a case with B (given by its end
// numbers): A's first node at B's last (a), A's last at B's first (b), and
// for reversible classes A's first at B's first (c) or A's last at B's last
// (d).
uint32_t indexed_chain_store::earliest_partner(uint32_t first, uint32_t last, bool reversible, uint32_t skip) const
{
    uint32_t best = none;  // the largest number: any slot is smaller
    best = earliest(0, last, skip, best);
    best = earliest(1, first, skip, best);
    if (reversible) {
        best = earliest(0, first, skip, best);
        best = earliest(1, last, skip, best);
    }
    return best;
}

bool indexed_chain_store::insert(std::unique_ptr<tiger_record> b)
{
    const uint32_t group = group_of(*b);
    if (group == none) {
        append_slot(std::move(b), group, none, none);
        return false;
    }
    const uint32_t bf = end_id(group, b->nodes.front());
    const uint32_t bl = end_id(group, b->nodes.back());
    const uint32_t found = earliest_partner(bf, bl, b->class_digit() >= 2, none);
    if (found == none) {
        append_slot(std::move(b), group, bf, bl);
        return false;
    }
    tiger_record& a = *slots_[found];
    const uint32_t al = links_[found].end_id[1];
    switch (join_case_of(a, *b)) {
    case join_case::a:  // B followed by A
        b->append(a);
        erase(found);
        append_slot(std::move(b), group, bf, al);
        break;
    case join_case::b:  // A followed by B
        unlink(found);
        a.append(*b);
        links_[found].end_id[1] = bl;
        link(found);
        break;
    case join_case::c:  // B reversed, followed by A
        b->reverse();
        b->append(a);
        erase(found);
        append_slot(std::move(b), group, bl, al);
        break;
    case join_case::d:  // A followed by B reversed
        unlink(found);
        b->reverse();
        a.append(*b);
        links_[found].end_id[1] = bf;
        link(found);
        break;
    case join_case::none:
        append_slot(std::move(b), group, bf, bl);
        return false;
    }
    segments_indexed_ = false;
    return true;
}

long indexed_chain_store::combine_pass()
{
    long joins = 0;
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i])
            continue;
        links& li = links_[i];
        if (li.group == none)
            continue;
        const uint32_t rf = li.end_id[0], rl = li.end_id[1];
        const uint32_t found = earliest_partner(rf, rl, li.reversible, i);
        if (found == none)
            continue;
        tiger_record& r = *slots_[i];
        tiger_record& q = *slots_[found];
        const uint32_t ql = links_[found].end_id[1];
        switch (join_case_of(q, r)) {
        case join_case::a:  // R followed by Q
            unlink(i);
            r.append(q);
            erase(found);
            links_[i].end_id[1] = ql;
            link(i);
            break;
        case join_case::b:  // Q followed by R
            unlink(found);
            q.append(r);
            erase(i);
            links_[found].end_id[1] = rl;
            link(found);
            break;
        case join_case::c:  // R reversed, followed by Q
            unlink(i);
            r.reverse();
            r.append(q);
            erase(found);
            links_[i].end_id[0] = rl;
            links_[i].end_id[1] = ql;
            link(i);
            break;
        case join_case::d:  // Q followed by R reversed
            unlink(found);
            unlink(i);
            r.reverse();
            q.append(r);
            erase(i);
            links_[found].end_id[1] = rf;
            link(found);
            break;
        case join_case::none:
            continue;
        }
        ++joins;
    }
    segments_indexed_ = false;
    return joins;
}

std::vector<tiger_record*> indexed_chain_store::records() const
{
    std::vector<tiger_record*> out;
    out.reserve(slots_.size());
    for (const auto& r : slots_)
        if (r)
            out.push_back(r.get());
    return out;
}

tiger_record* indexed_chain_store::find_segment(int32_t tlid, int& segment)
{
    if (!segments_indexed_) {
        segments_by_tlid_.clear();
        tlid_places_.clear();
        size_t total = 0;
        for (const auto& r : slots_)
            if (r)
                total += r->segments.size();
        segments_by_tlid_.reserve(total);
        tlid_places_.reserve(total);
        for (uint32_t s = 0; s < slots_.size(); ++s) {
            if (!slots_[s])
                continue;
            const auto& segs = slots_[s]->segments;
            for (size_t k = 0; k < segs.size(); ++k) {
                // The first in list order counts.
                if (segments_by_tlid_.find_or_add(segs[k].tlid, uint32_t(tlid_places_.size())) ==
                    tlid_places_.size())
                    tlid_places_.emplace_back(s, int(k));
            }
        }
        segments_indexed_ = true;
        last_place_ = none;
    }
    const uint32_t place = last_place_ != none && tlid == last_tlid_ ? last_place_ : segments_by_tlid_.find(tlid);
    if (place == none)
        return nullptr;
    last_tlid_ = tlid;
    last_place_ = place;
    segment = tlid_places_[place].second;
    return slots_[tlid_places_[place].first].get();
}

}  // namespace

std::unique_ptr<chain_store> make_indexed_chain_store()
{
    return std::make_unique<indexed_chain_store>();
}

}  // namespace quill
