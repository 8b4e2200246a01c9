#pragma once
// Ordinal street names, typed in words or in figures ("Sixteenth",
// "twenty-first", "21ST", "2d"), in the one form the Census files write:
// figures and the English suffix ("16th", "21st").
#include <span>
#include <string>
#include <string_view>

namespace quill {

// The ordinal that starts words, written in that form into form. Returns
// how many words it took: 2 for "twenty first", 1 for "twenty-first" or
// "21st", 0 when words does not start with an ordinal (form untouched).
// Words are read up to ninety-ninth; figures have no such bound.
size_t read_ordinal(std::span<const std::string_view> words, std::string& form);

}  // namespace quill
