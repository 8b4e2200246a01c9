/*
 * Builds the serial monitor's window and ties it to m_monitor in both directions. Buttons, context
 * menu entries and timer ticks call m_monitor; the display overrides write what they are given
 * into the widgets. Those overrides use the widget pointers unchecked, so build_form has to run
 * before anything can call them.
 */
#include "desk/serial/qt/view_serial_port.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "desk/widgets/string_table.h"
#include "common/command_ids.h"
#include "desk/serial/breadcrumb_sink.h"

namespace quill {

namespace {

// The order matters: caption i belongs to bit i of the word given to show_status_flags, so bit 3
// (value 8) ticks "TX waiting; XOFF received".
const char* const flag_captions[7] = {
    "TX waiting for CTS",         "TX waiting for DSR",    "TX waiting for RLSD", "TX waiting; XOFF received",
    "TX waiting; XOFF sent",      "EOF sent",              "Char pending TX",
};

// Makes room before it appends, so a list never exceeds list_rows_kept: with 10000 rows, row 0
// goes and the new line becomes row 9999.
void add_row(QListWidget* list, const QString& text)
{
    // takeItem hands the item over to the caller, so it must be deleted here.
    while (list->count() >= view_serial_port::list_rows_kept)
        delete list->takeItem(0);
    list->addItem(text);
    // The newest line is selected, so the list scrolls to it.
    list->setCurrentRow(list->count() - 1);
}

}  // namespace

// m_monitor is declared last, so the timer exists and the widget pointers are null when it
// receives *this as its display. The widgets themselves come only with build_form.
view_serial_port::view_serial_port(monitor_link& link, breadcrumb_sink& trail, user_interaction& ui,
                                   QWidget* parent)
    : QWidget(parent), m_monitor(link, *this, trail, ui)
{
    setObjectName("view_serial_port");
    build_form();
    // The window takes the focus when it opens, so it stays the active one
    // once the menu that opened it has closed.
    setFocusProxy(m_received);
    // The boxes show the link's state; disabled, they cannot be ticked by the user.
    for (QCheckBox* box : m_flags)
        box->setEnabled(false);
    // Stays behind build_form, because the monitor may call the display functions from here.
    m_monitor.set_up_controls();
}

// Members go in reverse order: m_monitor first, while m_timer still exists, and the child widgets
// last, with the QWidget base.
view_serial_port::~view_serial_port() = default;

// Each widget gets this window as its parent and the inner layouts are handed to the outer one, so
// Qt deletes them all and the members are plain pointers.
void view_serial_port::build_form()
{
    m_sendInit = new QPushButton("Send GPS Init", this);
    m_sendInit->setObjectName("send_gps_init");
    m_log = new QPushButton("Log", this);
    m_log->setObjectName("log");
    m_bufferSizes = new QLabel("Buffer Sizes", this);
    m_bufferSizes->setObjectName("buffer_sizes");
    m_errors = new QLabel(this);
    m_errors->setObjectName("errors");
    m_errors->setWordWrap(true);
    m_errors->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sent = new QListWidget(this);
    m_sent->setObjectName("sent");
    m_received = new QListWidget(this);
    m_received->setObjectName("received");
    // With uniform sizes the list need not measure each row, which counts with thousands of rows
    // and steady additions.
    m_received->setUniformItemSizes(true);
    m_status = new QLabel(this);
    m_status->setObjectName("status");
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    connect(m_sendInit, &QPushButton::clicked, this, [this] { m_monitor.send_gps_init(); });
    connect(m_log, &QPushButton::clicked, this, [this] { m_monitor.toggle_log(); });

    auto* top = new QHBoxLayout;
    top->addWidget(m_sendInit);
    top->addWidget(m_log);
    top->addSpacing(12);
    top->addWidget(m_bufferSizes, 1);

    auto* errors = new QHBoxLayout;
    errors->addWidget(new QLabel("Errors:", this));
    errors->addWidget(m_errors, 1);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel("Sent:", this), 0, 0);
    lists->addWidget(new QLabel("Received:", this), 0, 1);
    lists->addWidget(m_sent, 1, 0);
    lists->addWidget(m_received, 1, 1);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(1, 3);

