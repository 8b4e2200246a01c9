#pragma once
// How much memory a route search may hold, and what its records take.
#include <cstdint>

#include "desk/routes/route.h"

namespace quill {

constexpr uint64_t route_memory_cap = uint64_t(4) << 30;  // 4 GiB

// A quarter of the machine's physical memory, at most route_memory_cap
// (route_memory_cap when the size cannot be learnt).
uint64_t default_route_memory_budget();

// The budget a setting in megabytes asks for; 0 or less keeps the default.
uint64_t route_memory_budget_for(long megabytes);

// The bytes one street copy of a route holds: the record, its nodes on the
// heap and the shared owner's bookkeeping.
uint64_t street_copy_bytes(const tiger_street& street);
// The bytes of a route record and its path entries (not the street copies,
// which the entries share).
uint64_t route_record_bytes(int path_entries);

}  // namespace quill
