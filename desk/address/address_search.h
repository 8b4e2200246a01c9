#pragma once
// Finding a typed address in a map's address table: the chain sides whose
// street is the typed one (its primary or an alternate name, compared by
// street key) and whose ranges hold the number, best first.
//
// What is found, from the finest: the house number (a range holds it); the
// street (the street exists, no range holds the number: the point is the
// range end nearest to it); the ZIP (no street found, or none typed: the
// middle of the ZIP's chains); the city (the same with only the place).
//
// Scores run from 100 down: a house number found on a street of the very
// name typed, in the ZIP, city and state typed, scores 100. Lower for each
// letter misspelt (a name within two edits is found when the name typed is
// none: -10 an edit), a direction given on one side only ("Pennsylvania
// Ave" matches NW and SE alike, -5 each; conflicting directions are other
// streets), an alternate name (-1), a ZIP, city or state that differs (-8)
// or that the map does not give (-2). The street alone starts at 70, less
// up to 10 more with the distance to the nearest range end; the ZIP at 40,
// the city at 30.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/geo_types.h"
#include "desk/address/address_table.h"
#include "desk/address/street_key_index.h"

namespace quill {

enum class address_precision : uint8_t { house_number, street, zip, city };

// "house number", "street", "ZIP", "city".
std::string_view precision_text(address_precision precision);

inline constexpr uint32_t no_chain_found = UINT32_MAX;

struct address_match {
    geo_point point;  // micro-degrees
    address_precision precision = address_precision::city;
    int score = 0;
    // The chain side found (no_chain_found for a ZIP or a city).
    uint32_t chain = no_chain_found;
    address_side side = address_side::left;
    // As a user reads it, in UTF-8: "1600 Pennsylvania Ave NW, Washington,
    // DC 20500".
    std::string address;
};

class address_search {
public:
    // The table must outlive the search and stay as it is.
    explicit address_search(const address_table& table);

    // The best matches of an address typed in UTF-8, at most limit. When
    // none is found, why_none (when given) says why in UTF-8: what is wrong
    // with the text, or "No address found for <typed>" with the street
    // names nearest to the one typed.
    std::vector<address_match> find(std::string_view typed, size_t limit = 10,
                                    std::string* why_none = nullptr) const;

    // Up to n street names of the map nearest to a typed street's key, as
    // the table writes them (UTF-8), nearest first.
    std::vector<std::string> nearest_street_names(std::string_view key, size_t n) const;

    // The memory the search holds beside the table.
    size_t memory_bytes() const;

private:
    struct typed_address;
    struct street_hit {
        uint32_t street;
        int penalty;  // for the name's spelling and directions
    };
    struct area_middle {
        uint32_t id;     // a ZIP, or a place
        uint32_t chain;  // the chain nearest to the middle of the area's
        bool operator<(const area_middle& other) const { return id < other.id; }
    };

    std::vector<street_hit> streets_named(const typed_address& typed, bool misspelt) const;
    void match_streets(const typed_address& typed, const std::vector<street_hit>& streets, size_t limit,
                       std::vector<address_match>& out) const;
    bool match_area(const typed_address& typed, std::vector<address_match>& out) const;
    std::string address_text(std::string_view number, uint32_t street, uint32_t place, int state, uint32_t zip) const;
    int place_penalty(const typed_address& typed, uint32_t place, int state, uint32_t zip) const;

    const address_table& table_;
    // The streets by the key of their name and type alone; their
    // directions are compared apart (direction_code).
    street_key_index keys_;
    std::vector<uint32_t> key_of_street_;
    std::vector<uint8_t> prefix_of_street_, suffix_of_street_;
    // Key -> its streets, and street -> its chains (chain << 1 | 1 when by
    // an alternate name): runs of the second array, from first[i] to
    // first[i + 1].
    std::vector<uint32_t> key_first_, key_streets_;
    std::vector<uint32_t> street_first_, street_chains_;
    std::vector<area_middle> zip_middles_;    // sorted by ZIP
    std::vector<area_middle> place_middles_;  // sorted by place; named places only
};

}  // namespace quill
