/*
 * Fills the table's flat arrays and merges one table into another. Texts, streets and places are
 * interned through hash maps: a street or place is keyed by the indexes of its texts, so the texts
 * get theirs first. A chain is added last, when the indexes it holds exist, and its alternates,
 * points and ranges go to the end of their shared arrays. Appending another table runs each chain
 * through an entry_copy, which turns the other table's indexes into this one's, and then through
 * the same add_chain.
 */
#include "desk/address/address_table.h"

#include <algorithm>
#include <new>

namespace quill {

namespace {

// Throws as memory running out does when an array would pass what its
// 32-bit indexes reach.
void need_room(size_t have, size_t more, size_t limit = UINT32_MAX)
{
    // Subtracting from limit, after more is known to fit, keeps the test from wrapping as have +
    // more could. With the default limit the last index is at most UINT32_MAX - 1, which leaves
    // UINT32_MAX free to mean no_place or "not copied yet".
    if (more > limit || have > limit - more)
        throw std::bad_alloc();
}

// The index of the entry of a key, added to entries when new.
template <class Index, class Entry>
uint32_t interned(Index& index, std::vector<Entry>& entries, const std::array<uint32_t, 4>& key, const Entry& entry)
{
    if (const auto found = index.find(key); found != index.end())
        return found->second;
    need_room(entries.size(), 1);
    entries.push_back(entry);
    index.emplace(key, uint32_t(entries.size() - 1));
    return uint32_t(entries.size() - 1);
}

}  // namespace

size_t address_table::key_hash::operator()(const std::array<uint32_t, 4>& key) const
{
    // The result depends on the order of the values, so a direction as prefix and the same one as
    // suffix hash apart. Multiplying carries differences only upward, hence the final shift that
    // folds high bits into the low ones.
    uint64_t h = 0xcbf29ce484222325u;
    for (const uint32_t v : key)
        h = (h ^ v) * 0x100000001b3u;
    return size_t(h ^ (h >> 29));
}

// Builds the maps from the arrays once; after that the interning methods keep both in step. The
// flag is set last, so a build cut short by an exception is taken up again by the next call, where
// emplace passes over keys already present.
void address_table::index_all()
{
    if (indexed_)
        return;
    for (uint32_t i = 0; i < text_ends_.size(); ++i)
        text_index_.emplace(std::string(text(i)), i);
    for (uint32_t i = 0; i < streets_.size(); ++i) {
        const street_name& s = streets_[i];
        street_index_.emplace(std::array{s.prefix_direction, s.name, s.type, s.suffix_direction}, i);
    }
    // The key has four slots for streets' sake; the last stays 0 here and must do so in
    // intern_place too, or known places would not be found.
    for (uint32_t i = 0; i < places_.size(); ++i)
        place_index_.emplace(std::array<uint32_t, 4>{places_[i].state, places_[i].code, places_[i].name, 0}, i);
    indexed_ = true;
}

uint32_t address_table::text_id(std::string_view text)
{
    index_all();
    const auto found = text_index_.find(text);
    if (found != text_index_.end())
        return found->second;
    need_room(text_ends_.size(), 1);
    // Ends are 32-bit offsets into texts_, so its bytes are limited as well as the number of
    // texts.
    need_room(texts_.size(), text.size());
    // With "" and "Ave" held, text_ends_ is {0, 3}; adding "NW" gives index 2 and the ends {0, 3,
    // 5}, so text 2 is the bytes from 3 up to 5.
    const uint32_t id = uint32_t(text_ends_.size());
    text_index_.emplace(std::string(text), id);
    texts_ += text;
    text_ends_.push_back(uint32_t(texts_.size()));
    return id;
}

uint32_t address_table::street_id(std::string_view prefix_direction, std::string_view name, std::string_view type,
                                  std::string_view suffix_direction)
{
    const uint32_t prefix = text_id(prefix_direction);
    const uint32_t base = text_id(name);
    const uint32_t kind = text_id(type);
    return intern_street({prefix, base, kind, text_id(suffix_direction)});
}

// The four indexes must already be this table's; equal ones give the same street.
uint32_t address_table::intern_street(const street_name& ids)
{
    index_all();
    return interned(street_index_, streets_, {ids.prefix_direction, ids.name, ids.type, ids.suffix_direction}, ids);
}

uint32_t address_table::place_id(int state, uint32_t code, std::string_view name)
{
    return intern_place({uint8_t(state), code, text_id(name)});
}

uint32_t address_table::intern_place(const address_place& place)
{
    index_all();
    return interned(place_index_, places_, {place.state, place.code, place.name, 0}, place);
}

namespace {

// Room for more entries; at least doubling, so that appending county after
// county copies each entry a few times only.
template <class Entry>
void make_room(std::vector<Entry>& entries, size_t more)
{
    // With 90 entries in a capacity of 100, 20 more reserve 200 rather than 110; 5 more reserve
    // nothing.
    if (entries.capacity() - entries.size() < more)
        entries.reserve(std::max(entries.size() + more, 2 * entries.capacity()));
}

}  // namespace

void address_table::reserve(size_t chains, size_t alternates, size_t ranges, size_t points)
{
    make_room(chains_, chains);
    make_room(alternates_, alternates);
    make_room(ranges_, ranges);
    make_room(points_, points);
}

void address_table::add_chain(const chain_parts& parts)
{
    need_room(chains_.size(), 1);
    need_room(alternates_.size(), parts.alternates.size());
    need_room(points_.size(), parts.points.size());
    need_room(ranges_.size(), parts.ranges[0].size() + parts.ranges[1].size());
    // These counts are kept in 16-bit fields, so each is checked before the casts below could cut
    // it short.
    need_room(0, parts.alternates.size(), UINT16_MAX);
    need_room(0, parts.ranges[0].size(), UINT16_MAX);
    need_room(0, parts.ranges[1].size(), UINT16_MAX);
    address_chain chain;
    chain.tlid = parts.tlid;
    chain.state = uint8_t(parts.state);
    chain.county = uint16_t(parts.county);
    chain.street = parts.street;
    chain.place = parts.place;
    // The starts of the runs are taken before anything is inserted; they also serve as the sizes
    // to go back to on failure.
    chain.first_alternate = uint32_t(alternates_.size());
    chain.alternate_count = uint16_t(parts.alternates.size());
    chain.first_point = uint32_t(points_.size());
    chain.point_count = uint32_t(parts.points.size());
    chain.first_range = uint32_t(ranges_.size());
    chain.range_count = {uint16_t(parts.ranges[0].size()), uint16_t(parts.ranges[1].size())};
    // All of the chain or none of it, also when memory runs out.
    try {
        alternates_.insert(alternates_.end(), parts.alternates.begin(), parts.alternates.end());
        points_.insert(points_.end(), parts.points.begin(), parts.points.end());
        for (const auto& side : parts.ranges)
            ranges_.insert(ranges_.end(), side.begin(), side.end());
        chains_.push_back(chain);
    } catch (...) {
        // Shrinking needs no memory, and an array not yet grown keeps its size. chains_ needs no
        // undoing, as its push_back comes last.
        alternates_.resize(chain.first_alternate);
        points_.resize(chain.first_point);
        ranges_.resize(chain.first_range);
        throw;
    }
}

// The lists are sized once, one slot per entry of from, so from must not grow while the copy is in
// use. Both tables are held by reference and must outlive it.
address_table::entry_copy::entry_copy(address_table& into, const address_table& from)
    : into_(into), from_(from), texts_(from.text_count(), UINT32_MAX), streets_(from.street_count(), UINT32_MAX),
      places_(from.place_count(), UINT32_MAX)
{
}

uint32_t address_table::entry_copy::text(uint32_t id)
{
    if (texts_[id] == UINT32_MAX)
        texts_[id] = into_.text_id(from_.text(id));
    return texts_[id];
}

uint32_t address_table::entry_copy::street(uint32_t id)
{
    if (streets_[id] == UINT32_MAX) {
        const street_name& s = from_.streets_[id];
        streets_[id] = into_.intern_street(
            {text(s.prefix_direction), text(s.name), text(s.type), text(s.suffix_direction)});
    }
    return streets_[id];
}

uint32_t address_table::entry_copy::place(uint32_t id)
{
    // no_place is no index and would reach beyond the end of places_.
    if (id == no_place)
        return no_place;
    if (places_[id] == UINT32_MAX) {
        const address_place& p = from_.places_[id];
        places_[id] = into_.intern_place({p.state, p.code, text(p.name)});
    }
    return places_[id];
}

// Leaves the alternates, points and ranges empty for the caller to set before add_chain.
address_table::chain_parts address_table::entry_copy::chain(int32_t tlid, int state, int county, uint32_t street,
                                                           std::array<uint32_t, 2> place)
{
    chain_parts parts;
    parts.tlid = tlid;
    parts.state = state;
    parts.county = county;
    parts.street = this->street(street);
    parts.place = {this->place(place[0]), this->place(place[1])};
    return parts;
}

// Only a flagged number is a text index to translate: 1600 without its flag is the house number
// itself and stays. The two ends are flagged independently.
address_range address_table::entry_copy::range(address_range r)
{
    if (r.flags & address_range::from_is_text)
        r.from = text(r.from);
    if (r.flags & address_range::to_is_text)
        r.to = text(r.to);
    return r;
}

void address_table::append(const address_table& other)
{
    reserve(other.chains_.size(), other.alternates_.size(), other.ranges_.size(), other.points_.size());
    // One copy serves all chains, so a street shared by many of them is translated once.
    entry_copy copy(*this, other);
    // The parts only view these buffers, so they must stay unchanged until add_chain has copied
    // them; they are cleared and reused for the next chain.
    std::vector<uint32_t> alternates;
    std::array<std::vector<address_range>, 2> ranges;
    for (const address_chain& c : other.chains_) {
        chain_parts parts = copy.chain(c.tlid, c.state, c.county, c.street, c.place);
        alternates.clear();
        for (const uint32_t a : other.alternates(c))
            alternates.push_back(copy.street(a));
        parts.alternates = alternates;
        parts.points = other.points(c);
        for (size_t s = 0; s < 2; ++s) {
            ranges[s].clear();
            for (const address_range& r : other.ranges(c, address_side(s)))
                ranges[s].push_back(copy.range(r));
            parts.ranges[s] = ranges[s];
        }
        add_chain(parts);
    }
}

// Compares indexes as they stand, so the same chains added in another order make unequal tables.
// The lookup maps are left out, since whether they are built yet does not change the content.
bool address_table::operator==(const address_table& other) const
{
    return texts_ == other.texts_ && text_ends_ == other.text_ends_ && streets_ == other.streets_ &&
           places_ == other.places_ && chains_ == other.chains_ && alternates_ == other.alternates_ &&
           ranges_ == other.ranges_ && points_ == other.points_;
}

std::string address_table::number_text(uint32_t number, bool is_text) const
{
    return is_text ? std::string(text(number)) : std::to_string(number);
}

}  // namespace quill
