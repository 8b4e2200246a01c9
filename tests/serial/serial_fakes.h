#pragma once
// Recording stand-ins for the monitor window, the parser's outputs and the
// document's trail.
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "desk/serial/breadcrumb_sink.h"
#include "desk/serial/nmea_parser.h"
#include "desk/serial/serial_monitor.h"

namespace quill::test {

struct nmea_recorder : nmea_output {
    std::vector<std::string> statuses;
    std::vector<std::string> logged;
    void show_parser_status(const std::string& text) override { statuses.push_back(text); }
    void log_item(const std::string& text) override { logged.push_back(text); }
};

struct recorded_trail : breadcrumb_sink {
    struct point {
        std::time_t time;
        int32_t latitude, longitude;
    };
    std::vector<point> points;
    void add_breadcrumb(std::time_t time, int32_t latitude, int32_t longitude) override
    {
        points.push_back({time, latitude, longitude});
    }
};

// The monitor window's controls as the monitor last set them, and every
// status line with the number of received lines at the time.
struct recorded_display : monitor_display {
    uint32_t flags = 0xFFFFFFFF;
    std::string buffer_sizes = "Buffer Sizes";
    std::string errors = "unset";
    std::string parser_status;
    std::vector<std::pair<size_t, std::string>> parser_statuses;
    std::vector<std::string> received, sent;
    bool send_init_enabled = true;
    std::string log_caption = "Log";

    void show_status_flags(uint32_t f) override { flags = f; }
    void show_buffer_sizes(const std::string& text) override { buffer_sizes = text; }
    void show_errors(const std::string& text) override { errors = text; }
    void show_parser_status(const std::string& text) override
    {
        parser_status = text;
        parser_statuses.emplace_back(received.size(), text);
    }
    void add_received(const std::string& line) override { received.push_back(line); }
    void add_sent(const std::string& text) override { sent.push_back(text); }
    void enable_send_init(bool enabled) override { send_init_enabled = enabled; }
    void set_log_caption(const std::string& caption) override { log_caption = caption; }
};

// The sentence with its checksum, computed here on its own terms: the
// exclusive-or of every character between "$" and "*", as two upper-case
// hex digits.
inline std::string with_checksum(std::string_view body)
{
    unsigned sum = 0;
    for (char c : body.substr(1))
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return std::string(body) + tail;
}

}  // namespace quill::test
