#pragma once
// What gpsd sends, taken a piece at a time as it comes off the socket:
// lines of JSON, each a report. Lines are kept up to a limit and the rest
// of a longer one is dropped as it arrives, so no input grows the buffer.
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace quill {

// Where the reports go.
class gpsd_report_sink {
public:
    virtual ~gpsd_report_sink() = default;
    // A report with a 2D (mode 2) or 3D (mode 3) fix; timed is false when
    // the receiver gave no time (time is then when it came).
    virtual void position(int64_t time, int32_t lat, int32_t lon, int mode, bool timed) = 0;
    virtual void no_fix() = 0;
    // Said once until report_trouble_again: lines that are not reports.
    virtual void trouble(const QString& text) = 0;
};

class gpsd_reports {
public:
    // Longest report line kept; the rest of a longer one is dropped.
    static constexpr qsizetype line_limit = 64 * 1024;

    void take(const char* bytes, qint64 n, gpsd_report_sink& sink);
    // A new connection starts with no line begun.
    void drop_partial_line();
    void report_trouble_again() { m_troubleReported = false; }
    qsizetype partial_line_size() const { return m_line.size(); }

private:
    void handle_line(const QByteArray& line, gpsd_report_sink& sink);
    void say_once(const char* text, gpsd_report_sink& sink);

    QByteArray m_line;
    bool m_discarding = false;  // inside a line longer than the limit
    bool m_troubleReported = false;
};

}  // namespace quill
