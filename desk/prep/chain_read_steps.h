#pragma once
// The steps of reading a type 1 file that every way of joining shares: the
// record a chain becomes and the texts the read leaves.
#include <cstdint>
#include <memory>
#include <string>

#include "desk/prep/tiger_input.h"
#include "desk/prep/tiger_record.h"

namespace quill {

// The record of a chain as read: one segment between its from and to node.
std::unique_ptr<tiger_record> make_chain_record(const chain_fields& f);

// Adds "County FIPS missing: TLID=%ld\r\n" to the report.
void report_fips_missing(std::string& report, int32_t tlid);

// "read=%12ld kept=%12ld combined=%ld", due every 500 records read.
std::string read_status(long read, long kept, long combined);

}  // namespace quill
