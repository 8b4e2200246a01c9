#include "desk/address/street_key_index.h"

#include <algorithm>
#include <bit>
#include <new>
#include <numeric>

#include "desk/address/edit_distance.h"

namespace quill {

namespace {

constexpr int piece_count = street_key_index::max_misspelling + 1;

struct piece_place {
    size_t start, length;
};

// Piece i of a key of length length: the shorter pieces first.
piece_place place_of(size_t length, int i)
{
    const size_t base = length / piece_count, longer = length % piece_count;
    const size_t shorter = piece_count - longer;
    const size_t index = size_t(i);
    const size_t start = index * base + (index > shorter ? index - shorter : 0);
    return {start, base + (index >= shorter ? 1 : 0)};
}

uint32_t piece_hash(size_t length, int i, std::string_view text)
{
    uint64_t h = 0xcbf29ce484222325u;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3u; };
    mix(length);
    mix(uint64_t(i));
    for (const char c : text)
        mix(static_cast<unsigned char>(c));
    return uint32_t(h ^ (h >> 32));
}

// The letters (either case) and digits a text holds, one bit each (the
// digits share six). Putting in or leaving out a byte adds or removes at
// most one member, changing one removes one and adds one: texts within e
// edits differ in at most 2 * e members, whatever bytes share a bit.
uint32_t letter_set(std::string_view text)
{
    uint32_t set = 0;
    for (const char c : text) {
        if (c >= 'a' && c <= 'z')
            set |= 1u << (c - 'a');
        else if (c >= 'A' && c <= 'Z')
            set |= 1u << (c - 'A');
        else if (c >= '0' && c <= '9')
            set |= 1u << (26 + (c - '0') % 6);
    }
    return set;
}

}  // namespace

street_key_index::street_key_index(const std::vector<std::string>& keys, std::vector<uint32_t>& key_of)
{
    if (keys.size() >= UINT32_MAX)
        throw std::bad_alloc();
    std::vector<uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    key_of.assign(keys.size(), 0);
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string& k = keys[order[i]];
        if (i == 0 || k != keys[order[i - 1]]) {
            if (pool_.size() + k.size() >= UINT32_MAX)
                throw std::bad_alloc();
            pool_ += k;
            ends_.push_back(uint32_t(pool_.size()));
        }
        key_of[order[i]] = uint32_t(ends_.size() - 1);
    }
    pieces_.reserve(ends_.size() * piece_count);
    letters_.reserve(ends_.size());
    for (uint32_t id = 0; id < ends_.size(); ++id) {
        const std::string_view k = key(id);
        letters_.push_back(letter_set(k));
        for (int i = 0; i < piece_count; ++i) {
            const piece_place p = place_of(k.size(), i);
            pieces_.push_back({piece_hash(k.size(), i, k.substr(p.start, p.length)), id});
        }
    }
    std::sort(pieces_.begin(), pieces_.end());
}

std::optional<uint32_t> street_key_index::find(std::string_view wanted) const
{
    size_t low = 0, high = ends_.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (key(uint32_t(middle)) < wanted)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < ends_.size() && key(uint32_t(low)) == wanted)
        return uint32_t(low);
    return std::nullopt;
}

std::vector<street_key_index::near_key> street_key_index::find_near(std::string_view wanted) const
{
    constexpr int edits = max_misspelling;
    std::vector<uint32_t> candidates;
    const size_t n = wanted.size();
    const uint32_t wanted_letters = letter_set(wanted);
    for (size_t length = n > size_t(edits) ? n - edits : 0; length <= n + edits; ++length) {
        for (int i = 0; i < piece_count; ++i) {
            const piece_place p = place_of(length, i);
            // Some piece is unchanged with at most i edits before it and
            // edits - i after it: it starts at most i places from its own
            // start, and at most edits - i from where the length difference
            // puts it.
            const int difference = int(n) - int(length);
            const int low = std::max(-i, difference - (edits - i)), high = std::min(i, difference + (edits - i));
            for (int shift = low; shift <= high; ++shift) {
                if (shift < 0 && p.start < size_t(-shift))
                    continue;
                const size_t start = p.start + size_t(shift);
                if (start + p.length > n)
                    continue;
                const uint32_t h = piece_hash(length, i, wanted.substr(start, p.length));
                auto at = std::lower_bound(pieces_.begin(), pieces_.end(), piece{h, 0});
                for (; at != pieces_.end() && at->hash == h; ++at)
                    if (std::popcount(letters_[at->key] ^ wanted_letters) <= 2 * edits)
                        candidates.push_back(at->key);
            }
        }
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<near_key> found;
    for (const uint32_t id : candidates)
        if (const int d = bounded_edit_distance(wanted, key(id), edits); d <= edits)
            found.push_back({id, d});
    return found;
}

std::vector<street_key_index::near_key> street_key_index::nearest(std::string_view wanted, size_t n) const
{
    std::vector<near_key> found = find_near(wanted);
    // Beyond the index's reach only a walk finds them: this is for the rare
    // search that found nothing.
    if (found.size() < n) {
        found.clear();
        for (uint32_t id = 0; id < ends_.size(); ++id)
            if (const int d = bounded_edit_distance(wanted, key(id), max_edit_limit); d <= max_edit_limit)
                found.push_back({id, d});
    }
    const auto closer = [](const near_key& a, const near_key& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.key < b.key);
    };
    std::sort(found.begin(), found.end(), closer);
    if (found.size() > n)
        found.resize(n);
    return found;
}

}  // namespace quill
