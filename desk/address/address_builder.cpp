/*
 * Gathers road chains and their scattered parts in flat lists, then assembles them into one table.
 * The add calls append entries tagged with a chain number, so parts may come in any order once
 * add_chain() has answered that number. finish() groups each list by chain with a counting sort,
 * walks the chains by number and copies those with a range from the working table into a new one.
 * Street, place and text ids passed in must come from table(), because finish() looks them up
 * there.
 */
#include "desk/address/address_builder.h"

#include <charconv>

#include "common/text_compare.h"

namespace quill {

namespace {

bool all_digits(std::string_view text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    // An empty text has no wrong character but is still no number.
    return !text.empty();
}

// A number as its value when that spells it back the same, else as a text.
void set_number(address_table& table, std::string_view text, uint32_t& number, uint8_t& flags, uint8_t text_flag)
{
    // "0" is kept as a number, while "007" goes in as text because the value 7 would not spell it
    // back.
    if (all_digits(text) && (text.size() == 1 || text[0] != '0')) {
        uint32_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // A number too large for 32 bits, such as 4294967296, makes from_chars() report an error
        // and falls through to the text form.
        if (error == std::errc() && end == text.data() + text.size()) {
            number = value;
            return;
        }
    }
    number = table.text_id(text);
    // The flag marks number as a text id. It is added rather than assigned, since both ends of a
    // range share one flags field.
    flags |= text_flag;
}

// The entries of each group together, groups in order, entries of a group
// in the order given: answers the entries' indexes and fills starts (one
// more than groups) with where each group begins.
template <class Entry, class Group>
std::vector<uint32_t> grouped(const std::vector<Entry>& entries, size_t groups, Group group_of,
                              std::vector<uint32_t>& starts)
{
    // A counting sort: each group's size is counted one slot late, so the running sum turns sizes
    // into starts. Entries of groups 2, 0, 2 with three groups count as 0, 1, 0, 2, become starts
    // 0, 1, 1, 3 and give the order 1, 0, 2. A group number must be below groups; it is not
    // checked.
    starts.assign(groups + 1, 0);
    for (const Entry& e : entries)
        ++starts[group_of(e) + 1];
    for (size_t g = 0; g < groups; ++g)
        starts[g + 1] += starts[g];
    std::vector<uint32_t> order(entries.size());
    // A moving copy, because starts must still hold the beginnings afterwards. Filling in index
    // order keeps entries of one group in the order they came.
    std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
    for (uint32_t i = 0; i < entries.size(); ++i)
        order[next[group_of(entries[i])]++] = i;
    return order;
}

}  // namespace

uint32_t address_builder::add_chain(int32_t tlid, int state, int county, uint32_t street, geo_point from, geo_point to)
{
    const uint32_t chain = uint32_t(chains_.size());
    chains_.push_back({tlid, uint16_t(state), uint16_t(county), street, from, to});
    // emplace() keeps the first entry for a repeated TLID. The later chain still has its own
    // number, but find() does not lead to it.
    by_tlid_.emplace(tlid, chain);
    return chain;
}

uint32_t address_builder::find(int32_t tlid) const
{
    const auto found = by_tlid_.find(tlid);
    return found == by_tlid_.end() ? no_chain : found->second;
}

void address_builder::add_inner_points(uint32_t chain, const geo_point* points, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        points_.push_back({chain, points[i]});
}

void address_builder::add_range(uint32_t chain, address_side side, const address_range& range)
{
    ranges_.push_back({chain, side, range});
}

void address_builder::add_alternate(uint32_t chain, uint32_t street)
{
    alternates_.push_back({chain, street});
}

void address_builder::set_place(uint32_t chain, address_side side, uint32_t place)
{
    // Unlike the other parts this is written straight into the chain, which must exist; a second
    // call for the same side replaces the first.
    chains_[chain].place[size_t(side)] = place;
}

address_table address_builder::finish()
{
    std::vector<uint32_t> point_starts, range_starts, alternate_starts;
    const std::vector<uint32_t> point_order =
        grouped(points_, chains_.size(), [](const point_entry& e) { return e.chain; }, point_starts);
    // Left before right within a chain.
    const std::vector<uint32_t> range_order = grouped(
        ranges_, chains_.size() * 2, [](const range_entry& e) { return e.chain * 2 + uint32_t(e.side); },
        range_starts);
    const std::vector<uint32_t> alternate_order =
        grouped(alternates_, chains_.size(), [](const alternate_entry& e) { return e.chain; }, alternate_starts);

    // Only the names and texts of the chains kept go to the table.
    address_table table;
    // Upper bounds, with two end nodes for each chain; chains skipped below leave some of the room
    // unused.
    table.reserve(chains_.size(), alternates_.size(), ranges_.size(), points_.size() + 2 * chains_.size());
    address_table::entry_copy copy(table, table_);
    std::vector<geo_point> points;
    std::array<std::vector<address_range>, 2> ranges;
    std::vector<uint32_t> alternates;
    for (uint32_t k = 0; k < chains_.size(); ++k) {
        // Groups 2k and 2k + 1 are the two sides of chain k, so equal starts at 2k and 2k + 2 mean
        // that neither side has a range.
        if (range_starts[2 * k] == range_starts[2 * k + 2])
            continue;
        const chain_entry& c = chains_[k];
        // In the order append() copies a chain's entries, so that a table
        // appended to an empty one stays the same.
        address_table::chain_parts parts = copy.chain(c.tlid, c.state, c.county, c.street, c.place);
        alternates.clear();
        for (uint32_t i = alternate_starts[k]; i < alternate_starts[k + 1]; ++i)
            alternates.push_back(copy.street(alternates_[alternate_order[i]].street));
        // The end nodes enclose the inner points, so a chain without inner points still gets two.
        points.assign(1, c.from);
        for (uint32_t i = point_starts[k]; i < point_starts[k + 1]; ++i)
            points.push_back(points_[point_order[i]].point);
        points.push_back(c.to);
        for (size_t s = 0; s < 2; ++s) {
            ranges[s].clear();
            for (uint32_t i = range_starts[2 * k + s]; i < range_starts[2 * k + s + 1]; ++i)
                ranges[s].push_back(copy.range(ranges_[range_order[i]].range));
        }
        parts.alternates = alternates;
        parts.points = points;
        parts.ranges = {ranges[0], ranges[1]};
        table.add_chain(parts);
    }
    *this = address_builder();
    return table;
}

bool make_address_range(address_table& table, std::string_view from, std::string_view to, char from_imputed,
                        char to_imputed, std::string_view zip, address_range& range)
{
    from = trim_blanks(from);
    to = trim_blanks(to);
    if (from.empty() && to.empty())
        return false;
    // Clears old flags, which set_number() only adds to. When just one end is blank it is stored
    // as the empty text, since that is not all digits.
    range = address_range{};
    set_number(table, from, range.from, range.flags, address_range::from_is_text);
    set_number(table, to, range.to, range.flags, address_range::to_is_text);
    range.from_imputed = from_imputed;
    range.to_imputed = to_imputed;
    zip = trim_blanks(zip);
    // Five digits always fit, so the result needs no test. Leading zeros are lost in the value:
    // "01234" is stored as 1234.
    if (zip.size() == 5 && all_digits(zip))
        std::from_chars(zip.data(), zip.data() + zip.size(), range.zip);
    return true;
}

}  // namespace quill
