// The gpsd client against a stand-in daemon on a loopback port of its own.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "desk/serial/qt/gpsd_client.h"
#include "serial/fake_gpsd.h"
#include "serial/serial_fakes.h"

namespace quill::test {
namespace {

// Follows a session from the watch request to the signals: a VERSION line yields no signal, a TPV
// with mode 1 yields no_fix, and modes 2 and 3 yield position.
TEST(gpsd_client, watches_and_passes_on_fixes_across_partial_lines)
{
    fake_gpsd daemon;
    gpsd_client client;
    recorded_trail trail;
    client.set_trail(&trail);
    QSignalSpy positions(&client, &gpsd_client::position);
    QSignalSpy no_fixes(&client, &gpsd_client::no_fix);
    client.connect_to("127.0.0.1", daemon.port());
    ASSERT_TRUE(daemon.accept());
    ASSERT_TRUE(wait_for([&] { return daemon.received.contains('\n'); }));
    EXPECT_EQ(daemon.received, QByteArray("?WATCH={\"enable\":true,\"json\":true}\n"));

    daemon.send(R"({"class":"VERSION","release":"3.22"})" "\n");
    // The first 40 bytes end just after the opening quote of the "mode" key. The wait runs the
    // event loop so that this piece arrives alone; sent back to back, both pieces could be read as
    // one and the joining would go untested.
    daemon.send(fix_report.left(40));
    QTest::qWait(50);
    daemon.send(fix_report.mid(40));
    daemon.send(R"({"class":"TPV","mode":1})" "\n");
    daemon.send(R"({"class":"TPV","mode":2,"lat":-45.4576333,"lon":167.15275})" "\n");
    ASSERT_TRUE(wait_for([&] { return positions.size() == 2 && no_fixes.size() == 1; }));
    // 2026-04-12T09:00:00Z in Unix seconds. The coordinates are whole millionths of a degree, so
    // 38.8977 becomes 38897700 and -45.4576333 loses its seventh decimal.
    EXPECT_EQ(positions[0][0].value<int64_t>(), 1775984400);
    EXPECT_EQ(positions[0][1].value<int32_t>(), 38897700);
    EXPECT_EQ(positions[0][2].value<int32_t>(), -77036500);
    EXPECT_EQ(positions[0][3].toInt(), 3);
    EXPECT_EQ(positions[1][1].value<int32_t>(), -45457633);
    EXPECT_EQ(positions[1][3].toInt(), 2);
    EXPECT_TRUE(positions[0][4].toBool());
    EXPECT_FALSE(positions[1][4].toBool());  // no time in the report
    // Only the timed fix is a breadcrumb.
    ASSERT_EQ(trail.points.size(), 1u);
    EXPECT_EQ(trail.points[0].time, 1775984400);
    EXPECT_EQ(trail.points[0].latitude, 38897700);
    EXPECT_EQ(trail.points[0].longitude, -77036500);
}

TEST(gpsd_client, garbage_and_endless_lines_are_dropped_with_one_word_and_the_link_goes_on)
{
    fake_gpsd daemon;
    gpsd_client client;
    QSignalSpy positions(&client, &gpsd_client::position);
    QSignalSpy trouble(&client, &gpsd_client::trouble);
    client.connect_to("127.0.0.1", daemon.port());
    ASSERT_TRUE(daemon.accept());
    daemon.send(QByteArray("\x01\x02garbage{{\n", 12));
    daemon.send("not json either\n");
    const QByteArray chunk(1 << 20, 'x');
    for (int i = 0; i < 10; ++i)  // ten megabytes without a line end
        daemon.send(chunk);
    // The line end closes the ten-megabyte line. Without it the fix would count as more of that
    // line and be dropped too.
    daemon.send("\n" + fix_report);
    ASSERT_TRUE(wait_for([&] { return positions.size() == 1; }, 20000));
    EXPECT_EQ(trouble.size(), 1);  // once, however much comes
}

TEST(gpsd_client, a_lost_connection_is_said_once_and_tried_again_until_disconnected)
{
    fake_gpsd daemon;
    // Read while the server still listens, since a closed QTcpServer reports port 0. The client
    // retries this same port, so the server must come back on it.
    const quint16 port = daemon.port();
    gpsd_client client;
    client.set_retry_interval(100);
    QSignalSpy positions(&client, &gpsd_client::position);
    QSignalSpy trouble(&client, &gpsd_client::trouble);
    client.connect_to("127.0.0.1", port);
    ASSERT_TRUE(daemon.accept());
    daemon.peer->close();
    daemon.server.close();  // refused for a while: several tries, one word
    // Room for several tries at 100 ms apart, which must still add up to one message.
    QTest::qWait(500);
    EXPECT_EQ(trouble.size(), 1);
    EXPECT_TRUE(trouble[0][0].toString().contains(QString("no connection to gpsd at 127.0.0.1:%1").arg(port)));
    // Active means that a connection is wanted, not that one is up.
    EXPECT_TRUE(client.active());

    ASSERT_TRUE(daemon.server.listen(QHostAddress::LocalHost, port));
    ASSERT_TRUE(daemon.accept());
    daemon.send(fix_report);
    ASSERT_TRUE(wait_for([&] { return positions.size() == 1; }));

    client.disconnect_from();
    EXPECT_FALSE(client.active());
    daemon.server.close();
    // Three retry intervals, so that a retry timer still running would have fired by now.
    QTest::qWait(300);
    EXPECT_EQ(trouble.size(), 1);  // nothing more once disconnected
}

}  // namespace
}  // namespace quill::test
