#pragma once
// Lines received on the serial link: "$" lines are NMEA sentences (checksum,
// four recognised types, the fix quality of GPGGA), "*" lines are points the
// handheld sends back. The parser keeps no state between lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

class breadcrumb_sink;

// The monitor's status line and log. log_item is called for every item that
// goes to the log while logging is on; the receiver drops it otherwise.
class nmea_output {
public:
    virtual ~nmea_output() = default;
    virtual void show_parser_status(const std::string& text) = 0;
    virtual void log_item(const std::string& text) = 0;
};

constexpr int nmea_max_commas = 50;
constexpr int handheld_max_commas = 10;

struct nmea_checksum {
    int received = 0;  // as stated after the last "*", 0..255
    int computed = 0;  // exclusive-or from after "$" up to that "*", 0..255
    bool matches() const { return received == computed; }
};

// The checksum test as the monitor applies it. Without a "*" the character
// after "$" is compared with the value read from the two characters after
// "$"; hex digits may be lower case, and other characters are not rejected.
nmea_checksum check_nmea_checksum(std::string_view line);

// line: one "$" line without its line end.
void process_sentence(std::string_view line, nmea_output& out);

// commas: positions of the first comma_count commas of line.
bool parse_gga(std::string_view line, const size_t* commas, int comma_count, nmea_output& out);

// line: one "*" line. Answers whether a breadcrumb was added.
bool add_handheld_point(std::string_view line, breadcrumb_sink& trail);

}  // namespace quill
