/*
 * Writes the selected streets as lines of text and reads such a file back into the selection
 * lists. Both directions share one fixed-column header, so the format in append_street and the
 * column numbers in import_subset must change together. Export goes layer by layer into a
 * replacing file and commits only if each write succeeded. Import builds one street at a time and
 * links it into its layer's list only once its last node has been read.
 */
#include "desk/exchange/subset_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "platform/replacing_file.h"
#include "common/text_format.h"
#include "desk/exchange/exchange_text.h"

namespace quill {

namespace {
const char unable_to_open[] = "Unable to open file";
const char node_memory_error[] = "Node memory error";
const char format_error[] = "Error in file format";

// Layer 3 with 2 nodes, TLID 12345 and the name Main St gives "03", "0002", five spaces and
// "12345", then the name: columns 1-2, 3-6, 7-16 and 17 onwards.
void append_street(std::string& text, int layer, const tiger_street& street)
{
    text += format_text("%02d%04ld%10ld%s\r\n", layer, long(street.node_count()), long(street.tlid), street.name);
    for (const geo_point& p : street.nodes)
        text += format_text("%ld,%ld\r\n", long(p.x), long(p.y));
}

// "x,y": two decimal numbers around a comma.
bool parse_node(const std::string& line, geo_point& node)
{
    // Receives how many characters the first number took. For "12,34" it is 2, the comma stands at
    // index 2, and the second number starts at index 3.
    size_t used = 0;
    if (!parse_decimal(line, node.x, &used) || used >= line.size() || line[used] != ',')
        return false;
    return parse_decimal(std::string_view(line).substr(used + 1), node.y);
}

// The file carries no bounding box, so import rebuilds it by widening the box with each node read.
void grow_box(tiger_street& s, const geo_point& p)
{
    s.min_x = std::min(s.min_x, p.x);
    s.max_x = std::max(s.max_x, p.x);
    s.min_y = std::min(s.min_y, p.y);
    s.max_y = std::max(s.max_y, p.y);
}
}  // namespace

bool export_subset(const std::string& path, const street_layers& selection, user_interaction& ui)
{
    replacing_file file;
    bool written = file.open(path);
    // One street at a time, so a large selection never sits in memory twice.
    std::string text;
    // Layers count from 1 and the lists from 0. The flag also stands in the loop condition,
    // because the break below leaves only the inner loop.
    for (int layer = first_layer; written && layer <= last_layer; ++layer) {
        for (const tiger_street& street : selection[size_t(layer - 1)]) {
            text.clear();
            append_street(text, layer, street);
            if (!file.writer().write(text.data(), text.size())) {
                written = false;
                break;
            }
        }
    }
    if (written && file.commit())
        return true;
    ui.show_message(unable_to_open);
    return false;
}

bool import_subset(const std::string& path, street_layers& selection, user_interaction& ui)
{
    text_file file = open_for_reading(path);
    if (!file) {
        ui.show_message(unable_to_open);
        return false;
    }
    // The last street of each layer as the import goes on. New streets go behind it and become the
    // new tail, which keeps them after the earlier ones and in file order.
    std::array<tiger_street*, layer_count> tails;
    for (int k = 0; k < layer_count; ++k)
        tails[size_t(k)] = selection[size_t(k)].last();

    long counter = 0;
    std::string line;
    while (read_text_line(file.get(), subset_line_max, line)) {
        ++counter;
        // Owns the street until it is linked in, so any early return below frees a half-read one.
        std::unique_ptr<tiger_street> street;
        try {
            street = std::make_unique<tiger_street>();
        } catch (const std::bad_alloc&) {
            ui.show_message(node_memory_error);
            return false;
        }
        // The layer and node count fill the first six columns; a shorter line, an empty one
        // included, is a format error.
        if (line.size() < 6) {
            ui.show_message(format_error);
            return false;
        }
        // These fields must be taken now, since the node loop reads into the same line.
        const int32_t layer = fixed_field(line, 1, 2);
        const int32_t node_count = fixed_field(line, 3, 6);
        street->tlid = fixed_field(line, 7, 16);
        street->set_name(line.size() > 16 ? line.substr(16) : std::string());
        // Our own export never writes these; a selection list for the layer
        // and a node array of that size must exist.
        if (layer < first_layer || layer > last_layer || node_count < 0) {
            ui.show_message(format_error);
            return false;
        }
        try {
            // Four columns hold at most 9999, so the count can't ask for a huge array. A negative
            // count had to go first, as the cast would make it enormous.
            street->nodes.reserve(size_t(node_count));
        } catch (const std::bad_alloc&) {
            ui.show_message(node_memory_error);
            return false;
        }
        for (int32_t i = 0; i < node_count; ++i) {
            geo_point node;
            // The file ending before the promised number of nodes fails just like a malformed
            // line.
            if (!read_text_line(file.get(), subset_line_max, line) || !parse_node(line, node)) {
                ui.show_message(format_text("Node read error %s %ld\n", street->name, counter));
                return false;
            }
            street->nodes.push_back(node);
            grow_box(*street, node);
            ++counter;
        }
        const size_t k = size_t(layer - 1);
        tails[k] = selection[k].insert_after(std::move(street), tails[k]);
    }
    // Reached when no further header line can be read; an empty file thus succeeds and adds
    // nothing.
    return true;
}

}  // namespace quill
