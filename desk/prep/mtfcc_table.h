#pragma once
// The road class of a TIGER/Line EDGES record: its MAF/TIGER feature class
// (MTFCC) as the 2000-era census feature class code (CFCC) the import keeps.
#include <string_view>

namespace quill {

// The three-character CFCC ("A41") of a road class, the US routes among the
// secondary roads apart; nullptr for every class that is no road the map
// keeps (rail, water, boundaries, medians, unknown codes).
const char* cfcc_for_mtfcc(std::string_view mtfcc, bool us_route);

// Whether a full name is the name of a US numbered route: "US Hwy 17",
// "US Rte 1", "US 17", "US-17", with the Census's qualifiers of a route
// that is still signed as one ("US Hwy 17 Byp", "Bus US Hwy 20", "Alt US
// Hwy 1") and an address direction in front ("N US Hwy 1"). A former route
// ("Old US Hwy 17", "Old US 17 Rd") and a name without its number ("US Hwy",
// "USA Pkwy", "US Steel Rd") are not. Case ignored.
bool is_us_route_name(std::string_view full_name);

}  // namespace quill
