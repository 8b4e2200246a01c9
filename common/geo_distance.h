#pragma once
#include <cstdint>

namespace quill {

// The program's one Earth radius; every mileage it shows is based on it.
constexpr double earth_radius_miles = 3986.250408909693;

// Great-circle distance in miles; arguments in micro-degrees, latitude first.
double distance_miles(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2);

}  // namespace quill
