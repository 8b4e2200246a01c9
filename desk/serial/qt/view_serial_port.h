#pragma once
// The serial monitor window's form: buffer sizes, errors, the Sent and
// Received lists, the parser's status line and the seven status boxes, with
// Send GPS Init and Log. While its timer runs it ticks every 100 ms: the
// status is refreshed and at most one received line is listed and parsed.
// Its context menu sends the test sentence and asks the handheld for its
// points.
#include <cstdint>
#include <memory>
#include <string>

#include <QBasicTimer>
#include <QWidget>

#include "desk/widgets/command_target.h"
#include "desk/widgets/monitor_timer.h"
#include "desk/serial/serial_monitor.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace quill {

class breadcrumb_sink;
class monitor_link;
class user_interaction;

class view_serial_port : public QWidget,
                         public monitor_display,
                         public monitor_timer,
                         public command_target {
    Q_OBJECT
public:
    // Rows each list keeps; older ones give way, so a link that runs for
    // days does not fill the memory.
    static constexpr int list_rows_kept = 10000;
    // Characters of a received line the list shows; the parser gets it whole.
    static constexpr int shown_line_length = 1024;
    static constexpr int tick_ms = 100;

    // trail receives the handheld's points (the document's trail).
    view_serial_port(monitor_link& link, breadcrumb_sink& trail, user_interaction& ui,
                     QWidget* parent = nullptr);
    ~view_serial_port() override;

    serial_monitor& monitor() { return m_monitor; }
    bool timer_running() const { return m_timer.isActive(); }
    QMenu* context_menu() const { return m_contextMenu; }

    // monitor_timer
    void start_timer() override;
    void stop_timer() override;

    // command_target: the test sentence (32800) and the send-all request (32812).
    command_state command_state_of(int id) override;
    void run_command(int id, bool shift) override;

    // monitor_display
    void show_status_flags(uint32_t flags) override;
    void show_buffer_sizes(const std::string& text) override;
    void show_errors(const std::string& text) override;
    void show_parser_status(const std::string& text) override;
    void add_received(const std::string& line) override;
    void add_sent(const std::string& text) override;
    void enable_send_init(bool enabled) override;
    void set_log_caption(const std::string& caption) override;

protected:
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void build_form();

    QPushButton* m_sendInit = nullptr;
    QPushButton* m_log = nullptr;
    QLabel* m_bufferSizes = nullptr;
    QLabel* m_errors = nullptr;
    QListWidget* m_sent = nullptr;
    QListWidget* m_received = nullptr;
    QLabel* m_status = nullptr;
    QCheckBox* m_flags[7] = {};
    QMenu* m_contextMenu = nullptr;
    QBasicTimer m_timer;
    serial_monitor m_monitor;
};

}  // namespace quill
