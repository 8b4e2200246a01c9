// The program's gpsd link: against a stand-in daemon on a loopback port of
// its own, and against the real gpsd that gpsfake starts on a receiver's log.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <filesystem>

#include "app/app_fixture.h"
#include "desk/app/gpsd_link.h"
#include "desk/app/map_document.h"
#include "desk/display/qt/map_renderer.h"
#include "common/command_ids.h"
#include "desk/serial/qt/gpsd_client.h"
#include "serial/fake_gpsd.h"
#include "support/nmea_log_fixes.h"

namespace quill::test {
namespace {

class gpsd_in_the_program : public app_test {
protected:
    // The host and port go into the store before the program is built on it. A daemon has to be
    // listening already, since the port is known just from then on. The connect command returns
    // without waiting for the daemon's side, so the tests call accept on it afterwards.
    void connect_to(quint16 port)
    {
        store.set_text("GPS", "Host", "127.0.0.1");
        store.set_int("GPS", "Port", port);
        start();
        document = app->documents().front();
        EXPECT_TRUE(frame().router().state_of(cmd_gpsd_connect).enabled);
        EXPECT_FALSE(frame().router().state_of(cmd_gpsd_disconnect).enabled);
        EXPECT_TRUE(frame().run(cmd_gpsd_connect));
    }
    // Reads the first label that findChild meets in the main frame, which the tests expect to be
    // the one with the GPS text. A label placed ahead of it would change what this returns.
    QString status() const { return app->main_frame()->findChild<QLabel*>()->text(); }
    map_document* document = nullptr;
};

TEST_F(gpsd_in_the_program, fixes_become_breadcrumbs_with_the_fix_shown_and_marked)
{
    fake_gpsd daemon;
    connect_to(daemon.port());
    ASSERT_TRUE(daemon.accept());
    EXPECT_TRUE(frame().router().state_of(cmd_gpsd_disconnect).enabled);
    doc_quilldesk& doc = document->doc();
    // The order is left, top, right, bottom. The fix at -77036500, 38897700 lies inside, so the
    // map has no reason to move and the marker's place can be worked out from this box.
    doc.view_box = {-77040000, 38900000, -77030000, 38895000};  // the fix lies in view
    daemon.send(fix_report);
    // The report comes through a socket, so the test waits for its effect instead of checking
    // straight after sending.
    ASSERT_TRUE(wait_for([&] { return doc.trail.count() == 1; }));
    // Times are Unix seconds and positions are whole micro-degrees: the 38.8977 in the status text
    // is 38897700 in the trail.
    EXPECT_EQ(doc.trail.first()->time, 1775984400);
    EXPECT_EQ(doc.trail.first()->lat, 38897700);
    EXPECT_EQ(status().toStdString(), "GPS: 3D fix 38.8977 -77.0365");
    ASSERT_TRUE(doc.gps_position.has_value());

    // The marker: a dot of the trail's colour where the fix is.
    detail_geometry geometry;
    // The map is drawn into an image of a fixed size, so the result does not depend on the window.
    // The same geometry then gives the pixel where the marker must be.
    geometry.layout_screen({0, 0, 400, 200});
    geometry.fit(doc.view_box);
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter ends with this block, which completes the drawing before the image's pixels
        // are read.
        QPainter painter(&image);
        label_list labels;
        render_map(painter, 96, 96, doc, geometry, labels, false);
    }
    const QPoint at(geometry.to_device_x(doc.view_box, -77036500), geometry.to_device_y(doc.view_box, 38897700));
    EXPECT_EQ(image.pixelColor(at), colorref_to_qcolor(doc.trail_color));

    // Without a time the marker moves, the trail keeps its timed records.
    daemon.send(R"({"class":"TPV","mode":3,"lat":38.8980,"lon":-77.0360})" "\n");
    ASSERT_TRUE(wait_for([&] { return doc.gps_position && doc.gps_position->y == 38898000; }));
    // Counted after the marker has moved, so the report has been handled by then and the 1 is not
    // merely an early reading.
    EXPECT_EQ(doc.trail.count(), 1);

    // In gpsd's reports mode 1 means that there is no fix.
    daemon.send(R"({"class":"TPV","mode":1})" "\n");
    ASSERT_TRUE(wait_for([&] { return status() == "GPS: no fix"; }));

