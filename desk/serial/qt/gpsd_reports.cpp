/*
 * Cuts a byte stream into lines and passes the TPV reports among them to the sink as fixes or as
 * no_fix. take gathers bytes in m_line up to a newline, then handle_line parses the line. Both the
 * buffer and the flags outlive a call, so a report may arrive in any number of pieces.
 */
#include "desk/serial/qt/gpsd_reports.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "desk/exchange/iso_time.h"
#include "desk/routes/breadcrumb.h"

namespace quill {

void gpsd_reports::take(const char* bytes, qint64 n, gpsd_report_sink& sink)
{
    for (qint64 i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            if (!m_discarding)
                handle_line(m_line, sink);
            m_line.clear();
            m_discarding = false;
        } else if (!m_discarding) {
            // A line of exactly 65536 bytes is still kept; one more byte drops the whole line, and
            // the following bytes are skipped up to the newline.
            if (m_line.size() >= line_limit) {
                m_discarding = true;
                m_line.clear();
                say_once("GPS: gpsd sent a line too long to be a report; it was dropped", sink);
            } else {
                m_line.append(c);
            }
        }
    }
}

void gpsd_reports::drop_partial_line()
{
    m_line.clear();
    m_discarding = false;
}

void gpsd_reports::say_once(const char* text, gpsd_report_sink& sink)
{
    // Both kinds of trouble share this flag, so whichever comes first silences the other too.
    if (m_troubleReported)
        return;
    m_troubleReported = true;
    sink.trouble(text);
}

void gpsd_reports::handle_line(const QByteArray& line, gpsd_report_sink& sink)
{
    const QByteArray text = line.trimmed();
    if (text.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        say_once("GPS: gpsd sent lines that are not reports; they are skipped", sink);
        return;
    }
    const QJsonObject report = document.object();
    // Valid reports of other classes are expected and pass without a message.
    if (report.value("class").toString() != "TPV")
        return;
    // A missing mode counts as 0 and so as no fix.
    const int mode = report.value("mode").toInt(0);
    const QJsonValue lat = report.value("lat"), lon = report.value("lon");
    if (mode < 2 || !lat.isDouble() || !lon.isDouble()) {
        sink.no_fix();
        return;
    }
    const double la = lat.toDouble(), lo = lon.toDouble();
    if (!(std::fabs(la) <= 90 && std::fabs(lo) <= 180))
        return;
    int64_t time = 0;
    const bool timed = parse_iso_time(report.value("time").toString().toStdString(), time);
    if (!timed)
        time = current_time();
    // Rounds to the nearest micro-degree: 47.1234567 gives 47123457. After the range test the
    // largest magnitude is 180000000, which fits int32_t.
    sink.position(time, int32_t(std::llround(la * 1e6)), int32_t(std::llround(lo * 1e6)), mode, timed);
}

}  // namespace quill
