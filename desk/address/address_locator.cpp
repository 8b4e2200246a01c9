/*
 * Turns a map point into the nearest road chain, the side of it the point lies on and an estimated
 * house number. The constructor cuts the table's chain list into runs of one state and county and
 * builds a grid with a bounding box for each. A query asks the grid whose box is nearest, then
 * those whose box could still compete. The winning chain is projected onto, and the fraction along
 * it is turned into a number by a range of that side or, failing that, of the other.
 */
#include "desk/address/address_locator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "desk/address/house_point.h"

namespace quill {

namespace {

// The first range of the side whose both ends are plain numbers: the
// others ("12-34", "B4698") have no number to spread along the chain.
const address_range* numbered_range(const address_table& table, const address_chain& chain, address_side side)
{
    // The INT32_MAX test is what lets locate cast both ends to int32_t without loss; a range
    // beyond it is passed over like a flagged one.
    for (const address_range& r : table.ranges(chain, side))
        if ((r.flags & address_range::all_flags) == 0 && r.from <= INT32_MAX && r.to <= INT32_MAX)
            return &r;
    return nullptr;
}

// No chain of the box lies nearer to (x, y) than this, as the grid measures.
double box_distance(int64_t left, int64_t bottom, int64_t right, int64_t top, int32_t x, int32_t y)
{
    // Zero while x lies within the box's span, else the gap to the nearer edge: left 100, right
    // 200 and x 250 give max(-150, 0, 50) = 50.
    const double dx = double(std::max<int64_t>({left - x, 0, x - right}));
    const double dy = double(std::max<int64_t>({bottom - y, 0, y - top}));
    return std::sqrt(dx * dx + dy * dy);
}

address_side other(address_side side) { return side == address_side::left ? address_side::right : address_side::left; }

}  // namespace

std::string street_text(const address_table& table, const address_chain& chain)
{
    const street_name& name = table.street(chain.street);
    std::string text;
    for (const uint32_t part : {name.prefix_direction, name.name, name.type, name.suffix_direction}) {
        const std::string_view word = table.text(part);
        if (word.empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += word;
    }
    return text;
}

address_locator::address_locator(const address_table& table) : m_table(table)
{
    const std::span<const address_chain> chains = table.chains();
    // A run ends where state or county changes. A county split over two runs would get two grids:
    // more boxes to test, but the same nearest chain.
    for (size_t first = 0; first < chains.size();) {
        size_t end = first + 1;
        while (end < chains.size() && chains[end].state == chains[first].state &&
               chains[end].county == chains[first].county)
            ++end;
        // The box starts inside out, so the first point sets all four edges.
        county_grid county{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN, {}};
        std::vector<polyline_grid::polyline> lines;
        lines.reserve(end - first);
        for (size_t i = first; i < end; ++i) {
            const std::span<const geo_point> points = table.points(chains[i]);
            // The id is the index in the whole table, not in the run: locate compares ids across
            // grids and looks the chain up by them.
            lines.push_back({points, uint32_t(i)});
            for (const geo_point& p : points) {
                county.left = std::min<int64_t>(county.left, p.x);
                county.right = std::max<int64_t>(county.right, p.x);
                county.bottom = std::min<int64_t>(county.bottom, p.y);
                county.top = std::max<int64_t>(county.top, p.y);
            }
        }
        county.grid.build(std::move(lines));
        // Runs without anything to find are dropped here, because locate uses the hit's line of a
        // grid without testing it.
        if (!county.grid.empty())
            m_counties.push_back(std::move(county));
        first = end;
    }
}

bool address_locator::locate(geo_point point, located_address& out) const
{
    if (m_counties.empty())
        return false;
    auto bound = [&](const county_grid& c) { return box_distance(c.left, c.bottom, c.right, c.top, point.x, point.y); };
    size_t nearest_box = 0;
    double nearest_bound = bound(m_counties[0]);
    for (size_t i = 1; i < m_counties.size(); ++i)
        if (const double b = bound(m_counties[i]); b < nearest_bound) {
            nearest_box = i;
            nearest_bound = b;
        }
    // The county nearest first, then those whose box could hold a chain as
    // near; ties go to the first chain of the table, as in one grid.
    polyline_grid::hit hit = m_counties[nearest_box].grid.nearest(point.x, point.y);
    for (size_t i = 0; i < m_counties.size(); ++i) {
        // The margin covers the truncation of the distances.
        if (i == nearest_box || bound(m_counties[i]) > double(hit.distance) + 2)
            continue;
        // Each better hit tightens the test above for the boxes still to come. At distance 50 a
        // box 51.9 away is asked, one 52.5 away is skipped.
        const polyline_grid::hit other = m_counties[i].grid.nearest(point.x, point.y);
        if (other.distance < hit.distance || (other.distance == hit.distance && other.line->id < hit.line->id))
            hit = other;
    }
    const address_chain& chain = m_table.chain(hit.line->id);
    const chain_projection at = project_onto_chain(hit.line->points, point);
    out.chain = hit.line->id;
    out.distance = hit.distance;
    out.metres = at.metres;
    out.side = at.side;
    out.number_side = out.side;
    const address_range* range = numbered_range(m_table, chain, out.side);
    if (!range) {
        out.number_side = other(out.side);
        range = numbered_range(m_table, chain, out.number_side);
    }
    out.number.clear();
    out.text = street_text(m_table, chain);
    // Without a numeric range on either side the result still counts as located: the street alone,
    // with number_side put back to the point's own side.
    if (!range) {
        out.number_side = out.side;
        return true;
    }
    const int32_t number = house_number_at_fraction(int32_t(range->from), int32_t(range->to), at.fraction);
    out.number = std::to_string(number);
    out.text = "about " + out.number + " " + out.text;
    // ZIP 0 means none. The padding restores leading zeros, so 2134 is shown as ", 02134".
    if (range->zip != 0) {
        char zip[16];
        std::snprintf(zip, sizeof zip, ", %05u", unsigned(range->zip));
        out.text += zip;
    }
    return true;
}

}  // namespace quill
