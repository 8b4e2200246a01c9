#include "desk/prep/mtfcc_table.h"
namespace quill {
const char* cfcc_for_mtfcc(std::string_view mtfcc, bool us_route)
{
    if (mtfcc == "S1100") return "A11";
    if (mtfcc == "S1200") return us_route ? "A21" : "A31";
    if (mtfcc == "S1400") return "A41";
    if (mtfcc == "S1630") return "A63";
    return nullptr;
}
bool is_us_route_name(std::string_view full_name) { return full_name.substr(0, 6) == "US Hwy"; }
}  // namespace quill
