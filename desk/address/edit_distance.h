#pragma once
// How far apart two names are for a misspelling: the Levenshtein distance
// (one letter put in, left out or changed per edit), counted only up to a
// small limit, since beyond it the names are not the same street.
#include <string_view>

namespace quill {

constexpr int max_edit_limit = 4;

// The distance between a and b, byte for byte, when it is at most limit;
// limit + 1 when it is more. limit is taken within 0..max_edit_limit. Works
// in a band of 2 * limit + 1 cells per row, on the stack.
int bounded_edit_distance(std::string_view a, std::string_view b, int limit);

}  // namespace quill
