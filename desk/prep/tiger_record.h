#pragma once
// A working record of the TIGER import: a street being built from one or more
// TIGER chains, with the chains it holds (its segments) in chain order.
#include <cstdint>
#include <memory>
#include <vector>

#include "desk/mapdata/tiger_street.h"

namespace quill {

struct chain_fields;

// The road class of a CFCC: its second character as a number (0 when it is
// not a digit).
constexpr int road_class(const char* cfcc)
{
    return cfcc[1] >= '0' && cfcc[1] <= '9' ? cfcc[1] - '0' : 0;
}

// Whether chains of a CFCC may be turned around to join others: classes 2
// and up, never the limited-access roads of class 1 (nor class 0).
constexpr bool reversible_class(const char* cfcc)
{
    return road_class(cfcc) >= 2;
}

struct tiger_segment {
    int32_t tlid = 0;
    int32_t node_count = 0;  // nodes of the record that belong to this chain
    bool reversed = false;   // runs against the chain's from->to direction
};

class tiger_record : public tiger_street {
public:
    tiger_record() = default;

    char cfcc[4] = {'0', '0', '0', '\0'};
    char feature_type[5] = {};  // as read, blank-padded
    std::vector<tiger_segment> segments;

    int segment_count() const { return int(segments.size()); }

    // Puts other's segments and nodes after this record's (the shared end
    // node is then present twice); answers other's node count.
    int32_t append(const tiger_record& other);
    // Takes other's state, county, TLID, name, CFCC and feature type.
    void take_fields_of(const tiger_record& other);
    // Takes a chain's fields as read: the same, with TLID 0.
    void take_fields_of(const chain_fields& chain);
    // Reverses nodes and segments and flips every segment's direction.
    void reverse();
    // Widens the bounds by the points and inserts them, in order, before the
    // last node of the segment (after it when the segment has at most one).
    void insert_shape_points(const int32_t* longitudes, const int32_t* latitudes, int n, int segment);
    // Reverses the interior nodes of every reversed segment, so that shape
    // points inserted in chain order run along the record.
    void fix_reversed_segments();
    // Removes a node equal to the one before it, walking once from the first
    // node; after a removal the walk moves on to the next position. Answers
    // how many were removed.
    int reduce();
    // The street this record becomes: state, county, name, the first
    // segment's TLID, the nodes and their bounds.
    std::unique_ptr<tiger_street> to_street() const;
    // Makes this record that street in place: to_street() without a copy.
    void become_street();
};

}  // namespace quill
