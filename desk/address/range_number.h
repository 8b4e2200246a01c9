#pragma once
// Whether a range of a chain side holds a typed house number, and where:
// as the plain numbers from, to and number that house_point spreads along
// the chain.
//
// A plain number (figures only) is held by a range of plain ends when it
// lies within them with the range's parity (number_in_range). Any other
// number ("12-34", "221B") is held only where it is written:
// - equal, ASCII case ignored, to the text of one end: at that end;
// - of the form "A-B" (figures, a hyphen, figures) when both ends are of
//   that form with the same A (as numbers: "012-5" has the A of "12-5") and
//   B lies within their B's with their parity: "12-34" in "12-02".."12-98"
//   is placed as 34 in 2..98.
#include <cstdint>
#include <optional>
#include <string_view>

#include "desk/address/address_table.h"

namespace quill {

struct range_spot {
    int32_t from = 0, to = 0, number = 0;
};

// value: the typed number when it is figures only.
std::optional<range_spot> spot_in_range(const address_table& table, const address_range& range,
                                        std::string_view typed, std::optional<int32_t> value);

// The plain end of range nearest to value, with how far it is; empty when
// neither end is plain.
struct nearest_end {
    range_spot spot;
    int64_t distance = 0;
};
std::optional<nearest_end> nearest_range_end(const address_range& range, int32_t value);

// The leading figures of a typed number as a number ("221B" -> 221, "12-34"
// -> 12); empty when it starts with none.
std::optional<int32_t> leading_number(std::string_view typed);

}  // namespace quill
