/*
 * Finds typed addresses in the address table and returns scored points. The constructor builds the
 * lookup arrays: from a name key to its streets, from a street to its chains, and from a ZIP or
 * place to one central chain. A search parses the text, collects streets of the exact key and
 * matches the number against their ranges; misspelt keys are tried when no house was found, and a
 * ZIP or city when no street gave a match. Scores start from a base for the precision reached and
 * lose points for whatever disagrees with the typed text. Table texts stay Latin-1 until an
 * address is put together, which is then UTF-8.
 */
#include "desk/address/address_search.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>

#include "common/state_names.h"
#include "common/street_words.h"
#include "common/text_compare.h"
#include "desk/address/address_text.h"
#include "desk/address/address_words.h"
#include "desk/address/house_point.h"
#include "desk/address/range_number.h"

namespace quill {

namespace {

// Score parts (see the header).
constexpr int full_score = 100, street_score = 70, zip_score = 40, city_score = 30;
// Penalties add up. A house found through a name one edit off, by an alternate name, with a
// direction on one side alone and another ZIP scores 100 - 10 - 1 - 5 - 8 = 76.
constexpr int per_edit = 10, one_sided_direction = 5, by_alternate = 1, differs = 8, not_given = 2;
// Caps what a far house number costs, so distance alone cannot take a street match below 60.
constexpr int max_street_distance_penalty = 10;

constexpr uint8_t no_direction = 0, other_direction = 255;

// A direction part as a small number: 0 none, 1.. the eight directions,
// 255 a word that is none of them.
uint8_t direction_code(std::string_view text)
{
    if (text.empty())
        return no_direction;
    // The found entry lies inside direction_words(), so its index there plus one is the code; 0
    // stays free for an absent direction.
    if (const direction_word* d = find_direction(text))
        return uint8_t(d - direction_words().data() + 1);
    return other_direction;
}

// Empty text gives 0, which stands for "no ZIP" throughout the search. Leading zeros are lost here
// ("02134" becomes 2134), and zip_text puts them back.
uint32_t zip_number(std::string_view zip)
{
    uint32_t value = 0;
    std::from_chars(zip.data(), zip.data() + zip.size(), value);
    return value;
}

std::string latin1_to_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Latin-1 codes equal the first 256 Unicode code points, so two bytes suffice: 0xE9
            // becomes 0xC3 0xA9.
            out += char(0xC0 | (byte >> 6));
            out += char(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

void append_part(std::string& text, std::string_view part)
{
    if (part.empty())
        return;
    if (!text.empty())
        text += ' ';
    text += part;
}

std::string zip_text(uint32_t zip)
{
    std::string text = std::to_string(zip);
    // The min keeps the unsigned subtraction from wrapping for a number longer than five digits,
    // which is then left unpadded.
    return std::string(5 - std::min<size_t>(5, text.size()), '0') + text;
}

// The middle of a chain by its points: the one halfway along the list.
geo_point chain_middle(const address_table& table, const address_chain& chain)
{
    const auto points = table.points(chain);
    // Halfway by count, not by length: of five points the third, of two the second. A chain
    // without points yields a default geo_point.
    return points.empty() ? geo_point{} : points[points.size() / 2];
}

// The first of a list of pairs (id, chain) per id: the chain whose middle
// lies nearest to the mean of the middles of the id's chains.
template <class Pairs>
std::vector<std::pair<uint32_t, uint32_t>> middle_chains(const address_table& table, Pairs& pairs)
{
    // Sorting brings the chains of an id together and leaves the result ordered by id, which the
    // binary search in match_area depends on.
    std::sort(pairs.begin(), pairs.end());
    // A chain enters once for each range or side that names the id; without this step such chains
    // would weigh more in the mean.
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    std::vector<std::pair<uint32_t, uint32_t>> middles;
    for (size_t begin = 0; begin < pairs.size();) {
        size_t end = begin;
        double x = 0, y = 0;
        for (; end < pairs.size() && pairs[end].first == pairs[begin].first; ++end) {
            const geo_point p = chain_middle(table, table.chain(pairs[end].second));
            x += p.x;
            y += p.y;
        }
        const double n = double(end - begin);
        x /= n;
        y /= n;
        uint32_t best = pairs[begin].second;
        double best_distance = INFINITY;
        for (size_t i = begin; i < end; ++i) {
            const geo_point p = chain_middle(table, table.chain(pairs[i].second));
            const double distance = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
            // The mean itself may lie off the roads, so the nearest chain stands for the area:
            // middles at x 0, 10 and 50 have the mean 20, and the chain at 10 wins. On a tie the
            // lower chain index stays.
            if (distance < best_distance) {
                best_distance = distance;
                best = pairs[i].second;
            }
        }
        middles.emplace_back(pairs[begin].first, best);
        begin = end;
    }
    return middles;
}

// A text of only a place: "20500", "Hertford, NC", "Washington DC 20500".
struct place_only {
    std::string city, zip;
    int state = 0;
};

// Reads from the end backwards: a ZIP if the last word looks like one, then a state, and what
// remains is the city. In "Washington DC 20500" the words are taken as 20500, DC and Washington.
std::optional<place_only> read_place_only(std::string_view typed)
{
    const address_words words(typed);
    if (!words.readable() || words.size() == 0)
        return std::nullopt;
    place_only place;
    size_t end = words.size();
    const std::string_view last = words[end - 1];
    // Of a ZIP such as "20500-1234" the first five figures are kept, since the table's ranges are
    // compared by a single ZIP number.
    const bool zip_plus_four = last.size() == 10 && last[5] == '-';
    if ((last.size() == 5 || zip_plus_four) &&
        std::all_of(last.begin(), last.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; })) {
        place.zip = last.substr(0, 5);
        --end;
    }
    // Longest run first, so that "West Virginia" is tried before "Virginia" and "West" does not
    // end up in the city. When the ZIP was the sole word, end is 0 and the loop does not run.
    for (size_t n = std::min<size_t>(3, end); n >= 1; --n) {
        if (const int fips = find_state(words.run(end - n, end))) {
            place.state = fips;
            end -= n;
            break;
        }
    }
    place.city = words.run(0, end);
    // A state alone is refused, because match_area can look up a ZIP or a city but nothing wider.
    if (place.zip.empty() && place.city.empty())
        return std::nullopt;
    return place;
}

}  // namespace

std::string_view precision_text(address_precision precision)
{
    switch (precision) {
    case address_precision::house_number: return "house number";
    case address_precision::street: return "street";
    case address_precision::zip: return "ZIP";
    case address_precision::city: return "city";
    }
    return "";
}

// The typed text in the form the matching needs. A zero ZIP or state and an empty city mean "not
// typed" and cost no points; for a text of only a place, just those three are filled.
struct address_search::typed_address {
    std::string number;
    std::optional<int32_t> value;     // the number, when figures alone
    std::optional<int32_t> distance;  // its leading figures, for the nearest end
    std::string name, type;
    uint8_t prefix = no_direction, suffix = no_direction;
    // The codes above are compared with a street's direction parts; these words go into the key
    // when a direction is read as part of the name.
    std::string prefix_text, suffix_text;
    std::string city;
    uint32_t zip = 0;
    int state = 0;
};

// Builds all lookup arrays up front; later searches read them together with the table, which is
// held by reference and must outlive this object unchanged.
address_search::address_search(const address_table& table) : table_(table)
{
    const size_t street_count = table.street_count();
    // Chain indexes are stored shifted left by one bit in 32-bit entries, so they must fit in 31
    // bits. A larger table is reported like a lack of memory.
    if (table.chain_count() >= (size_t(1) << 31))
        throw std::bad_alloc();
    std::vector<std::string> keys(street_count);
    prefix_of_street_.resize(street_count);
    suffix_of_street_.resize(street_count);
    for (uint32_t s = 0; s < street_count; ++s) {
        const street_name& name = table.street(s);
        // Directions stay out of the key: streets that differ in direction alone share one, and
        // streets_named tells them apart by the codes stored below.
        keys[s] = street_key("", table.text(name.name), table.text(name.type), "");
        prefix_of_street_[s] = direction_code(table.text(name.prefix_direction));
        suffix_of_street_[s] = direction_code(table.text(name.suffix_direction));
    }
    keys_ = street_key_index(keys, key_of_street_);
    keys.clear();
    // Gives the key strings' memory back before the next arrays are allocated, which lowers the
    // peak.
    keys.shrink_to_fit();

    // Runs by counting: first[i + 1] counts, then the sums, then filling.
    key_first_.assign(keys_.size() + 1, 0);
    // Three streets with keys 0, 1, 0 count to {0, 2, 1} and sum to {0, 2, 3}; filling gives {0,
    // 2, 1}, so key 0 owns entries 0 and 1, and key 1 owns entry 2.
    for (const uint32_t k : key_of_street_)
        ++key_first_[k + 1];
    for (size_t i = 1; i < key_first_.size(); ++i)
        key_first_[i] += key_first_[i - 1];
    key_streets_.resize(street_count);
    {
        // A copy of the run starts, because filling moves them on while key_first_ must keep the
        // originals.
        std::vector<uint32_t> next(key_first_.begin(), key_first_.end() - 1);
        for (uint32_t s = 0; s < street_count; ++s)
            key_streets_[next[key_of_street_[s]]++] = s;
    }

    street_first_.assign(street_count + 1, 0);
    // This counting pass and the filling pass below must visit the same entries, own street and
    // alternates alike; otherwise a run would spill into the next.
    for (const address_chain& c : table.chains()) {
        ++street_first_[c.street + 1];
        for (const uint32_t alternate : table.alternates(c))
            ++street_first_[alternate + 1];
    }
    for (size_t i = 1; i < street_first_.size(); ++i)
        street_first_[i] += street_first_[i - 1];
    street_chains_.resize(street_first_.back());
    {
        std::vector<uint32_t> next(street_first_.begin(), street_first_.end() - 1);
        for (uint32_t i = 0; i < table.chain_count(); ++i) {
            const address_chain& c = table.chain(i);
            // The low bit tells how the chain got its street: chain 5 is stored as 10 under its
            // own street and as 11 under an alternate one. match_streets unpacks it.
            street_chains_[next[c.street]++] = i << 1;
            for (const uint32_t alternate : table.alternates(c))
                street_chains_[next[alternate]++] = i << 1 | 1;
        }
    }

    std::vector<std::pair<uint32_t, uint32_t>> zips, places;
    for (uint32_t i = 0; i < table.chain_count(); ++i) {
        const address_chain& c = table.chain(i);
        for (const address_side side : {address_side::left, address_side::right}) {
            for (const address_range& r : table.ranges(c, side))
                if (r.zip != 0)
                    zips.emplace_back(r.zip, i);
            const uint32_t place = c.place[size_t(side)];
            // Places without a name are left out, as a typed city could not match them.
            if (place != no_place && !table.text(table.place(place).name).empty())
                places.emplace_back(place, i);
        }
    }
    for (const auto& [zip, chain] : middle_chains(table, zips))
        zip_middles_.push_back({zip, chain});
    for (const auto& [place, chain] : middle_chains(table, places))
        place_middles_.push_back({place, chain});
}

size_t address_search::memory_bytes() const
{
    // Counts reserved capacity rather than size. The v[0] inside sizeof is not evaluated, so empty
    // vectors are fine.
    const auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return sizeof(*this) + keys_.memory_bytes() + bytes(key_of_street_) + bytes(prefix_of_street_) +
           bytes(suffix_of_street_) + bytes(key_first_) + bytes(key_streets_) + bytes(street_first_) +
           bytes(street_chains_) + bytes(zip_middles_) + bytes(place_middles_);
}

// Returns the streets fitting the typed name with their penalties, one entry a street. With
// misspelt false just the exact key counts; with it true, just the near keys that are not equal.
std::vector<address_search::street_hit> address_search::streets_named(const typed_address& typed,
                                                                     bool misspelt) const
{
    // A typed direction is compared with the street's direction parts, or
    // read as part of the name, since some names hold one ("North Capitol").
    struct variant {
        std::string key;
        uint8_t prefix, suffix;
    };
    std::vector<variant> variants;
    for (const bool prefix_in_name : {false, true}) {
        for (const bool suffix_in_name : {false, true}) {
            // Reading an absent direction into the name would repeat a variant already made, so
            // between one and four variants remain.
            if ((prefix_in_name && typed.prefix == no_direction) || (suffix_in_name && typed.suffix == no_direction))
                continue;
            // A direction moved into the key is cleared from the comparison, or it would count
            // twice. A typed "North Capitol St" is thus tried as "Capitol St" with prefix North,
            // and as the full name without a prefix.
            variants.push_back({street_key(prefix_in_name ? typed.prefix_text : "", typed.name, typed.type,
                                           suffix_in_name ? typed.suffix_text : ""),
                                prefix_in_name ? no_direction : typed.prefix,
                                suffix_in_name ? no_direction : typed.suffix});
        }
    }
    std::vector<street_hit> hits;
    const auto add_streets = [&](uint32_t key, int distance, const variant& v) {
        for (uint32_t i = key_first_[key]; i < key_first_[key + 1]; ++i) {
            const uint32_t s = key_streets_[i];
            int penalty = distance * per_edit;
            bool conflict = false;
            for (const auto& [wanted, has] : {std::pair{v.prefix, prefix_of_street_[s]}, {v.suffix, suffix_of_street_[s]}}) {
                // Two different directions rule the street out: NW typed never yields an NE
                // street. A direction given on one side alone costs 5, so a forgotten NW still
                // finds the street.
                if (wanted != has) {
                    conflict = conflict || (wanted != no_direction && has != no_direction);
                    penalty += one_sided_direction;
                }
            }
            // A street whose run of chains is empty has no position on the map and is dropped.
            if (!conflict && street_first_[s] != street_first_[s + 1])
                hits.push_back({s, penalty});
        }
    };
    for (const variant& v : variants) {
        if (!misspelt) {
            if (const auto key = keys_.find(v.key))
                add_streets(*key, 0, v);
            continue;
        }
        // Distance 0 is skipped because the exact pass has already handled that key.
        for (const street_key_index::near_key& near : keys_.find_near(v.key))
            if (near.distance > 0)
                add_streets(near.key, near.distance, v);
    }
    // Each street once, at its best.
    std::sort(hits.begin(), hits.end(), [](const street_hit& a, const street_hit& b) {
        return a.street < b.street || (a.street == b.street && a.penalty < b.penalty);
    });
    // Several variants or near keys may reach the same street. Sorted by street and then penalty,
    // the first of equals is the cheapest, and that is the one unique keeps.
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const street_hit& a, const street_hit& b) { return a.street == b.street; }),
               hits.end());
    return hits;
}

