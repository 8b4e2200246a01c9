#pragma once
// Where a house number lies along one side of a chain, from the range of
// numbers the Census gives that side, and back: the number at a point.
// The numbers are spread evenly over the chain's length, as the Census
// intends its ranges to be read.
#include <cstdint>
#include <span>

#include "common/geo_types.h"
#include "desk/address/address_side.h"

namespace quill {

// How far from the middle of the street a house is put.
constexpr double house_offset_metres = 10.0;

// Whether number belongs to the range from..to (either may be the larger):
// within it, and of its parity when both ends have the same one ("100"
// to "198" holds even numbers only; "101" to "198" holds both).
bool number_in_range(int32_t number, int32_t from, int32_t to);

// The point of number on the chain (its points in order from the from
// node, at least one) whose side has the range from..to: along the chain
// at the fraction (number - from) / (to - from) of its length, the middle
// when from == to, then house_offset_metres to the side, square to the
// piece of the chain it falls on. A number outside the range stops at the
// nearer end. Lengths are measured in metres on a plane whose longitude is
// scaled by the cosine of the chain's latitude.
geo_point house_point(std::span<const geo_point> chain, int32_t from, int32_t to, address_side side,
                      int32_t number);

// Where point lies beside a chain (its points in order, at least one), on
// the plane house_point measures on.
struct chain_projection {
    // The fraction of the chain's length, 0 at the from node and 1 at the
    // to node, at which the chain's point nearest to point lies; 0 for a
    // chain of no length.
    double fraction = 0;
    double metres = 0;  // from point to that nearest point
    // The side of the piece that nearest point lies on; on its line, left.
    address_side side = address_side::left;
};
chain_projection project_onto_chain(std::span<const geo_point> chain, geo_point point);

double chain_fraction(std::span<const geo_point> chain, geo_point point);

// The number of the range from..to at point, of the range's parity when it
// has one ("about 1598"): the reverse of house_point, up to rounding.
int32_t house_number_at(std::span<const geo_point> chain, int32_t from, int32_t to, geo_point point);
// The same at a fraction of the chain's length.
int32_t house_number_at_fraction(int32_t from, int32_t to, double fraction);

}  // namespace quill
