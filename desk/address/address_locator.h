#pragma once
// The address at a map point, as the status bar shows it beside the mouse's
// position: the side of the nearest road chain of the address table, and
// the number its range gives at the point's projection ("about 1598
// Pennsylvania Ave NW, 20500").
#include <cstdint>
#include <string>
#include <vector>

#include "common/polyline_grid.h"
#include "desk/address/address_table.h"

namespace quill {

struct located_address {
    uint32_t chain = 0;  // in the table
    address_side side = address_side::left;  // the chain's side the point lies on
    // The side whose range gave the number: side's own, else the other one.
    address_side number_side = address_side::left;
    std::string number;  // "1598"; empty when neither side has a range of numbers
    // "about 1598 Pennsylvania Ave NW, 20500", or the street alone; Latin-1
    // as the table's texts.
    std::string text;
    int32_t distance = 0;  // to the chain, in the pick's micro-degrees
    double metres = 0;     // to the chain
};

// Nearest is nearest as the street pick measures it (micro-degrees,
// longitude and latitude alike), so that the address shown is of the street
// a click would pick. Holds the table's points: it must outlive the
// locator and stay unchanged. One query at a time.
class address_locator {
public:
    explicit address_locator(const address_table& table);
    // False when the table has no chain to locate on.
    bool locate(geo_point point, located_address& out) const;

private:
    // One grid per county's run of chains: one grid over counties far apart
    // would have cells as wide as the gap between them lets.
    struct county_grid {
        int64_t left, bottom, right, top;  // the box of its chains' points
        polyline_grid grid;                // id: the chain's index in the table
    };
    const address_table& m_table;
    std::vector<county_grid> m_counties;
};

// A chain's street as its parts, the absent ones left out ("Pennsylvania Ave NW").
std::string street_text(const address_table& table, const address_chain& chain);

}  // namespace quill
