/*
 * Keeps a TCP connection to gpsd and turns its JSON lines into signals. Once connected it asks for
 * reports; on_ready_read gathers bytes into lines and handle_line emits position or no_fix. A lost
 * or refused connection ends in on_lost, which arms a one-shot timer that leads back to
 * start_connecting. m_active decides whether that cycle goes on: connect_to sets it and
 * disconnect_from clears it.
 */
#include "desk/serial/qt/gpsd_client.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "desk/exchange/qt/gpx_file.h"
#include "desk/routes/breadcrumb.h"

namespace quill {

namespace {

constexpr int default_retry_ms = 5000;
// gpsd streams its reports only to clients that ask with WATCH, so this is sent anew on each
// connection.
constexpr char watch_request[] = "?WATCH={\"enable\":true,\"json\":true}\n";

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
    // Ends any earlier connection first; start_connecting does nothing unless the socket is
    // unconnected.
    disconnect_from();
    m_host = host;
    m_port = port;
    m_active = true;
    m_lossReported = false;
    start_connecting();
}

void gpsd_client::disconnect_from()
{
    // Cleared before the abort, which can emit "disconnected": on_lost would otherwise report
    // trouble and arm the timer again.
    m_active = false;
    m_retry.stop();
    m_socket.abort();
    m_line.clear();
    m_discarding = false;
}

void gpsd_client::start_connecting()
{
    if (!m_active || m_socket.state() != QAbstractSocket::UnconnectedState)
        return;
    // Half a line left from the last connection must not be joined to the first line of the new
    // one.
    m_line.clear();
    m_discarding = false;
    m_socket.connectToHost(m_host, m_port);
}

void gpsd_client::on_connected()
{
    m_lossReported = false;
    m_garbageReported = false;
    m_socket.write(watch_request);
}

void gpsd_client::on_lost()
{
    if (!m_active)
        return;
    // Set before the signal and cleared on the next connection, so a long outage with many failed
    // attempts is reported once.
    if (!m_lossReported) {
        m_lossReported = true;
        emit trouble(QString("GPS: no connection to gpsd at %1:%2, trying again every %3 s")
                         .arg(m_host)
                         .arg(m_port)
                         .arg(m_retry.interval() / 1000.0));
    }
    // Brings the socket back to the unconnected state that start_connecting requires. Should one
    // loss call on_lost twice, start merely restarts the timer, and a single attempt follows.
    m_socket.abort();
    m_retry.start();
}

void gpsd_client::on_ready_read()
{
    // Lines are kept up to the limit; what a longer one brings is dropped
    // as it arrives, so a flood never grows the buffer.
    while (m_socket.bytesAvailable() > 0) {
        char chunk[16384];
        const qint64 n = m_socket.read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = chunk[i];
            if (c == '\n') {
                if (!m_discarding)
                    handle_line(m_line);
                m_line.clear();
                m_discarding = false;
            } else if (!m_discarding) {
                // A line of exactly 65536 bytes is kept. One byte more discards the whole line,
                // including the part already gathered, until the next line end.
                if (m_line.size() >= line_limit) {
                    m_discarding = true;
                    m_line.clear();
                    if (!m_garbageReported) {
                        m_garbageReported = true;
                        emit trouble("GPS: gpsd sent a line too long to be a report; it was dropped");
                    }
                } else {
                    m_line.append(c);
                }
            }
        }
    }
}

void gpsd_client::handle_line(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    if (text.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        if (!m_garbageReported) {
            m_garbageReported = true;
            emit trouble("GPS: gpsd sent lines that are not reports; they are skipped");
        }
        return;
    }
    const QJsonObject report = document.object();
    // TPV is gpsd's position report. Its other classes are valid and are passed over without a
    // message.
    if (report.value("class").toString() != "TPV")
        return;
    // A missing mode reads as 0 and so counts as no fix.
    const int mode = report.value("mode").toInt(0);
    const QJsonValue lat = report.value("lat"), lon = report.value("lon");
    if (mode < 2 || !lat.isDouble() || !lon.isDouble()) {
        emit no_fix();
        return;
    }
    const double la = lat.toDouble(), lo = lon.toDouble();
    if (!(std::fabs(la) <= 90 && std::fabs(lo) <= 180))
        return;
    int64_t time = 0;
    // When no time can be read, the point gets the current time, and timed tells the receiver of
    // the signal so.
    const bool timed = parse_gpx_time(report.value("time").toString().toStdString(), time);
    if (!timed)
        time = current_time();
    // Degrees become micro-degrees, rounded to the nearest: 48.1173 gives 48117300. The range test
    // above keeps the result within 180000000 either way, which fits an int32_t.
    emit position(time, int32_t(std::llround(la * 1e6)), int32_t(std::llround(lo * 1e6)), mode, timed);
}

}  // namespace quill
