#include "desk/address/address_locator.h"

#include <cstdio>
#include <vector>

#include "desk/address/house_point.h"

namespace quill {

namespace {

// The first range of the side whose both ends are plain numbers: the
// others ("12-34", "B4698") have no number to spread along the chain.
const address_range* numbered_range(const address_table& table, const address_chain& chain, address_side side)
{
    for (const address_range& r : table.ranges(chain, side))
        if ((r.flags & address_range::all_flags) == 0 && r.from <= INT32_MAX && r.to <= INT32_MAX)
            return &r;
    return nullptr;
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
    std::vector<polyline_grid::polyline> lines;
    lines.reserve(table.chain_count());
    for (uint32_t i = 0; i < table.chain_count(); ++i)
        lines.push_back({table.points(table.chain(i)), i});
    m_grid.build(std::move(lines));
}

bool address_locator::locate(geo_point point, located_address& out) const
{
    const polyline_grid::hit hit = m_grid.nearest(point.x, point.y);
    if (!hit.line)
        return false;
    const address_chain& chain = m_table.chain(hit.line->id);
    const chain_projection at = project_onto_chain(hit.line->points, point);
    out.chain = hit.line->id;
    out.distance = hit.distance;
    out.metres = at.metres;
    out.side = at.side == street_side::left ? address_side::left : address_side::right;
    out.number_side = out.side;
    const address_range* range = numbered_range(m_table, chain, out.side);
    if (!range) {
        out.number_side = other(out.side);
        range = numbered_range(m_table, chain, out.number_side);
    }
    out.number.clear();
    out.text = street_text(m_table, chain);
    if (!range) {
        out.number_side = out.side;
        return true;
    }
    const int32_t number = house_number_at_fraction(int32_t(range->from), int32_t(range->to), at.fraction);
    out.number = std::to_string(number);
    out.text = "about " + out.number + " " + out.text;
    if (range->zip != 0) {
        char zip[16];
        std::snprintf(zip, sizeof zip, ", %05u", unsigned(range->zip));
        out.text += zip;
    }
    return true;
}

}  // namespace quill
