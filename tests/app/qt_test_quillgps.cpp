// quillgps against the program: a real receiver log played through a
// pseudo-terminal into the monitor, and the simulated handheld's points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QMdiArea>
#include <QProcess>

#include "app/serial_link_fixture.h"
#include "routes/zone_guard.h"

namespace quill::test {
namespace {

namespace fs = std::filesystem;

class quillgps_test : public serial_link_test {
protected:
    void TearDown() override
    {
        if (gps.state() != QProcess::NotRunning) {
            gps.terminate();
            gps.waitForFinished(5000);
        }
        serial_link_test::TearDown();
    }
    // Starts the simulator and answers the device it offers.
    std::string start_gps_program(const QStringList& arguments)
    {
        gps.setProgram(QUILL_GPS_PROGRAM);
        gps.setArguments(arguments);
        gps.start();
        if (!gps.waitForStarted(5000))
            return {};
        while (!gps.canReadLine())
            if (!gps.waitForReadyRead(5000))
                return {};
        return gps.readLine().trimmed().toStdString();
    }

    QProcess gps;
};

TEST_F(quillgps_test, the_monitor_receives_every_sentence_of_a_real_log_in_order)
{
    const fs::path log = fs::path(QUILL_SHARED_DATA_DIR) / "nmea" / "magellan315.log";
    if (!fs::exists(log))
        GTEST_SKIP() << "no receiver capture at " << log;
    std::vector<std::string> sentences;
    std::ifstream in(log, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            sentences.push_back(line);
    }
    ASSERT_GT(sentences.size(), 10u);

    const std::string device = start_gps_program({"--rate", "50", QString::fromStdString(log.string())});
    ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
    store.set_text("Comm", "Device", device);
    start();
    start_gps();
    ASSERT_TRUE(wait_for_rows(int(sentences.size())));
    EXPECT_EQ(list_rows(received()), sentences);
    // A real receiver's sentences all pass; the last one leaves its type.
    EXPECT_EQ(text_of("status").find("Checksum"), std::string::npos) << text_of("status");

    // The simulator ends after the log: the monitor says the device went
    // away, and Stop GPS closes the port.
    ASSERT_TRUE(gps.state() == QProcess::NotRunning || gps.waitForFinished(10000));
    EXPECT_EQ(gps.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gps.exitCode(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text_of("errors").empty(); }, 5000));
    EXPECT_EQ(text_of("errors"), "The device hung up; Stop GPS and Start GPS connect again.");
    ASSERT_TRUE(frame().run(cmd_stop_gps));
    EXPECT_FALSE(app->serial().is_open());
}

TEST_F(quillgps_test, the_simulated_handhelds_points_join_the_trail)
{
    const std::string trail = dir.file("walk.csv");
    write_file_bytes(trail,
                     "04/12/2026,09:00:00,  38902692, -77051076,     0\r\n"
                     "04/12/2026,09:00:30,  38890499, -77012689,     0\r\n"
                     "04/12/2026,09:01:05,  38889000, -77009000,     0\r\n");
    zone_guard zone("UTC0");
    const std::string device = start_gps_program({"--handheld", QString::fromStdString(trail)});
    ASSERT_FALSE(device.empty());
    store.set_text("Comm", "Device", device);
    start();
    start_gps();
    QTest::qWait(500);  // the simulator notices the program and settles
    frame().mdi_area()->setActiveSubWindow(document().frame_showing(view_kind::monitor));
    ASSERT_TRUE(frame().run(cmd_send_all_points));
    ASSERT_TRUE(wait_for_rows(3));
    EXPECT_EQ(list_rows(received()), (std::vector<std::string>{"*1,0,090000,38902692,-77051076",
                                                               "*2,0,090030,38890499,-77012689",
                                                               "*3,0,090105,38889000,-77009000"}));
    // The document's trail, as View Trail lists it: the handheld's positions
    // at its times of day on 7 July 1997.
    const trail_list& crumbs = document().doc().trail;
    ASSERT_EQ(crumbs.count(), 3);
    const int64_t day = 868233600;
    const int64_t times[] = {day + 9 * 3600, day + 9 * 3600 + 30, day + 9 * 3600 + 65};
    const int32_t lats[] = {38902692, 38890499, 38889000};
    int i = 0;
    for (const breadcrumb& crumb : crumbs) {
        EXPECT_EQ(crumb.time, times[i]);
        EXPECT_EQ(crumb.lat, lats[i]);
        ++i;
    }
    EXPECT_EQ(crumbs.last()->lon, -77009000);
}

}  // namespace
}  // namespace quill::test
