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
#include <memory_resource>
#include <string>

#include "platform/binary_file.h"
#include "common/geo_types.h"
#include "common/linked_list.h"
#include "desk/mapdata/node_array.h"

namespace quill {

constexpr int street_name_max = 31;
constexpr unsigned char street_x_short = 0x40;
constexpr unsigned char street_y_short = 0x80;
constexpr size_t street_header_size = 12;

class tiger_street : public linked_item {
public:
    // The state reset() leaves, with state, county and tlid 0.
    tiger_street() : tiger_street(std::pmr::get_default_resource()) {}
    // The same with nodes that take their memory from the resource.
    explicit tiger_street(std::pmr::memory_resource* memory)
        : name{}, min_x(empty_box_min), min_y(empty_box_min), max_x(empty_box_max), max_y(empty_box_max), state(0),
          county(0), tlid(0), nodes(memory)
    {
    }
    tiger_street(const tiger_street&) = default;
    tiger_street& operator=(const tiger_street&) = default;
    ~tiger_street() override = default;

    // A street made with new (resource) comes from that resource, any other
    // from the heap. The block remembers where it came from, so that a list
    // deleting the street hands it back there; a view's streets come from
    // an arena that is released as a whole when the view is replaced.
    static void* operator new(size_t size) { return allocate(size, std::pmr::new_delete_resource()); }
    static void* operator new(size_t size, std::pmr::memory_resource* memory) { return allocate(size, memory); }
    static void operator delete(void* p) noexcept { deallocate(p); }
    static void operator delete(void* p, std::pmr::memory_resource*) noexcept { deallocate(p); }

    char name[street_name_max + 1];
    int32_t min_x, min_y;
    int32_t max_x, max_y;
    int16_t state;
    uint16_t county;
    int32_t tlid;
    node_array nodes;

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
    // The most bytes the record can take (its raw form).
    size_t record_bound() const { return street_header_size + size_t(street_name_max) + 8 * nodes.size(); }
    // Puts the record write() writes at out, which has room for
    // record_bound() bytes; answers its size and sets form to what write()
    // answers.
    size_t encode(unsigned char* out, unsigned char& form) const;

    void delta_fits(bool& x_fits, bool& y_fits) const;
    bool overlaps(const geo_box& box) const { return boxes_overlap(box, min_x, min_y, max_x, max_y); }
    // Index of node i of this street among the other street's nodes, or -1.
    int node_index_in(int i, const tiger_street& other) const;

private:
    // read() for a record that lies whole at p; fails (with a line) only
    // when there is no memory for the nodes.
    bool decode(const unsigned char* p, std::string& error_text);
    // read() for records that end beyond the reader's bytes at hand or are damaged.
    bool read_checked(binary_reader& file, std::string& error_text);

    static void* allocate(size_t size, std::pmr::memory_resource* memory);
    static void deallocate(void* p) noexcept;
};

using street_list = typed_list<tiger_street>;

// Appends a deep copy of street at the end of the list.
tiger_street* append_copy(street_list& list, const tiger_street& street);

// Appends copies of every street of source that overlaps the box spanned by
// the two corners.
void collect_in_box(const street_list& source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    street_list& target);

}  // namespace quill
