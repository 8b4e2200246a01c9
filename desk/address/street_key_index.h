#pragma once
// The distinct street keys of a map, looked up exactly or by a misspelling
// of at most two edits.
//
// The misspelt look-up is a partition index: each key of length L is cut
// into three pieces of fixed places (lengths L/3, the longer ones last).
// Two edits can touch at most two of them, so a key within two edits of a
// typed one holds one piece unchanged, found in the typed key shifted by
// at most two places. Each key is filed under its three pieces (by a hash
// of length, piece number and text); a look-up tries the pieces of the
// five lengths L-2..L+2 at the shifts the edits allow (some piece has at
// most i edits before it and 2 - i after it, so piece i lies at most i
// places from its own start), and the few keys filed there are checked
// with the edit distance. Each key also keeps the set of letters and
// digits it holds: an edit changes at most two members of the set, so a
// key whose set differs from the typed one's in more members is passed
// over without reading its text. Three entries a key and no walk over
// the keys, where a deletion index would file some L*L/2 variants a key
// and a q-gram index would walk the long lists of the grams every street
// type and direction gives ("st", "ave").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

class street_key_index {
public:
    static constexpr int max_misspelling = 2;

    struct near_key {
        uint32_t key;
        int distance;
    };

    street_key_index() = default;
    // keys in any order, duplicates allowed; key_of[i] becomes the id of
    // keys[i].
    street_key_index(const std::vector<std::string>& keys, std::vector<uint32_t>& key_of);

    size_t size() const { return ends_.size(); }
    std::string_view key(uint32_t id) const
    {
        const uint32_t begin = id == 0 ? 0 : ends_[id - 1];
        return std::string_view(pool_).substr(begin, ends_[id] - begin);
    }
    std::optional<uint32_t> find(std::string_view key) const;
    // The keys within max_misspelling edits of key, itself included, in no
    // order.
    std::vector<near_key> find_near(std::string_view key) const;
    // Up to n keys nearest to key within max_edit_limit edits, nearest
    // first, then in key order.
    std::vector<near_key> nearest(std::string_view key, size_t n) const;

    size_t memory_bytes() const
    {
        return pool_.capacity() + ends_.capacity() * sizeof(uint32_t) + letters_.capacity() * sizeof(uint32_t) +
               pieces_.capacity() * sizeof(piece);
    }

private:
    struct piece {
        uint32_t hash, key;
        bool operator<(const piece& other) const { return hash < other.hash || (hash == other.hash && key < other.key); }
    };

    // Keys sorted, key i is pool_[ends_[i-1], ends_[i]).
    std::string pool_;
    std::vector<uint32_t> ends_;
    std::vector<uint32_t> letters_;  // of each key, see letter_set
    std::vector<piece> pieces_;  // sorted
};

}  // namespace quill
