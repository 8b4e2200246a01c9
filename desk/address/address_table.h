#pragma once
// The address table of a map: the house-number ranges of its road chains,
// for the address search to walk. Flat arrays, every text interned once:
// a chain refers to its street names, places and points by index, and its
// ranges, points and alternate names lie in one run each.
//
// Per road chain (a TIGER/Line chain or edge, by TLID): its state and
// county, its primary street name in the parts the files keep apart
// ("Pennsylvania" "Ave" "NW": with another suffix direction it is another
// street), its alternate names, its points from its from node to its to
// node, and per side (left and right, seen from the from node) its ranges
// and place. Texts are Latin-1, as in the street layer files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/geo_types.h"
#include "desk/address/address_side.h"

namespace quill {

// One range of house numbers on one side of a chain, from the number at
// its from end to the one at its to end. A number is a plain integer, or,
// when the file writes something else ("12-34", "B4698", or nothing at one
// end), the index of that text, flagged.
struct address_range {
    enum : uint8_t { from_is_text = 1, to_is_text = 2, all_flags = 3 };
    uint32_t from = 0, to = 0;
    uint32_t zip = 0;  // five digits as a number; 0: none
    uint8_t flags = 0;
    // The imputed-address flags as the file writes them (' ' when blank).
    char from_imputed = ' ', to_imputed = ' ';
    bool operator==(const address_range&) const = default;
};

// A street name as text indexes of its parts; an absent part is the empty
// text.
struct street_name {
    uint32_t prefix_direction = 0, name = 0, type = 0, suffix_direction = 0;
    bool operator==(const street_name&) const = default;
};

// A place a chain side lies in: its FIPS 55 code in its state, and its
// name (empty when the county's files do not give it).
struct address_place {
    uint8_t state = 0;
    uint32_t code = 0;
    uint32_t name = 0;
    bool operator==(const address_place&) const = default;
};

inline constexpr uint32_t no_place = UINT32_MAX;

struct address_chain {
    int32_t tlid = 0;
    uint8_t state = 0;
    uint16_t county = 0;
    uint32_t street = 0;
    std::array<uint32_t, 2> place{no_place, no_place};  // left, right
    uint32_t first_alternate = 0;
    uint16_t alternate_count = 0;
    uint32_t first_point = 0, point_count = 0;
    // The left ranges, then the right ones.
    uint32_t first_range = 0;
    std::array<uint16_t, 2> range_count{};
    bool operator==(const address_chain&) const = default;
};

class address_table {
public:
    // A chain as it is added: its parts, which the table copies.
    struct chain_parts {
        int32_t tlid = 0;
        int state = 0, county = 0;
        uint32_t street = 0;
        std::array<uint32_t, 2> place{no_place, no_place};
        std::span<const uint32_t> alternates;
        std::span<const geo_point> points;
        std::array<std::span<const address_range>, 2> ranges;
    };

    size_t chain_count() const { return chains_.size(); }
    const address_chain& chain(size_t i) const { return chains_[i]; }
    std::span<const address_chain> chains() const { return chains_; }
    std::span<const address_range> ranges(const address_chain& c, address_side side) const
    {
        const size_t first = c.first_range + (side == address_side::right ? c.range_count[0] : 0);
        return {ranges_.data() + first, c.range_count[size_t(side)]};
    }
    std::span<const geo_point> points(const address_chain& c) const
    {
        return {points_.data() + c.first_point, c.point_count};
    }
    std::span<const uint32_t> alternates(const address_chain& c) const
    {
        return {alternates_.data() + c.first_alternate, c.alternate_count};
    }
    size_t range_count() const { return ranges_.size(); }
    size_t point_count() const { return points_.size(); }
    size_t alternate_count() const { return alternates_.size(); }

    size_t street_count() const { return streets_.size(); }
    const street_name& street(uint32_t id) const { return streets_[id]; }
    size_t place_count() const { return places_.size(); }
    const address_place& place(uint32_t id) const { return places_[id]; }
    size_t text_count() const { return text_ends_.size(); }
    std::string_view text(uint32_t id) const
    {
        const uint32_t begin = id == 0 ? 0 : text_ends_[id - 1];
        return std::string_view(texts_).substr(begin, text_ends_[id] - begin);
    }
    // A range's number as the file wrote it.
    std::string from_text(const address_range& r) const { return number_text(r.from, r.flags & r.from_is_text); }
    std::string to_text(const address_range& r) const { return number_text(r.to, r.flags & r.to_is_text); }

    // The index of a text, a street name or a place, added when new. The
    // empty text is always index 0. The texts given are copied, so they
    // must not be views of this table's own.
    uint32_t text_id(std::string_view text);
    uint32_t street_id(std::string_view prefix_direction, std::string_view name, std::string_view type,
                       std::string_view suffix_direction);
    uint32_t place_id(int state, uint32_t code, std::string_view name);

    // Room for that many more of each, so that adding them moves nothing.
    void reserve(size_t chains, size_t alternates, size_t ranges, size_t points);
    // Adds a chain after the others. Every index in it must be the table's.
    // An array that would pass 2^32 entries (or a chain's count its field)
    // throws std::bad_alloc, as memory running out does.
    void add_chain(const chain_parts& chain);
    // Adds the chains of another table after these, with the names, places
    // and texts they use (only those: the rest of other's tables stays
    // behind).
    void append(const address_table& other);

    // The entries of another table as this one's, added when first asked
    // for: what a chain of the other refers to, for a chain added here.
    class entry_copy {
    public:
        entry_copy(address_table& into, const address_table& from);
        uint32_t text(uint32_t id);
        uint32_t street(uint32_t id);
        uint32_t place(uint32_t id);  // no_place stays
        address_range range(address_range r);  // the texts of its numbers
        // A chain's own fields, its street and places copied.
        chain_parts chain(int32_t tlid, int state, int county, uint32_t street, std::array<uint32_t, 2> place);

    private:
        address_table& into_;
        const address_table& from_;
        std::vector<uint32_t> texts_, streets_, places_;
    };

    // The same chains with the same parts, name and place tables.
    bool operator==(const address_table& other) const;

private:
    friend class address_file_access;
    std::string number_text(uint32_t number, bool is_text) const;
    uint32_t intern_street(const street_name& ids);
    uint32_t intern_place(const address_place& place);

    // Text i is texts_[text_ends_[i-1], text_ends_[i]); text 0 is empty.
    std::string texts_;
    std::vector<uint32_t> text_ends_{0};
    std::vector<street_name> streets_;
    std::vector<address_place> places_;
    std::vector<address_chain> chains_;
    std::vector<uint32_t> alternates_;
    std::vector<address_range> ranges_;
    std::vector<geo_point> points_;

    // The indexes of what is interned, made on first use (a table read from
    // a file has none until something is added).
    struct key_hash {
        size_t operator()(const std::array<uint32_t, 4>& key) const;
    };
    struct text_hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, uint32_t, text_hash, std::equal_to<>> text_index_;
    std::unordered_map<std::array<uint32_t, 4>, uint32_t, key_hash> street_index_, place_index_;
    bool indexed_ = false;
    void index_all();
};

}  // namespace quill
