#pragma once
#include <string_view>
namespace quill {
const char* cfcc_for_mtfcc(std::string_view mtfcc, bool us_route);
bool is_us_route_name(std::string_view full_name);
}  // namespace quill
