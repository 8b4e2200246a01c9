#pragma once
#include <string>
#include <string_view>
namespace quill {
struct street_name_parts { std::string prefix_direction, name, type, suffix_direction; };
street_name_parts split_full_name(std::string_view full_name);
}  // namespace quill