// Charges for typed parts alone: 2 where the table has no value to compare, 8 where it has another
// one. ZIP, city and state all differing cost 24.
int address_search::place_penalty(const typed_address& typed, uint32_t place, int state, uint32_t zip) const
{
    int penalty = 0;
    if (typed.zip != 0)
        penalty += zip == 0 ? not_given : zip != typed.zip ? differs : 0;
    if (!typed.city.empty()) {
        const std::string_view name = place == no_place ? std::string_view() : table_.text(table_.place(place).name);
        penalty += name.empty() ? not_given : !equal_ignoring_ascii_case(name, typed.city) ? differs : 0;
    }
    if (typed.state != 0 && typed.state != state)
        penalty += differs;
    return penalty;
}

std::string address_search::address_text(std::string_view number, uint32_t street, uint32_t place, int state,
                                         uint32_t zip) const
{
    // UINT32_MAX stands for no street, as area matches pass it. With all parts present the text
    // reads like "1600 Pennsylvania Ave NW, Washington, DC 20500".
    std::string line(number);
    if (street != UINT32_MAX) {
        const street_name& s = table_.street(street);
        for (const uint32_t part : {s.prefix_direction, s.name, s.type, s.suffix_direction})
            append_part(line, table_.text(part));
    }
    std::string text = line;
    const auto add_group = [&text](std::string_view group) {
        if (group.empty())
            return;
        if (!text.empty())
            text += ", ";
        text += group;
    };
    if (place != no_place)
        add_group(table_.text(table_.place(place).name));
    std::string state_zip = state_postal_code(state);
    if (zip != 0)
        append_part(state_zip, zip_text(zip));
    add_group(state_zip);
    return latin1_to_utf8(text);
}