    EXPECT_TRUE(frame().run(cmd_gpsd_disconnect));
    EXPECT_FALSE(doc.gps_position.has_value());
    EXPECT_TRUE(frame().router().state_of(cmd_gpsd_connect).enabled);
}

TEST_F(gpsd_in_the_program, the_map_follows_a_position_that_leaves_the_view_unless_told_not_to)
{
    fake_gpsd daemon;
    connect_to(daemon.port());
    ASSERT_TRUE(daemon.accept());
    doc_quilldesk& doc = document->doc();
    EXPECT_TRUE(frame().router().state_of(cmd_follow_gps).checked);
    doc.view_box = {-93700000, 42100000, -93600000, 42000000};  // Iowa
    daemon.send(fix_report);
    ASSERT_TRUE(wait_for([&] { return doc.trail.count() == 1; }));
    EXPECT_LE(doc.view_box.left, -77036500);
    EXPECT_GE(doc.view_box.right, -77036500);
    EXPECT_GE(doc.view_box.top, 38897700);
    EXPECT_LE(doc.view_box.bottom, 38897700);

    // The command is a toggle: following was on at the start, and running it once turns it off.
    EXPECT_TRUE(frame().run(cmd_follow_gps));
    EXPECT_FALSE(frame().router().state_of(cmd_follow_gps).checked);
    doc.view_box = {-93700000, 42100000, -93600000, 42000000};
    daemon.send(fix_report);
    // The repeated report still adds a breadcrumb. That second one tells the test that the report
    // was handled, since the map itself must show no change.
    ASSERT_TRUE(wait_for([&] { return doc.trail.count() == 2; }));
    EXPECT_LT(doc.view_box.right, -90000000);  // still over Iowa
}

// gpsd itself, started by gpsfake on a real receiver's log: the trail
// receives the log's fixes in order, each with its time and position.
TEST_F(gpsd_in_the_program, the_trail_receives_the_fixes_gpsd_reads_from_a_receiver_log)
{
    const std::string log = std::string(QUILL_SHARED_DATA_DIR) + "/nmea/bt-q818.log";
    if (!std::filesystem::exists(log))
        GTEST_SKIP() << log << " is not there";
    // gpsd usually lies in a system folder outside a user's PATH, so those folders are searched by
    // name. For the same reason they are added below to the PATH that gpsfake runs with.
    if (QStandardPaths::findExecutable("gpsfake").isEmpty() ||
        QStandardPaths::findExecutable("gpsd", {"/usr/sbin", "/usr/bin", "/sbin"}).isEmpty())
        GTEST_SKIP() << "gpsfake and gpsd (Debian's gpsd and gpsd-clients) are not installed";
    quint16 port;
    {
        QTcpServer probe;  // a free loopback port
        // Listening without naming a port lets the system choose a free one. The probe closes at
        // the end of the block, which frees the port for gpsd.
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    QProcess gpsfake;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", env.value("PATH") + ":/usr/sbin:/sbin");
    gpsfake.setProcessEnvironment(env);
    // A sentence every 0.1 s: the log plays for seven seconds.
    gpsfake.start("gpsfake", {"--port", QString::number(port), "-1", "-n", "-q", "-c", "0.1", QString::fromStdString(log)});
    ASSERT_TRUE(gpsfake.waitForStarted());
    const bool listening = wait_for(
        [&] {
            // Each attempt uses a new socket and waits at most 100 ms, so the condition can be
            // tried again until gpsd listens.
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            return probe.waitForConnected(100);
        },
        20000);
    ASSERT_TRUE(listening) << gpsfake.readAllStandardError().toStdString();

    connect_to(port);
    doc_quilldesk& doc = document->doc();
    const fix_positions fixes = log_fixes(log);
    // The result is left aside here: gpsfake is stopped first either way, and the count is
    // asserted afterwards together with its error output.
    wait_for([&] { return doc.trail.count() >= 5; }, 30000);
    gpsfake.terminate();
    if (!gpsfake.waitForFinished(5000))
        gpsfake.kill();
    ASSERT_GE(doc.trail.count(), 5) << gpsfake.readAllStandardError().toStdString();
    // Lower than any time of day, midnight's 0 included, so the first breadcrumb passes. After
    // that each time must be greater than the last, which also rules out duplicates and assumes a
    // log that does not run past midnight.
    int previous = -1;
    for (const breadcrumb& crumb : doc.trail) {
        const int hhmmss = time_of_day(crumb.time);
        EXPECT_TRUE(fixes.count(hhmmss)) << hhmmss;
        EXPECT_GT(hhmmss, previous);
        previous = hhmmss;
        EXPECT_TRUE(is_fix_position(fixes, crumb.lat, crumb.lon)) << hhmmss << ": " << crumb.lat << ", " << crumb.lon;
    }
}

}  // namespace
}  // namespace quill::test
