#pragma once
// The records of a TIGER county's two input files, read in one pass each,
// and the fields of its type 1 records.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/geo_types.h"
#include "common/user_interaction.h"
#include "desk/mapdata/tiger_street.h"
#include "desk/prep/text_line_reader.h"

namespace quill {

// The fields of a type 1 record.
struct chain_fields {
    enum : uint8_t { road = 1, fips_missing = 2 };
    uint8_t flags = 0;
    char cfcc[4] = {'0', '0', '0', '\0'};
    char feature_type[5] = {};
    int16_t state = 0;
    uint16_t county = 0;
    int32_t tlid = 0;
    geo_point from, to;
    char name[street_name_max + 1] = {};
};

// Puts text into a field of chain_fields, cut to fit beside its ending NUL.
template <size_t N>
void set_chain_field(char (&field)[N], std::string_view text)
{
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

chain_fields parse_chain_fields(std::string_view line);

// What keeps a file from being a file of records of a type, as a phrase
// after the file's name; empty when nothing does. It must be a regular file
// (nothing else is sure to end) whose first line, blank ones passed over, is
// a record of the type of one of the lengths (length then tells which, 0
// for a file of no records); one holding no records only where that is
// allowed.
std::string why_not_record_file(const std::string& path, char type, std::initializer_list<size_t> lengths,
                                bool may_be_empty, size_t* length = nullptr);

// A type 1 or type 2 file as lines of a record each: the full records are
// answered, a shorter line is an invalid record and an empty one is passed
// over. A line longer than a record, or a short one the file ends in
// without its line end (the file was cut short), stops the reading: error()
// then says so. Memory and time stay bounded by a record's length whatever
// the file holds.
class tiger_input {
public:
    bool open(const std::string& path, size_t record_length);
    // The next full record; each invalid one before it is told to the user.
    // False at the end of the file or when the reading stopped. The text
    // stays valid until the next call.
    bool next(std::string_view& record, user_interaction& ui);
    // Why the reading stopped before the end of the file; empty when it did not.
    const std::string& error() const { return error_; }

private:
    text_line_reader lines_;
    size_t record_length_ = 0;
    long line_ = 0;
    std::string error_;
};

}  // namespace quill
