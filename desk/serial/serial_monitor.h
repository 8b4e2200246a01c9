#pragma once
// What the serial monitor window does, without the window: every tick it
// refreshes the link's status, takes at most one received line, lists it
// and hands it to the parser; it sends the two fixed requests and keeps the
// optional capture log. The window implements monitor_display.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "desk/serial/nmea_parser.h"

namespace quill {

class breadcrumb_sink;
class monitor_link;
class user_interaction;

// The monitor window's controls.
class monitor_display {
public:
    virtual ~monitor_display() = default;
    // The seven status check boxes; bit i sets box i.
    virtual void show_status_flags(uint32_t flags) = 0;
    // "Input Buffer %ld Output Buffer %ld".
    virtual void show_buffer_sizes(const std::string& text) = 0;
    // Line errors and reader messages; empty when there is nothing to report.
    virtual void show_errors(const std::string& text) = 0;
    // The parser's status line.
    virtual void show_parser_status(const std::string& text) = 0;
    // Adds to the Received (Sent) list and selects the new last line.
    virtual void add_received(const std::string& line) = 0;
    virtual void add_sent(const std::string& text) = 0;
    virtual void enable_send_init(bool enabled) = 0;
    // "Log" or "Stop Log".
    virtual void set_log_caption(const std::string& caption) = 0;
};

class serial_monitor : private nmea_output {
public:
    // link: the serial port, or another source of lines; trail: the trail
    // of the window's document, which receives the handheld's points.
    serial_monitor(monitor_link& link, monitor_display& display, breadcrumb_sink& trail, user_interaction& ui);
    ~serial_monitor() override;
    serial_monitor(const serial_monitor&) = delete;
    serial_monitor& operator=(const serial_monitor&) = delete;

    // When the form's controls are loaded.
    void set_up_controls();
    // Answers whether the status was usable.
    bool refresh_status();
    // One timer tick.
    void tick();

    void send_gps_init();
    void send_all_request();
    // The fixed test sentence.
    void feed_test_sentence();
    // The Log button: starts (asking for the file) or stops logging. A file
    // that cannot be created is said in a message box; logging stays off.
    void toggle_log();
    bool logging() const { return log_ != nullptr; }

    void process_sentence(std::string_view line);
    void add_handheld_point(std::string_view line);

private:
    void send_request(const std::string& text);
    void show_parser_status(const std::string& text) override;
    void log_item(const std::string& text) override;

    monitor_link& link_;
    monitor_display& display_;
    breadcrumb_sink& trail_;
    user_interaction& ui_;
    std::FILE* log_ = nullptr;
};

extern const char gps_init_text[];        // "ASTRAL"
extern const char send_all_request_text[];  // "QDBSendAll\r\n"
extern const char test_sentence_text[];

}  // namespace quill
