/*
 * Turns the two text files of the exchange folder into linked lists of street and waypoint
 * records. Each public reader opens its file under whatever case its name has on disk and hands it
 * to an inner reader, which pulls lines through read_text_line() and links a record only once it
 * has parsed completely. Records are made by new_record(), which draws on the shared counter
 * upload_records_left and throws std::bad_alloc when that is used up; the public readers turn the
 * exception into error text and a false result. After a failure the records linked so far stay in
 * the caller's list.
 */
#include "conduit/upload_files.h"

#include "common/text_format.h"
#include "conduit/conduit_log.h"
#include "platform/file_names.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

namespace quill {

std::string exchange_file_name(const std::string& directory, const std::string& file_name)
{
    const std::string found = find_name_ignoring_case(directory, file_name);
    return found.empty() ? file_name : found;
}

bool read_text_line(std::FILE* file, size_t max_chars, std::string& line, bool drop_rest)
{
    line.clear();
    int c = 0;
    // Tells an empty line from the end of the file: a lone "\n" answers true with an empty line,
    // the end of the file answers false.
    bool any = false;
    // The length is tested before a character is taken, so a line that fills max_chars leaves the
    // loop with its line end still unread.
    while (line.size() < max_chars && (c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n')
            return true;
        // A '\r' ends the line only before '\n' or the end of the file. Elsewhere it is kept as
        // data and the character after it goes back, so "a\rb" is one line of three characters.
        if (c == '\r') {
            const int after = std::fgetc(file);
            if (after == '\n' || after == EOF)
                return true;
            std::ungetc(after, file);
        }
        line.push_back(char(c));
    }
    if (line.size() == max_chars && drop_rest) {
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
        }
    } else if (line.size() == max_chars) {
        // The line end right after a full-length line belongs to it.
        c = std::fgetc(file);
        // Without this a line of exactly max_chars characters would be followed by an empty line
        // that the file does not have.
        if (c == '\r') {
            const int after = std::fgetc(file);
            if (after != '\n' && after != EOF)
                std::ungetc(after, file);
        } else if (c != '\n' && c != EOF) {
            // The character belongs to the rest of a longer line: with a limit of 79, the 80th
            // character starts the next line.
            std::ungetc(c, file);
        }
    }
    return any;
}

namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed fopen() never reaches
// fclose().
struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

// A fixed-column field read as a decimal number; 0 when it does not parse.
long column_number(const std::string& line, size_t first, size_t last)
{
    if (line.size() < first)
        return 0;
    // Columns count from 1 and include both ends: columns 3 to 6 are the four characters from
    // index 2. A line that ends inside the field gives the part it has.
    const std::string field = line.substr(first - 1, last - first + 1);
    return std::strtol(field.c_str(), nullptr, 10);
}

// A decimal number that fits 32 bits, after optional white space; end is
// left just past it.
bool parse_int32(const char* text, const char*& end, int32_t& value)
{
    char* stop = nullptr;
    // strtol() sets errno only on failure, so an old ERANGE would refuse a good number. Where long
    // has 32 bits ERANGE alone shows an overflow; where it is wider the two limits do.
    errno = 0;
    const long parsed = std::strtol(text, &stop, 10);
    if (stop == text || errno == ERANGE || parsed < std::numeric_limits<int32_t>::min() ||
        parsed > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(parsed);
    end = stop;
    return true;
}

// "x,y" as the subset file writes a node.
bool parse_node(const std::string& line, geo_point& node)
{
    const char* p = line.c_str();
    // The same p is text and end, which works because text is passed by value. For "12,34" p stops
    // at the comma and the second number is read from just past it; what follows that number is
    // not looked at.
    if (!parse_int32(p, p, node.x) || *p != ',')
        return false;
    return parse_int32(p + 1, p, node.y);
}

template <class record>
std::unique_ptr<record> new_record()
{
    // Zero fails, a positive count goes down by one for each record, and a negative one is left
    // alone and so never runs out.
    if (upload_records_left == 0)
        throw std::bad_alloc();
    if (upload_records_left > 0)
        --upload_records_left;
    return std::make_unique<record>();
}

// The streets of an open place.dat; throws std::bad_alloc when memory runs out.
bool read_streets(std::FILE* file, typed_list<upload_street>& streets, std::string& error_text)
{
    // Counts street and node lines accepted so far, for the node error message: a bad first node
    // of the first street reports 1.
    long counter = 0;
    std::string line;
    upload_street* last = nullptr;
    while (read_text_line(file, 79, line)) {
        ++counter;
        auto street = new_record<upload_street>();
        // The layer and node count fill columns 1 to 6, so a shorter line, an empty one included,
        // ends the reading as an error.
        if (line.size() < 6) {
            error_text += "read_upload_map: File format error.\n";
            return false;
        }
        const long layer = column_number(line, 1, 2);
        const long count = column_number(line, 3, 6);
        // Four columns hold at most 9999, which fits node_count, but a minus sign can make the
        // number negative, and as a size that would be enormous.
        if (count < 0) {
            error_text += "read_upload_map: File format error.\n";
            return false;
        }
        street->layer = uint8_t(layer);
        street->node_count = uint16_t(count);
        // The name starts at column 17. It has to be taken here, because the node loop reads into
        // the same line.
        street->set_name(line.size() > 16 ? line.substr(16) : std::string());
        street->nodes.assign(size_t(count), geo_point{});
        for (long i = 0; i < count; ++i) {
            if (!read_text_line(file, 79, line) || !parse_node(line, street->nodes[size_t(i)])) {
                error_text += format_text("read_upload_map: Node read error %s %ld\n", street->name_text().c_str(), counter);
                return false;
            }
            ++counter;
        }
        // Linked only now, so a street whose nodes fail to parse never enters the list.
        last = streets.insert_after(std::move(street), last);
    }
    return true;
}

// The waypoints of an open waypoint.dat; throws std::bad_alloc when memory
// runs out.
bool read_waypoints(std::FILE* file, typed_list<upload_waypoint>& waypoints, std::string& error_text)
{
    std::string line;
    upload_waypoint* last = nullptr;
    for (;;) {
        // Made before its line is read; the end of the file discards it.
        auto waypoint = new_record<upload_waypoint>();
        // A longer line keeps its first 277 characters: its rest would not
        // parse as a waypoint and would cost the whole set.
        if (!read_text_line(file, 277, line, true))
            return true;
        const size_t first_comma = line.find(',');
        const char* end = nullptr;
        // The missing comma is tested first because the third condition computes with its
        // position. Each number is read from the start of its field, and text between it and the
        // next comma is passed over.
        if (first_comma == std::string::npos || !parse_int32(line.c_str(), end, waypoint->lat) ||
            !parse_int32(line.c_str() + first_comma + 1, end, waypoint->lon)) {
            error_text += "read_upload_waypoints: File format error.\n";
            return false;
        }
        // The comment is optional and ends at a third comma: "1,2" leaves it empty, "1,2,home,x"
        // gives "home".
        const size_t second_comma = line.find(',', first_comma + 1);
        if (second_comma != std::string::npos) {
            const size_t third_comma = line.find(',', second_comma + 1);
            waypoint->comment = line.substr(second_comma + 1, third_comma == std::string::npos
                                                                  ? std::string::npos
                                                                  : third_comma - second_comma - 1);
            // Lines are cut to 277 characters, so the length fits 16 bits.
            waypoint->comment_length = uint16_t(waypoint->comment.size());
        }
        last = waypoints.insert_after(std::move(waypoint), last);
    }
}

}  // namespace

bool read_upload_map(const std::string& directory, const std::string& file_name,
                     typed_list<upload_street>& streets, std::string& error_text)
{
    // The directory is joined without a separator and must end in one. Binary mode leaves '\r' in
    // place for read_text_line() to handle.
    const file_handle file(std::fopen((directory + exchange_file_name(directory, file_name)).c_str(), "rb"));
    if (!file) {
        error_text += "    No upload map found.\n";
        return false;
    }
    conduit_log("Reading upload map");
    try {
        return read_streets(file.get(), streets, error_text);
    } catch (const std::bad_alloc&) {
        // The streets read so far go with the list, as after any error.
        error_text += "read_upload_map: Node memory error.\n";
        return false;
    }
}

bool read_upload_waypoints(const std::string& directory, const std::string& file_name,
                           typed_list<upload_waypoint>& waypoints, std::string& error_text)
{
    const file_handle file(std::fopen((directory + exchange_file_name(directory, file_name)).c_str(), "rb"));
    if (!file) {
        error_text += "No upload waypoints found.\n";
        return false;
    }
    conduit_log("Reading upload waypoints");
    // Stays false when an exception cuts the reading short; the count below is logged for every
    // outcome, partial sets included.
    bool ok = false;
    try {
        ok = read_waypoints(file.get(), waypoints, error_text);
    } catch (const std::bad_alloc&) {
        error_text += "read_upload_waypoints: Memory error.\n";
    }
    conduit_log(format_text("    Read %d waypoints", waypoints.count()));
    return ok;
}

}  // namespace quill
