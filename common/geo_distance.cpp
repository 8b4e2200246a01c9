/*
 * Computes the great-circle distance between two points, given in millionths of a degree, with the
 * haversine formula.
 */
#include "common/geo_distance.h"

#include <cmath>

namespace quill {

namespace {
double to_radians(int32_t micro_degrees)
{
    return micro_degrees * 1e-6 * 0.017453292519943295;
}
}  // namespace

double distance_miles(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2)
{
    const double phi1 = to_radians(lat1);
    const double phi2 = to_radians(lat2);
    const double dlat = std::fabs(phi2 - phi1);
    // Needs no wrap at the 180th meridian: 179 and -179 degrees differ by 358, and sin² of 179
    // equals sin² of 1.
    const double dlon = std::fabs(to_radians(lon2) - to_radians(lon1));
    const double s_lon = std::sin(dlon / 2);
    const double s_lat = std::sin(dlat / 2);
    const double a = std::cos(phi1) * std::cos(phi2) * s_lon * s_lon + s_lat * s_lat;
    return 2 * std::asin(std::sqrt(a)) * earth_radius_miles;
}

}  // namespace quill
