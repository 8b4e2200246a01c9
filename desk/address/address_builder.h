#pragma once
// The address table of a county as its files give it: the chains first,
// their shape points, alternate names, further ranges and places later and
// in any order, each part by the chain it belongs to. finish() makes the
// table of the chains that have a range, in the order they were added, each
// with its parts in the order they came.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "desk/address/address_table.h"

namespace quill {

class address_builder {
public:
    static constexpr uint32_t no_chain = UINT32_MAX;

    // Where the texts, street names and places of the parts are interned.
    address_table& table() { return table_; }

    // A road chain with its end nodes; answers its number.
    uint32_t add_chain(int32_t tlid, int state, int county, uint32_t street, geo_point from, geo_point to);
    // The first chain added with this TLID, or no_chain.
    uint32_t find(int32_t tlid) const;

    // The points between the end nodes, in the chain's order.
    void add_inner_points(uint32_t chain, const geo_point* points, size_t n);
    void add_range(uint32_t chain, address_side side, const address_range& range);
    void add_alternate(uint32_t chain, uint32_t street);
    void set_place(uint32_t chain, address_side side, uint32_t place);

    // Leaves the builder empty.
    address_table finish();

private:
    struct chain_entry {
        int32_t tlid;
        uint16_t state, county;
        uint32_t street;
        geo_point from, to;
        std::array<uint32_t, 2> place{no_place, no_place};
    };
    struct point_entry {
        uint32_t chain;
        geo_point point;
    };
    struct range_entry {
        uint32_t chain;
        address_side side;
        address_range range;
    };
    struct alternate_entry {
        uint32_t chain, street;
    };

    address_table table_;
    std::vector<chain_entry> chains_;
    std::unordered_map<int32_t, uint32_t> by_tlid_;
    std::vector<point_entry> points_;
    std::vector<range_entry> ranges_;
    std::vector<alternate_entry> alternates_;
};

// The range of one side of a chain from the texts of its fields (blanks
// around them passed over): a number of digits without a leading zero that
// fits 32 bits is kept as that number, anything else as its text. A ZIP
// code of five digits is kept, any other left out. False, with range
// untouched, when both numbers are blank: the side has no range.
bool make_address_range(address_table& table, std::string_view from, std::string_view to, char from_imputed,
                        char to_imputed, std::string_view zip, address_range& range);

}  // namespace quill
