/*
 * Each tick shows the link's state, then passes at most one received line, chosen by its first
 * character, to the sentence parser or to the trail. The parser answers through the private
 * nmea_output base: its status text goes to the display and its log items to the capture file.
 * Requests go the other way through send_request, which refuses them while the link is not
 * receiving. log_ doubles as the logging state, null meaning off.
 */
#include "desk/serial/serial_monitor.h"

#include <cerrno>
#include <cstring>

#include "common/text_format.h"
#include "common/user_interaction.h"
#include "desk/serial/breadcrumb_sink.h"
#include "desk/serial/monitor_link.h"

namespace quill {

const char gps_init_text[] = "ASTRAL";
const char send_all_request_text[] = "QDBSendAll\r\n";
const char test_sentence_text[] = "$GPGGA,170834,4124.8963,N,08151.6838,W,1,05,1.5,280.2,M,-34.0,M, ,*75";

serial_monitor::serial_monitor(monitor_link& link, monitor_display& display, breadcrumb_sink& trail,
                               user_interaction& ui)
    : link_(link), display_(display), trail_(trail), ui_(ui)
{
}

serial_monitor::~serial_monitor()
{
    if (log_)
        std::fclose(log_);
}

void serial_monitor::set_up_controls()
{
    refresh_status();
    refresh_status();
    display_.enable_send_init(link_.receiving());
}

bool serial_monitor::refresh_status()
{
    comm_status status;
    std::string error_text;
    const bool not_usable = link_.check_status(status, error_text);
    // Drops whatever the failed check left, so no half-filled figures are shown.
    if (not_usable)
        status = comm_status{};
    // Keeps bits 0 to 6: flags of 0x85 are shown as 0x05.
    display_.show_status_flags(status.flags & 0x7F);
    display_.show_buffer_sizes(
        format_text("Input Buffer %ld Output Buffer %ld", long(status.in_queue), long(status.out_queue)));
    display_.show_errors(error_text);
    return !not_usable;
}

void serial_monitor::tick()
{
    display_.enable_send_init(true);
    // Lines stay waiting in the link while its status is unusable.
    if (!refresh_status())
        return;
    std::string line;
    // With serial_port, false also covers an empty line, which is consumed all the same; line[0]
    // below relies on at least one character.
    if (!link_.take_line(line))
        return;
    display_.add_received(line);
    if (line[0] == '$')
        process_sentence(line);
    else if (line[0] == '*')
        add_handheld_point(line);
}

void serial_monitor::send_request(const std::string& text)
{
    if (!link_.receiving()) {
        display_.enable_send_init(false);
        return;
    }
    link_.send(text.data(), text.size());
    display_.add_sent(text);
    refresh_status();
}

void serial_monitor::send_gps_init()
{
    send_request(gps_init_text);
}

void serial_monitor::send_all_request()
{
    send_request(send_all_request_text);
}

void serial_monitor::feed_test_sentence()
{
    process_sentence(test_sentence_text);
}

void serial_monitor::toggle_log()
{
    if (log_) {
        std::fclose(log_);
        log_ = nullptr;
        display_.set_log_caption("Log");
        return;
    }
    // The bare name makes the chooser start in the current folder.
    std::string path = "serial.log";
    if (!ui_.choose_save_file(path, "text file (*.txt)\n*.txt", ".txt"))
        return;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        // Copied first, since the calls that build the message may change errno.
        const int error = errno;
        ui_.show_message(format_text("Unable to create the log file %s: %s.", path.c_str(), std::strerror(error)));
        return;
    }
    log_ = file;
    display_.set_log_caption("Stop Log");
}

void serial_monitor::process_sentence(std::string_view line)
{
    // The qualifier is needed: the member of the same name hides the two-argument free function.
    quill::process_sentence(line, *this);
}

void serial_monitor::add_handheld_point(std::string_view line)
{
    quill::add_handheld_point(line, trail_);
}

void serial_monitor::show_parser_status(const std::string& text)
{
    display_.show_parser_status(text);
}

void serial_monitor::log_item(const std::string& text)
{
    if (!log_)
        return;
    std::fwrite(text.data(), 1, text.size(), log_);
    std::fwrite("\r\n", 1, 2, log_);
    // Flushed per item, so a later crash of the program does not lose it.
    std::fflush(log_);
}

}  // namespace quill
