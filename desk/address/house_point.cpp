/*
 * Converts between house numbers and points by way of a fraction of the chain's length.
 * house_point goes from number to fraction to the piece of the chain there, then steps sideways;
 * project_onto_chain finds the nearest piece and gives back fraction, distance and side, from
 * which house_number_at gets a number. Both directions measure on the same plane, built afresh
 * from the chain, so their fractions agree.
 */
#include "desk/address/house_point.h"

#include <algorithm>
#include <cmath>

#include "common/geo_distance.h"

namespace quill {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double metres_per_mile = 1609.344;
// With the program's one Earth radius.
constexpr double metres_per_micro_degree = earth_radius_miles * metres_per_mile * pi / 180.0 / 1e6;

// A plane in metres around the chain: x east, y north.
struct plane {
    double cos_latitude;

    // Needs a chain with at least one point, so callers turn an empty one away first. One cosine,
    // at the mean latitude of the two end points, serves the whole chain.
    explicit plane(std::span<const geo_point> chain)
        : cos_latitude(std::cos((double(chain.front().y) + chain.back().y) / 2 * 1e-6 * pi / 180.0))
    {
    }
    double x(const geo_point& p) const { return p.x * metres_per_micro_degree * cos_latitude; }
    double y(const geo_point& p) const { return p.y * metres_per_micro_degree; }
    double length(const geo_point& a, const geo_point& b) const { return std::hypot(x(b) - x(a), y(b) - y(a)); }
    double total_length(std::span<const geo_point> chain) const
    {
        double total = 0;
        for (size_t i = 1; i < chain.size(); ++i)
            total += length(chain[i - 1], chain[i]);
        return total;
    }
};

int32_t round_to_micro_degrees(double value) { return saturate_int32(std::llround(value)); }

}  // namespace

bool number_in_range(int32_t number, int32_t from, int32_t to)
{
    const auto [low, high] = std::minmax(from, to);
    if (number < low || number > high)
        return false;
    // 100 to 198 differ by an even 98, so 151 is refused; 101 to 198 differ by 97, so 150 and 151
    // both belong. The remainder may be negative, hence the comparison with 0 only. The 64-bit
    // differences cannot overflow.
    const bool one_parity = (int64_t(from) - to) % 2 == 0;
    return !one_parity || (int64_t(number) - from) % 2 == 0;
}

geo_point house_point(std::span<const geo_point> chain, int32_t from, int32_t to, address_side side,
                      int32_t number)
{
    if (chain.empty())
        return {};
    const plane flat(chain);
    const double total = flat.total_length(chain);
    // Without length there is no heading to step aside from, so the point comes back without an
    // offset.
    if (chain.size() < 2 || total <= 0)
        return chain.front();
    // The signs cancel when the numbers run down: 175 in 200 to 100 gives -25 / -100 = 0.25. The
    // equal case is split off because it would divide by zero.
    const double fraction =
        from == to ? 0.5 : std::clamp((double(number) - from) / (double(to) - from), 0.0, 1.0);
    const double target = fraction * total;

    // The piece the number falls on: the first of some length that reaches
    // it, or the last of some length when rounding leaves it short.
    size_t piece = 0;
    double piece_start = 0, start = 0;
    for (size_t i = 1; i < chain.size(); ++i) {
        const double length = flat.length(chain[i - 1], chain[i]);
        // Repeated points have no direction, and the divisions by length below need one. Since
        // total is above 0, some piece passes this test and piece ends up at least 1.
        if (length <= 0)
            continue;
        piece = i;
        piece_start = start;
        if (start + length >= target)
            break;
        start += length;
    }
    const geo_point& a = chain[piece - 1];
    const geo_point& b = chain[piece];
    const double length = flat.length(a, b);
    const double t = std::clamp((target - piece_start) / length, 0.0, 1.0);
    const double dx = (flat.x(b) - flat.x(a)) / length, dy = (flat.y(b) - flat.y(a)) / length;
    // The left of a heading (dx, dy) is (-dy, dx).
    const double sign = side == address_side::left ? 1.0 : -1.0;
    // Heading north (0, 1), the left side gives east -10 and north 0, a step to the west.
    const double east = sign * -dy * house_offset_metres, north = sign * dx * house_offset_metres;
    // The place along the piece is interpolated in micro-degrees, and only the offset is turned
    // back from metres. A degree of longitude is shorter by the cosine, so the eastward step is
    // divided by it too.
    const double x = a.x + t * (double(b.x) - a.x) + east / (metres_per_micro_degree * flat.cos_latitude);
    const double y = a.y + t * (double(b.y) - a.y) + north / metres_per_micro_degree;
    return {round_to_micro_degrees(x), round_to_micro_degrees(y)};
}

chain_projection project_onto_chain(std::span<const geo_point> chain, geo_point point)
{
    chain_projection out;
    if (chain.empty())
        return out;
    const plane flat(chain);
    const double px = flat.x(point), py = flat.y(point);
    // This stands as the answer for a chain of one point, for which the loop does not run.
    out.metres = std::hypot(flat.x(chain.front()) - px, flat.y(chain.front()) - py);
    double best_distance = INFINITY, best_along = 0, start = 0;
    for (size_t i = 1; i < chain.size(); ++i) {
        const double ax = flat.x(chain[i - 1]), ay = flat.y(chain[i - 1]);
        const double vx = flat.x(chain[i]) - ax, vy = flat.y(chain[i]) - ay;
        const double length = std::hypot(vx, vy);
        // The dot product over the squared length is the foot of the perpendicular as a share of
        // the piece; the clamp moves a foot beyond the piece to its nearer end. A piece of no
        // length counts as its one point.
        const double t = length > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / (length * length), 0.0, 1.0) : 0.0;
        const double distance = std::hypot(ax + t * vx - px, ay + t * vy - py);
        // With equal distances the earlier piece stays, so at a corner shared by two pieces the
        // first one decides the side.
        if (distance < best_distance) {
            best_distance = distance;
            best_along = start + t * length;
            out.metres = distance;
            // The left of a heading (vx, vy) is where the cross product is positive.
            out.side = vx * (py - ay) - vy * (px - ax) < 0 ? address_side::right : address_side::left;
        }
        start += length;
    }
    out.fraction = start > 0 ? best_along / start : 0;
    return out;
}

double chain_fraction(std::span<const geo_point> chain, geo_point point)
{
    return project_onto_chain(chain, point).fraction;
}

int32_t house_number_at_fraction(int32_t from, int32_t to, double fraction)
{
    const double exact = from + fraction * (double(to) - from);
    // With an odd difference plain rounding will do. Otherwise the step is rounded in twos: 100 to
    // 198 at 0.26 is 125.48, 12.74 pairs from 100, rounded to 13, which gives 126. Equal ends give
    // from itself.
    if ((int64_t(from) - to) % 2 != 0)
        return int32_t(std::lround(exact));
    // The nearest number of the range's parity: from plus an even step.
    return from + 2 * int32_t(std::lround((exact - from) / 2));
}

int32_t house_number_at(std::span<const geo_point> chain, int32_t from, int32_t to, geo_point point)
{
    return house_number_at_fraction(from, to, chain_fraction(chain, point));
}

}  // namespace quill
