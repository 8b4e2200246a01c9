/*
 * Reads files whose records are text lines of one fixed length and cuts such a line into fields by
 * column. why_not_record_file judges a file by its first line that is not blank, while tiger_input
 * walks the lines and hands out those of exactly the record length, which parse_chain_fields can
 * then take apart. A tiger_input must be opened before next is called, and once it has set an
 * error it gives no more records until it is opened again.
 */
#include "desk/prep/tiger_input.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/text_format.h"
#include "desk/prep/fixed_columns.h"
#include "desk/prep/prep_input.h"
#include "platform/file_access.h"

namespace quill {

namespace {

std::string_view trim_name(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// Columns count from 1 and include both ends: 220 to 228 are the last nine characters of a
// 228-character record.
chain_fields parse_chain_fields(std::string_view line)
{
    chain_fields f;
    if (column_text(line, 56, 56) == "A")
        f.flags = chain_fields::road;
    f.tlid = int32_t(column_number(line, 6, 15));
    set_chain_field(f.name, trim_name(column_text(line, 20, 49)));
    set_chain_field(f.feature_type, column_text(line, 50, 53));
    set_chain_field(f.cfcc, column_text(line, 56, 58));
    f.from = {int32_t(column_number(line, 191, 200)), int32_t(column_number(line, 201, 209))};
    f.to = {int32_t(column_number(line, 210, 219)), int32_t(column_number(line, 220, 228))};

    // The left side when both its codes are set, else the right side.
    const int64_t state_left = column_number(line, 131, 132);
    const int64_t county_left = column_number(line, 135, 137);
    int64_t state = column_number(line, 133, 134);
    int64_t county = column_number(line, 138, 140);
    // The codes are taken as a pair and not mixed across sides: left 36 and 0 with right 36 and 61
    // gives 36 and 61.
    if (state_left != 0 && county_left != 0) {
        state = state_left;
        county = county_left;
    }
    if (state == 0 && county == 0)
        f.flags |= chain_fields::fips_missing;
    f.state = int16_t(state);
    f.county = uint16_t(county);
    return f;
}

std::string why_not_record_file(const std::string& path, char type, std::initializer_list<size_t> lengths,
                                bool may_be_empty, size_t* length)
{
    if (length)
        *length = 0;
    if (std::string why = why_not_regular_file(path); !why.empty())
        return why;
    text_line_reader in;
    if (!in.open(path))
        return "cannot be opened (" + last_error_text() + ")";
    const size_t longest = std::max(lengths);
    std::string_view line;
    bool more;
    while ((more = in.read(line, longest + 1)) && line.empty()) {
    }
    if (!more)
        return may_be_empty ? std::string() : "holds no records";
    if (line.size() > longest)
        return format_text("has a first line longer than %zu characters", longest);
    // The loop above ended on a line with text, so line[0] exists.
    if (line[0] != type || std::find(lengths.begin(), lengths.end(), line.size()) == lengths.end()) {
        std::string sizes;
        // A length equal to the first is named once: 208 and 208 reads "208", 208 and 228 reads
        // "208 or 228".
        for (const size_t n : lengths)
            if (n != *lengths.begin() || sizes.empty())
                sizes += (sizes.empty() ? "" : " or ") + std::to_string(n);
        return format_text("does not begin with a type %c record of %s characters", type, sizes.c_str());
    }
    if (length)
        *length = line.size();
    return {};
}

bool tiger_input::open(const std::string& path, size_t record_length)
{
    record_length_ = record_length;
    line_ = 0;
    error_.clear();
    return lines_.open(path);
}

bool tiger_input::next(std::string_view& record, user_interaction& ui)
{
    // One character more than a record shows a line that is too long.
    while (error_.empty() && lines_.read(record, record_length_ + 1)) {
        ++line_;
        // The length is tested before the line end, so a full last record without a line end still
        // counts. Both errors end the loop through its condition, while a short line that has its
        // line end only brings a message and reading goes on.
        if (record.size() > record_length_) {
            error_ = format_text("line %ld is longer than %zu characters", line_, record_length_);
        } else if (record.size() == record_length_) {
            return true;
        } else if (!lines_.ended_line()) {
            error_ = format_text("it ends in the middle of a record (line %ld)", line_);
        } else if (!record.empty()) {
            ui.show_message("Invalid record");
        }
    }
    return false;
}

}  // namespace quill