// Appends up to limit matches to out: every range holding the typed number is a candidate, while a
// street without such a range offers its best-scoring range end instead.
void address_search::match_streets(const typed_address& typed, const std::vector<street_hit>& streets,
                                   size_t limit, std::vector<address_match>& out) const
{
    struct found {
        int score;
        uint32_t chain;
        address_side side;
        uint32_t street, place;
        const address_range* range;
        range_spot spot;
        address_precision precision;
    };
    std::vector<found> all;
    for (const street_hit& hit : streets) {
        std::optional<found> nearest;
        bool house_found = false;
        for (uint32_t i = street_first_[hit.street]; i < street_first_[hit.street + 1]; ++i) {
            const uint32_t chain = street_chains_[i] >> 1;
            const int by_name = hit.penalty + ((street_chains_[i] & 1) ? by_alternate : 0);
            const address_chain& c = table_.chain(chain);
            for (const address_side side : {address_side::left, address_side::right}) {
                const uint32_t place = c.place[size_t(side)];
                for (const address_range& r : table_.ranges(c, side)) {
                    const int penalty = by_name + place_penalty(typed, place, c.state, r.zip);
                    if (const auto spot = spot_in_range(table_, r, typed.number, typed.value)) {
                        all.push_back({full_score - penalty, chain, side, hit.street, place, &r, *spot,
                                       address_precision::house_number});
                        house_found = true;
                        // A range that holds the number is not also weighed as a nearest end. Once
                        // one is found, the street's nearest end is no longer needed, and any kept
                        // earlier is discarded after the loops.
                        continue;
                    }
                    if (house_found || !typed.distance)
                        continue;
                    const auto end = nearest_range_end(r, *typed.distance);
                    if (!end)
                        continue;
                    // Rounded up to hundreds: 0 away costs 0, 1 to 100 costs 1, 101 costs 2, and
                    // from 901 on it stays at 10.
                    const int far = int(std::min<int64_t>(max_street_distance_penalty, (end->distance + 99) / 100));
                    const int score = street_score - penalty - far;
                    // Being strictly greater keeps the first of equal ends, in the order of the
                    // street's chains.
                    if (!nearest || score > nearest->score)
                        nearest = found{score, chain, side, hit.street, place, &r, end->spot,
                                        address_precision::street};
                }
            }
        }
        if (!house_found && nearest)
            all.push_back(*nearest);
    }
    // The best first; a chain side once.
    std::sort(all.begin(), all.end(), [](const found& a, const found& b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.chain != b.chain)
            return a.chain < b.chain;
        return a.side < b.side;
    });
    // The limit applies to what this call adds, since find may call twice on the same list and
    // trims the total itself.
    const size_t first = out.size();
    for (size_t i = 0; i < all.size() && out.size() - first < limit; ++i) {
        const found& f = all[i];
        // Looks through the whole of out, so a chain side found under the exact name is not
        // repeated by the misspelling pass.
        const bool seen = std::any_of(out.begin(), out.end(),
                                      [&](const address_match& m) { return m.chain == f.chain && m.side == f.side; });
        if (seen)
            continue;
        const address_chain& c = table_.chain(f.chain);
        address_match m;
        m.point = house_point(table_.points(c), f.spot.from, f.spot.to, f.side, f.spot.number);
        m.precision = f.precision;
        // Enough penalties can push a score below zero; it is raised to 1 after sorting, so the
        // order still follows the unclamped scores.
        m.score = std::max(1, f.score);
        m.chain = f.chain;
        m.side = f.side;
        // The street alone is told at the range end it was put at.
        const std::string number = f.precision == address_precision::house_number ? typed.number
                                   : f.spot.number == 0                          ? table_.from_text(*f.range)
                                                                                 : table_.to_text(*f.range);
        // Place, state and ZIP come from the matched chain and range, not from the typed text, so
        // the result shows where they differ.
        m.address = address_text(number, f.street, f.place, c.state, f.range->zip);
        out.push_back(std::move(m));
    }
}

