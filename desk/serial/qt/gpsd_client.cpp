/*
 * Keeps a connection to gpsd going and turns what arrives on it into breadcrumbs and signals.
 * connect_to starts a cycle on the event loop: start_connecting opens the socket, on_connected
 * asks for reports, on_ready_read feeds the bytes to m_reports, and on_lost starts the single-shot
 * timer that leads back to start_connecting. The cycle runs only while m_active is set.
 */
#include "desk/serial/qt/gpsd_client.h"

namespace quill {

namespace {

constexpr int default_retry_ms = 5000;
constexpr char watch_request[] = "?WATCH={\"enable\":true,\"json\":true}\n";

// The reports: a timed fix to the trail, and each passed on as the client's
// signals. A breadcrumb is a timed record: a receiver that has not yet told
// the date gives none.
class signal_sink : public gpsd_report_sink {
public:
    explicit signal_sink(gpsd_client& client) : client_(client) {}
    void position(int64_t time, int32_t lat, int32_t lon, int mode, bool timed) override
    {
        if (timed && client_.trail())
            client_.trail()->add_breadcrumb(std::time_t(time), lat, lon);
        emit client_.position(time, lat, lon, mode, timed);
    }
    void no_fix() override { emit client_.no_fix(); }
    void trouble(const QString& text) override { emit client_.trouble(text); }

private:
    gpsd_client& client_;
};

}  // namespace

gpsd_client::gpsd_client(QObject* parent) : QObject(parent)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(default_retry_ms);
    connect(&m_retry, &QTimer::timeout, this, &gpsd_client::start_connecting);
    connect(&m_socket, &QTcpSocket::connected, this, &gpsd_client::on_connected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &gpsd_client::on_ready_read);
    connect(&m_socket, &QTcpSocket::disconnected, this, &gpsd_client::on_lost);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
        // A refused or failed connection ends without "disconnected".
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            on_lost();
    });
}

gpsd_client::~gpsd_client()
{
    // The socket says it is disconnected while it goes; nobody listens then.
    m_active = false;
    m_socket.disconnect(this);
    m_socket.abort();
}

void gpsd_client::connect_to(const QString& host, quint16 port)
{
    // Ends an earlier connection and its pending retry, since start_connecting does nothing unless
    // the socket is unconnected.
    disconnect_from();
    m_host = host;
    m_port = port;
    m_active = true;
    m_lossReported = false;
    start_connecting();
}

void gpsd_client::disconnect_from()
{
    // Cleared before the abort, which can emit disconnected at once: on_lost then returns without
    // a message or a new retry.
    m_active = false;
    m_retry.stop();
    m_socket.abort();
    m_reports.drop_partial_line();
}

void gpsd_client::start_connecting()
{
    if (!m_active || m_socket.state() != QAbstractSocket::UnconnectedState)
        return;
    m_reports.drop_partial_line();
    m_socket.connectToHost(m_host, m_port);
}

void gpsd_client::on_connected()
{
    m_lossReported = false;
    m_reports.report_trouble_again();
    m_socket.write(watch_request);
}

void gpsd_client::on_lost()
{
    if (!m_active)
        return;
    // Failed retries come through here too; the flag keeps one outage to one message until
    // on_connected clears it.
    if (!m_lossReported) {
        m_lossReported = true;
        emit trouble(QString("GPS: no connection to gpsd at %1:%2, trying again every %3 s")
                         .arg(m_host)
                         .arg(m_port)
                         .arg(m_retry.interval() / 1000.0));
    }
    // The abort leaves the socket unconnected, as start_connecting requires. Starting a running
    // timer only restarts it, so two loss signals for one failure still give one retry.
    m_socket.abort();
    m_retry.start();
}

void gpsd_client::on_ready_read()
{
    // The sink lives for this read only; a line split between reads waits in m_reports.
    signal_sink sink(*this);
    while (m_socket.bytesAvailable() > 0) {
        char chunk[16384];
        const qint64 n = m_socket.read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        m_reports.take(chunk, n, sink);
    }
}

}  // namespace quill
