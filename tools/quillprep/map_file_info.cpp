/*
 * Recognises a map data file by its bare name and appends a plain-text summary of its contents to
 * the caller's string. describe_map_file first makes sure that the path is no directory and can be
 * opened, then hands it to the describer for that kind of file. The describer opens the path again
 * through the reader of its format, gathers its counts and formats them, headline first and
 * breakdown after. The describers share no state, and text is only appended to, so what the caller
 * already had in it stays.
 */
#include "map_file_info.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/binary_file.h"
#include "common/text_format.h"
#include "desk/address/address_file.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/place_point.h"
#include "desk/mapdata/state_outline.h"
#include "desk/mapdata/tiger_street.h"

namespace quill {

namespace {

// Drops every carriage return, so a message with CR LF line ends comes out with LF alone: "a\r\nb"
// becomes "a\nb".
std::string console_lines(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// Reads the streets in file order and groups neighbours of the same county into runs, so a county
// whose streets lie in two separate stretches gets two lines. Damage makes the result false, but
// the streets read before it are still counted and described.
bool describe_layer_file(const std::string& path, std::string& text)
{
    binary_reader in;
    if (!in.open(path)) {
        text += "Unable to open " + path + "\n";
        return false;
    }
    // One stretch of consecutive streets of the same county; records == 0 means that no run has
    // begun.
    struct run {
        long records = 0, nodes = 0;
        long forms[4] = {};  // raw, x short, y short, both short
        int64_t start = 0;
    };
    run current;
    county_index_entry county;  // of the current run
    long records = 0, nodes = 0;
    // The run lines are collected apart because the headline comes first in the text, and its
    // totals are known only after the last street.
    std::string errors, runs;
    auto flush = [&] {
        if (current.records == 0)
            return;
        runs += format_text("  county %02d%03d at %lld: %ld streets, %ld nodes (raw %ld, x short %ld, y short %ld, "
                            "both short %ld)\n",
                            int(county.state), int(county.county), (long long)current.start, current.records,
                            current.nodes, current.forms[0], current.forms[1], current.forms[2], current.forms[3]);
    };
    tiger_street street;
    for (;;) {
        const int64_t at = in.position();
        // The flags byte is taken only to learn the coordinate form; the seek below goes back to
        // it, since street.read expects the record from its start.
        const unsigned char* flags = in.take(1);
        if (!flags)
            break;
        // Index into run::forms: short x adds 1 and short y adds 2, so a record with both lands in
        // forms[3] and a raw one in forms[0].
        const int form = (*flags & street_x_short ? 1 : 0) + (*flags & street_y_short ? 2 : 0);
        in.seek(at);
        if (!street.read(in, errors))
            break;
        // The first street must open a run whatever county holds by then, hence the test for zero
        // records beside the comparison.
        if (current.records == 0 || !county.is_county(street.state, street.county)) {
            flush();
            current = run{};
            county.state = street.state;
            county.county = street.county;
            current.start = at;
        }
        ++current.records;
        current.nodes += street.node_count();
        ++current.forms[form];
        ++records;
        nodes += street.node_count();
    }
    // No change of county follows the last run, so it has to be written here; for an empty file
    // this does nothing.
    flush();
    text += format_text("%s: street layer file, %ld streets, %ld nodes, %lld bytes\n", path.c_str(), records, nodes,
                        (long long)in.size());
    text += runs;
    if (!errors.empty())
        text += "  damaged: " + errors;
    return errors.empty();
}

// A failed load yields only the loader's messages and no table.
bool describe_county_index(const std::string& path, std::string& text)
{
    county_list list;
    std::string errors;
    if (!load_county_index(list, path, errors)) {
        text += console_lines(errors);
        return false;
    }
    text += format_text("%s: county index, %d entries\n", path.c_str(), list.count());
    text += "  state county   min x      max x      min y      max y     offsets: places, layers 1..7\n";
    for (const county_index_entry& e : list) {
        text += format_text("  %5d %6d %10d %10d %10d %10d ", int(e.state), int(e.county), int(e.min_x),
                            int(e.max_x), int(e.min_y), int(e.max_y));
        // One column for each of data_file_count offsets; the title line above spells these
        // columns out, so the two must be changed together.
        for (int k = 0; k < data_file_count; ++k)
            text += format_text(" %d", int(e.offsets[k]));
        text += "\n";
    }
    return true;
}

// Counts records until one cannot be read, then judges the file by what is left over: only a file
// used up to its last byte gives true. The maps keep the states in ascending order, whatever the
// order in the file.
bool describe_places(const std::string& path, std::string& text)
{
    binary_reader in;
    if (!in.open(path)) {
        text += "Unable to open " + path + "\n";
        return false;
    }
    std::map<int, long> per_state;
    std::map<std::pair<int, int>, long> per_county;
    long count = 0;
    place_point p;
    while (p.read_place(in)) {
        ++per_state[p.state];
        ++per_county[{p.state, p.county}];
        ++count;
    }
    text += format_text("%s: places file, %ld places in %zu counties\n", path.c_str(), count, per_county.size());
    for (const auto& [state, n] : per_state)
        text += format_text("  state %02d: %ld places\n", state, n);
    if (in.remaining() > 0)
        text += format_text("  %lld bytes at the end are no whole record\n", (long long)in.remaining());
    return in.remaining() == 0;
}

bool describe_outlines(const std::string& path, std::string& text)
{
    state_outline_list list;
    std::string errors;
    // The result is kept for the end instead of being acted on here, so outlines that did get into
    // the list are summarised even when the load failed.
    const bool ok = load_state_outlines(list, path, errors);
    long points = 0;
    std::map<int, std::pair<long, long>> per_state;  // outlines, points
    for (const state_outline& o : list) {
        points += o.point_count();
        // The first outline of a state creates its pair with both counts at zero.
        ++per_state[o.state].first;
        per_state[o.state].second += o.point_count();
    }
    text += format_text("%s: state outlines, %d outlines, %ld points\n", path.c_str(), list.count(), points);
    for (const auto& [state, n] : per_state)
        text += format_text("  state %02d: %ld outlines, %ld points\n", state, n.first, n.second);
    text += console_lines(errors);
    return ok;
}

// Builds county and overall counts in one pass over the chains and, within each chain, over the
// ranges of both sides.
bool describe_addresses(const std::string& path, std::string& text)
{
    address_table table;
    std::string why;
    if (!read_address_file(path, table, why)) {
        text += why + "\n";
        return false;
    }
    struct county_counts {
        long chains = 0, ranges = 0, text_numbers = 0, alternates = 0, points = 0;
    };
    std::map<std::pair<int, int>, county_counts> counties;
    county_counts all;
    // Indexed by the side's numeric value; the headline prints index 0 as left and index 1 as
    // right.
    long sides[2] = {};
    for (const address_chain& c : table.chains()) {
        county_counts& n = counties[{c.state, c.county}];
        // The same step feeds the county and the total, so the headline equals the sum of the
        // county lines.
        for (county_counts* counts : {&n, &all}) {
            ++counts->chains;
            counts->alternates += c.alternate_count;
            counts->points += c.point_count;
        }
        for (const address_side side : {address_side::left, address_side::right}) {
            for (const address_range& r : table.ranges(c, side)) {
                // A range has two end numbers, so this is 0, 1 or 2: a range whose from is text
                // and whose to is not adds 1.
                const long as_text = (r.flags & r.from_is_text ? 1 : 0) + (r.flags & r.to_is_text ? 1 : 0);
                ++sides[size_t(side)];
                for (county_counts* counts : {&n, &all}) {
                    ++counts->ranges;
                    counts->text_numbers += as_text;
                }
            }
        }
    }
    text += format_text("%s: address table, %ld chains, %ld ranges (%ld left, %ld right), %zu street names, %zu "
                        "places, %ld alternate names, %ld points, %ld numbers kept as text, %zu texts, %lld bytes\n",
                        path.c_str(), all.chains, all.ranges, sides[0], sides[1], table.street_count(),
                        table.place_count(), all.alternates, all.points, all.text_numbers, table.text_count(),
                        (long long)std::filesystem::file_size(path));
    for (const auto& [county, n] : counties)
        text += format_text("  county %02d%03d: %ld chains, %ld ranges, %ld alternate names, %ld points\n",
                            county.first, county.second, n.chains, n.ranges, n.alternates, n.points);
    // The first places by name, for a look at what the sides lie in.
    const uint32_t shown = uint32_t(std::min<size_t>(table.place_count(), 10));
    for (uint32_t i = 0; i < shown; ++i) {
        const address_place& p = table.place(i);
        text += format_text("  place %02d %05u: %s\n", int(p.state), unsigned(p.code),
                            std::string(table.text(p.name)).c_str());
    }
    // With 25 places the loop above lists 10 and this line says 15 more; with 10 or fewer it is
    // left out.
    if (table.place_count() > shown)
        text += format_text("  and %zu places more\n", table.place_count() - shown);
    return true;
}

}  // namespace

bool describe_map_file(const std::string& path, std::string& text)
{
    // A file that is missing or cannot be read says so, with the system's reason.
    std::error_code ec;
    // This test comes before fopen because opening a directory for reading can succeed on Linux. A
    // missing path answers false here and gets its reason from fopen.
    if (std::filesystem::is_directory(path, ec)) {
        text += path + ": " + std::strerror(EISDIR) + "\n";
        return false;
    }
    // Opened only to learn the system's reason for a failure; the describers open the path
    // themselves.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        text += path + ": " + std::strerror(errno) + "\n";
        return false;
    }
    std::fclose(file);
    const std::string name = std::filesystem::path(path).filename().string();
    // Six characters of "TigerA", one of any value and seven of ".binary" make 14, as in
    // TigerA3.binary. The size test comes first and keeps substr(7) within the name.
    if (name.size() == 14 && name.rfind("TigerA", 0) == 0 && name.substr(7) == ".binary")
        return describe_layer_file(path, text);
    if (name == county_index_file_name)
        return describe_county_index(path, text);
    if (name == points_file_name)
        return describe_places(path, text);
    if (name == states_low_detail_file_name || name == states_high_detail_file_name)
        return describe_outlines(path, text);
    if (name == address_file_name)
        return describe_addresses(path, text);
    text += "Not a map file this program knows: " + path + "\n";
    return false;
}

}  // namespace quill