// Answers with an area instead of a street: a known ZIP gives one match and ends the search,
// otherwise each place of the typed city's name gives one.
bool address_search::match_area(const typed_address& typed, std::vector<address_match>& out) const
{
    const auto add = [&](uint32_t chain, address_precision precision, int score, uint32_t place, uint32_t zip) {
        const address_chain& c = table_.chain(chain);
        address_match m;
        m.point = chain_middle(table_, c);
        m.precision = precision;
        // Another state than the typed one lowers the score without excluding the match: a ZIP
        // falls from 40 to 32, a city from 30 to 22.
        m.score = std::max(1, score - (typed.state != 0 && typed.state != c.state ? differs : 0));
        m.address = address_text("", UINT32_MAX, place, c.state, zip);
        out.push_back(std::move(m));
    };
    if (typed.zip != 0) {
        // Chain 0 makes the probe the smallest entry for that ZIP, so the search lands on its
        // entry if there is one.
        const auto at = std::lower_bound(zip_middles_.begin(), zip_middles_.end(), area_middle{typed.zip, 0});
        if (at != zip_middles_.end() && at->id == typed.zip) {
            add(at->chain, address_precision::zip, zip_score, no_place, typed.zip);
            return true;
        }
    }
    if (typed.city.empty())
        return false;
    const size_t before = out.size();
    for (const area_middle& middle : place_middles_)
        if (equal_ignoring_ascii_case(table_.text(table_.place(middle.id).name), typed.city))
            add(middle.chain, address_precision::city, city_score, middle.id, 0);
    // Sorts just the matches added here; equal scores stay in place order.
    std::stable_sort(out.begin() + std::ptrdiff_t(before), out.end(),
                     [](const address_match& a, const address_match& b) { return a.score > b.score; });
    return out.size() > before;
}