    auto* flags = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        m_flags[i] = new QCheckBox(flag_captions[i], this);
        m_flags[i]->setObjectName(QString("status_flag_%1").arg(i));
        // Four boxes in the first row and three in the second: i = 5 lands in row 1, column 1.
        flags->addWidget(m_flags[i], i / 4, i % 4);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(errors);
    layout->addLayout(lists, 1);
    layout->addWidget(m_status);
    layout->addLayout(flags);
    // Room for a receiver's longest sentences; the layout keeps the rest whole.
    m_received->setMinimumWidth(460);
    m_received->setMinimumHeight(200);

    m_contextMenu = new QMenu(this);
    QAction* test = m_contextMenu->addAction("Send Test Sentence");
    test->setData(cmd_serial_monitor_command);
    QAction* all = m_contextMenu->addAction("Ask Handheld for All Points");
    all->setData(cmd_send_all_points);
    all->setStatusTip(QString::fromStdString(command_prompt(cmd_send_all_points)));
    // Menu choices take the same path as commands routed to this window from elsewhere, through
    // run_command.
    connect(test, &QAction::triggered, this, [this] { run_command(cmd_serial_monitor_command, false); });
    connect(all, &QAction::triggered, this, [this] { run_command(cmd_send_all_points, false); });
}

void view_serial_port::start_timer()
{
    // Starting a running QBasicTimer restarts it, so repeated calls never give two ticks per
    // interval.
    m_timer.start(tick_ms, this);
}

void view_serial_port::stop_timer()
{
    m_timer.stop();
}

void view_serial_port::timerEvent(QTimerEvent* event)
{
    QWidget::timerEvent(event);
    // The event's timer id is not looked at: m_timer is the only timer started here, and each
    // timer event counts as one tick.
    m_monitor.tick();
}

void view_serial_port::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns at once; the choice arrives later through the triggered connections.
    m_contextMenu->popup(event->globalPos());
}

command_state view_serial_port::command_state_of(int id)
{
    // Must list the same ids as run_command; for others the answer is a default command_state.
    if (id == cmd_serial_monitor_command || id == cmd_send_all_points)
        return {true, true, false};
    return {};
}

void view_serial_port::run_command(int id, bool)
{
    if (id == cmd_serial_monitor_command)
        m_monitor.feed_test_sentence();
    else if (id == cmd_send_all_points)
        m_monitor.send_all_request();
}

void view_serial_port::show_status_flags(uint32_t flags)
{
    // Sets or clears every box on each call, so no old state remains: flags 9 ticks boxes 0 and 3
    // only. Bits above 6 are ignored.
    for (int i = 0; i < 7; ++i)
        m_flags[i]->setChecked(flags & (1u << i));
}

void view_serial_port::show_buffer_sizes(const std::string& text)
{
    m_bufferSizes->setText(QString::fromStdString(text));
}

void view_serial_port::show_errors(const std::string& text)
{
    const QString shown = QString::fromStdString(text).trimmed();
    // Compared after trimming, so a text that differs only in its surrounding blanks leaves the
    // label untouched.
    if (m_errors->text() != shown)
        m_errors->setText(shown);
}

void view_serial_port::show_parser_status(const std::string& text)
{
    m_status->setText(QString::fromStdString(text));
}

void view_serial_port::add_received(const std::string& line)
{
    // Latin-1 keeps every byte of a line from a device as one character,
    // whatever the device sends.
    QString shown = QString::fromLatin1(line.data(), qsizetype(std::min<size_t>(line.size(), shown_line_length)));
    // The mark shows that the line was cut: 1024 bytes appear whole, 1025 as the first 1024 and an
    // ellipsis.
    if (line.size() > size_t(shown_line_length))
        shown += QString::fromUtf8("\u2026");
    add_row(m_received, shown);
}

void view_serial_port::add_sent(const std::string& text)
{
    // Sent text is read as UTF-8, unlike the received lines, which may hold arbitrary bytes.
    add_row(m_sent, QString::fromStdString(text));
}

void view_serial_port::enable_send_init(bool enabled)
{
    m_sendInit->setEnabled(enabled);
}

void view_serial_port::set_log_caption(const std::string& caption)
{
    m_log->setText(QString::fromStdString(caption));
}

}  // namespace quill
