/*
 * Enters one chain into the address table being built: first its primary street and end points,
 * then its inner points, alternate names and address ranges, tied to it by the index add_chain
 * returns.
 */
#include "desk/prep/edges_addresses.h"

namespace quill {

namespace {

uint32_t street_of(address_table& table, const street_name_parts& p)
{
    return table.street_id(p.prefix_direction, p.name, p.type, p.suffix_direction);
}

}  // namespace

void add_edge_addresses(address_builder& builder, const chain_fields& chain, const street_name_parts& primary,
                        const std::vector<street_name_parts>& alternates, const std::vector<geo_point>& points,
                        const edge_address_fields& fields)
{
    address_table& table = builder.table();
    const uint32_t k = builder.add_chain(chain.tlid, chain.state, chain.county, street_of(table, primary),
                                         points.front(), points.back());
    // points needs at least two entries: of 5, the first and last are the end points and 3 are
    // inner; of 2, none is.
    builder.add_inner_points(k, points.data() + 1, points.size() - 2);
    for (const street_name_parts& name : alternates)
        builder.add_alternate(k, street_of(table, name));
    for (const address_side side : {address_side::left, address_side::right}) {
        const size_t s = size_t(side);
        address_range range;
        // A side for which make_address_range answers false gets no range.
        if (make_address_range(table, fields.from[s], fields.to[s], ' ', ' ', fields.zip[s], range))
            builder.add_range(k, side, range);
    }
}

}  // namespace quill
