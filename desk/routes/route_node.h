#pragma once
// One step of a route: the street the route is on, the node where it passes
// and the street's layer. A street followed over many nodes appears once per
// node, so the entries of one route (and of every route of one search) share
// a single immutable copy of each street instead of copying it per node.
#include <cstdint>
#include <memory>

#include "common/geo_types.h"
#include "common/linked_list.h"
#include "desk/mapdata/tiger_street.h"

namespace quill {

class route_node : public linked_item {
public:
    // layer counts from 0 (road layer 1 is 0).
    route_node(std::shared_ptr<const tiger_street> street, int32_t node, int32_t layer)
        : street_(std::move(street)), layer(layer), node(node)
    {
    }
    // Takes its own copy of the street.
    route_node(const tiger_street& street, int32_t node, int32_t layer)
        : route_node(copy_of(street), node, layer)
    {
    }
    // The same street and layer at another node.
    route_node(const route_node& other, int32_t node) : street_(other.street_), layer(other.layer), node(node) {}

    const tiger_street& street() const { return *street_; }
    const char* name() const { return street_->name; }
    int32_t tlid() const { return street_->tlid; }
    int32_t node_count() const { return street_->node_count(); }
    geo_point position() const { return street_->nodes[size_t(node)]; }

    static std::shared_ptr<const tiger_street> copy_of(const tiger_street& street)
    {
        auto copy = std::make_shared<tiger_street>();
        copy->copy_from(street);
        return copy;
    }

private:
    std::shared_ptr<const tiger_street> street_;

public:
    int32_t layer = 0;
    int32_t node = 0;
};

}  // namespace quill
