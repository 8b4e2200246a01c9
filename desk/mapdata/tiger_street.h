#pragma once
// One street: a named chain of nodes, in memory and as a record of a layer
// file ("TigerA1.binary".."TigerA7.binary").
//
// Record layout, little-endian: flags (bits 0-4 name length L, 0x40 x deltas
// in 16 bits, 0x80 y deltas in 16 bits), state (signed byte), county (u16),
// tlid (i32), node count N (i32), L name bytes, then the nodes: raw N x 8
// bytes, or the first node and N-1 deltas of 4 or 6 bytes.
#include <cstdint>
#include <memory>
#include <string>

#include "common/binary_file.h"
#include "common/block_pool.h"
#include "common/geo_types.h"
#include "common/linked_list.h"
#include "desk/mapdata/node_array.h"

namespace quill {

constexpr int street_name_max = 31;
constexpr unsigned char street_x_short = 0x40;
constexpr unsigned char street_y_short = 0x80;
constexpr size_t street_header_size = 12;

class tiger_street;
// The pooled block size; checked against the class below.
constexpr size_t sizeof_street = 128;

class tiger_street : public linked_item {
public:
    // The state reset() leaves, with state, county and tlid 0.
    tiger_street()
        : name{}, min_x(empty_box_min), min_y(empty_box_min), max_x(empty_box_max), max_y(empty_box_max), state(0),
          county(0), tlid(0)
    {
    }
    ~tiger_street() override = default;

    // Streets come and go in bulk with every view change.
    static void* operator new(size_t size) { return block_pool<sizeof_street, tiger_street>::allocate(size); }
    static void operator delete(void* p, size_t size)
    {
        block_pool<sizeof_street, tiger_street>::release_fetching_ahead(p, size);
    }

    char name[street_name_max + 1];
    int32_t min_x, min_y;
    int32_t max_x, max_y;
    int16_t state;
    uint16_t county;
    int32_t tlid;
    // Last, so that its inline nodes end the object: a street made by
    // make_for_nodes() continues them into the rest of its block.
    node_array nodes;

    // A new street for read() with room for node_count nodes in its own
    // block, so that it and its nodes take one allocation (up to 37 nodes;
    // longer ones move their nodes to the heap as usual). Name, bounds and
    // codes are left for read() to fill.
    static std::unique_ptr<tiger_street> make_for_nodes(size_t node_count);

    int32_t node_count() const { return int32_t(nodes.size()); }

    // Empties name, bounds and nodes; state, county and tlid stay.
    void reset();
    void copy_from(const tiger_street& other);
    void set_name(const std::string& text);  // cut to 31 characters
    // Recomputes the bounds from the nodes (empty bounds without nodes).
    void compute_bounds();

    // Reads one record at the reader's position. At the end of the file it
    // fails without text; a damaged record fails with one or two lines.
    bool read(binary_reader& file, std::string& error_text);
    // Writes this street in the most compact form; answers the flags byte
    // with the name length bits cleared.
    unsigned char write(binary_writer& file) const;
    // Size of the record write() produces.
    size_t record_size() const;

    void delta_fits(bool& x_fits, bool& y_fits) const;
    bool overlaps(const geo_box& box) const { return boxes_overlap(box, min_x, min_y, max_x, max_y); }
    // Index of node i of this street among the other street's nodes, or -1.
    int node_index_in(int i, const tiger_street& other) const;

protected:
    // For a street read() fills at once: name, bounds and codes are left
    // for it to write.
    struct for_reading {};
    explicit tiger_street(for_reading) {}

private:
    // read() for records that end beyond the reader's bytes at hand or are damaged.
    bool read_checked(binary_reader& file, std::string& error_text);
};

static_assert(sizeof(tiger_street) == sizeof_street, "update sizeof_street");

// Streets for reading records one after the other: each is made for the
// node count in its record's header (see make_for_nodes), and a street given
// back (read out of view) is kept, one of each size, for a later record.
class street_source {
public:
    // A street for the record at the reader's position.
    std::unique_ptr<tiger_street> take(const binary_reader& file);
    void give_back(std::unique_ptr<tiger_street> street);

private:
    static constexpr size_t sizes = 6;  // the five rooms and longer streets
    std::unique_ptr<tiger_street> spares_[sizes];
};

using street_list = typed_list<tiger_street>;

// Appends a deep copy of street at the end of the list.
tiger_street* append_copy(street_list& list, const tiger_street& street);

// Appends copies of every street of source that overlaps the box spanned by
// the two corners.
void collect_in_box(const street_list& source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    street_list& target);

}  // namespace quill