// Suggestions for a failed search. One key can stand for several streets, such as N and S
// variants, so the number of names is capped separately from the number of keys.
std::vector<std::string> address_search::nearest_street_names(std::string_view key, size_t n) const
{
    std::vector<std::string> names;
    for (const street_key_index::near_key& near : keys_.nearest(key, n)) {
        for (uint32_t i = key_first_[near.key]; i < key_first_[near.key + 1] && names.size() < n; ++i) {
            const uint32_t s = key_streets_[i];
            // Streets without chains are passed over, as a search for them would find nothing
            // either.
            if (street_first_[s] == street_first_[s + 1])
                continue;
            std::string name = address_text("", s, no_place, 0, 0);
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        }
    }
    return names;
}

// Returns at most limit matches. why_none may be null, and it is written just when the result is
// empty.
std::vector<address_match> address_search::find(std::string_view text, size_t limit, std::string* why_none) const
{
    std::vector<address_match> out;
    const parsed_address parsed = parse_address(text);
    typed_address typed;
    if (!parsed.searchable()) {
        // A ZIP or a city alone is no street address, but a place to show.
        if (const auto place = read_place_only(text)) {
            typed.city = place->city;
            typed.zip = zip_number(place->zip);
            typed.state = place->state;
            match_area(typed, out);
        }
        if (out.empty() && why_none)
            *why_none = parsed.problem;
    } else {
        typed.number = parsed.house_number;
        typed.value = parsed.house_value;
        // A number that is not all figures still gets a leading value here, so the nearest range
        // end can be sought for it.
        typed.distance = parsed.house_value ? parsed.house_value : leading_number(parsed.house_number);
        typed.name = parsed.name;
        typed.type = parsed.type;
        typed.prefix = direction_code(parsed.prefix_direction);
        typed.suffix = direction_code(parsed.suffix_direction);
        typed.prefix_text = parsed.prefix_direction;
        typed.suffix_text = parsed.suffix_direction;
        typed.city = parsed.city;
        typed.zip = zip_number(parsed.zip);
        typed.state = parsed.state.empty() ? 0 : find_state(parsed.state);

        match_streets(typed, streets_named(typed, false), limit, out);
        // Misspellings only when the names as typed hold no such house.
        const bool house_found = std::any_of(out.begin(), out.end(), [](const address_match& m) {
            return m.precision == address_precision::house_number;
        });
        // A misspelt house scores up to 90 and so can outrank a correctly spelt street without the
        // number, at most 70. The stable sort keeps exact names ahead on equal scores.
        if (!house_found) {
            match_streets(typed, streets_named(typed, true), limit, out);
            std::stable_sort(out.begin(), out.end(), [](const address_match& a, const address_match& b) {
                return a.score > b.score;
            });
        }
        if (out.empty())
            match_area(typed, out);
        if (out.empty() && why_none) {
            std::string why = "No address found for " + std::string(text);
            // Built without directions, like the keys in the index; with them, the nearest names
            // would be measured against the wrong text.
            const std::string key = street_key("", parsed.name, parsed.type, "");
            const std::vector<std::string> names = nearest_street_names(key, 5);
            for (size_t i = 0; i < names.size(); ++i)
                why += (i == 0 ? "; the nearest street names: " : ", ") + names[i];
            *why_none = why;
        }
    }
    // Two street passes can leave up to twice the limit, and match_area has no limit of its own,
    // so the cut is made here, after sorting.
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

}  // namespace quill
