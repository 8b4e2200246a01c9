#pragma once
// A client of gpsd, the daemon that shares GPS receivers on Linux: asks for
// its JSON reports, hands each timed fix to the trail it feeds and passes on
// each position report. The socket is read on
// the event loop, a line at a time, never blocking the windows.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>

#include "desk/serial/breadcrumb_sink.h"
#include "desk/serial/qt/gpsd_reports.h"

namespace quill {

class gpsd_client : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype line_limit = gpsd_reports::line_limit;

    explicit gpsd_client(QObject* parent = nullptr);
    ~gpsd_client() override;

    // Connects and keeps connecting (every retry interval) until
    // disconnect_from.
    void connect_to(const QString& host, quint16 port);
    void disconnect_from();
    // Connecting, connected or waiting to try again.
    bool active() const { return m_active; }
    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void set_retry_interval(int milliseconds) { m_retry.setInterval(milliseconds); }
    const QString& host() const { return m_host; }
    quint16 port() const { return m_port; }
    // The trail that receives a breadcrumb for each timed fix (none: null).
    void set_trail(breadcrumb_sink* trail) { m_trail = trail; }
    breadcrumb_sink* trail() const { return m_trail; }

signals:
    // A report with a 2D (mode 2) or 3D (mode 3) fix, after its breadcrumb
    // went to the trail; timed is false when the receiver gave no time (time
    // is then when it came, and the fix made no breadcrumb).
    void position(int64_t time, int32_t lat, int32_t lon, int mode, bool timed);
    // A report without a fix.
    void no_fix();
    // Something the user should know about the link, said once each time it
    // happens: the connection lost or refused, lines that are not reports.
    void trouble(const QString& text);

private:
    void start_connecting();
    void on_connected();
    void on_ready_read();
    void on_lost();

    QTcpSocket m_socket;
    QTimer m_retry;
    QString m_host;
    quint16 m_port = 0;
    gpsd_reports m_reports;
    breadcrumb_sink* m_trail = nullptr;
    bool m_active = false;
    bool m_lossReported = false;  // since the last connection
};

}  // namespace quill
