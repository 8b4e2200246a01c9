// GPX as a user meets it in the program: File > Open of a .gpx file,
// Import GPX and Export GPX, and quillprep's two conversions.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>

#include <filesystem>

#include "app/app_fixture.h"
#include "desk/app/gpx_commands.h"
#include "desk/app/map_document.h"
#include "desk/exchange/gpx_file.h"
#include "common/command_ids.h"
#include "exchange/gpx_fixture.h"
#include "support/scripted_interaction.h"

namespace quill::test {
namespace {

// The sample that the tests below share: one waypoint and three track points, the last without a
// time. Their expected counts, and the place where one of them cuts the text, depend on its
// contents.
const std::string walk = gpx_document(R"(
 <wpt lat="38.8977" lon="-77.0365"><time>2026-04-12T09:00:00Z</time><name>White House</name></wpt>
 <trk><trkseg>
  <trkpt lat="38.9000" lon="-77.0500"><time>2026-04-12T09:00:00Z</time></trkpt>
  <trkpt lat="38.8950" lon="-77.0400"><time>2026-04-12T09:00:30Z</time></trkpt>
  <trkpt lat="38.8900" lon="-77.0300"/>
 </trkseg></trk>)");

class gpx_commands : public app_test {
protected:
    std::string write(const std::string& name, const std::string& text)
    {
        write_file_bytes(dir.file(name), text);
        return dir.file(name);
    }
    // The path is captured by value because the dialog opens after this function has returned. The
    // cast is needed since QFileDialog's own accept is protected.
    static void answer_file(const std::string& path)
    {
        when_modal<QFileDialog>([path](QFileDialog* d) {
            d->selectFile(QString::fromStdString(path));
            static_cast<QDialog*>(d)->accept();
        });
    }
    // Answers the next message boxes in turn, recording their texts.
    void answer_messages(std::vector<QMessageBox::StandardButton> buttons)
    {
        // An empty list ends the chain that the handler below continues.
        if (buttons.empty())
            return;
        // Each handler answers one box and then registers the rest of the list for the next one.
        // With {Ok, No} the first box gets Ok, a second handler is set up with {No}, and after
        // that the empty list stops it. The list is captured by value, as it has to outlast this
        // call.
        when_modal<QMessageBox>([this, buttons](QMessageBox* box) {
            messages.push_back(box->text().toStdString());
            box->button(buttons.front())->click();
            answer_messages({buttons.begin() + 1, buttons.end()});
        });
    }
    // Collects the texts of a whole test, so a test that checks a count per step clears it in
    // between.
    std::vector<std::string> messages;
};

TEST_F(gpx_commands, opening_a_gpx_file_shows_its_track_and_waypoints)
{
    start();
    // Queued before the file is opened, because the message appears while open_document is still
    // running.
    answer_messages({QMessageBox::Ok});  // one point without a time
    map_document* document = app->open_document(QString::fromStdString(write("walk.gpx", walk)));
    ASSERT_NE(document, nullptr);
    doc_quilldesk& doc = document->doc();
    EXPECT_EQ(doc.trail.count(), 3);
    EXPECT_EQ(doc.trail.last()->time, doc.trail.first()->time + 30);  // the untimed point took the time before
    ASSERT_EQ(doc.waypoints.count(), 1);
    EXPECT_EQ(doc.waypoints.first()->comment, "White House");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("1 points of the file had no time"), std::string::npos) << messages[0];
    // The window shows the track, and saving never writes over the GPX file.
    EXPECT_LE(doc.view_box.left, -77050000);
    EXPECT_GE(doc.view_box.right, -77030000);
    EXPECT_TRUE(document->path().isEmpty());
    EXPECT_EQ(document->title(), "walk.gpx");
}

TEST_F(gpx_commands, a_damaged_file_goes_in_only_when_the_user_says_so)
{
    start();
    map_document& document = *app->documents().front();
    // The text stops inside the third track point, which leaves the waypoint and two complete
    // points, the numbers the message must give.
    const std::string cut = write("cut.gpx", walk.substr(0, walk.find("<trkpt lat=\"38.8900\"")) + "<trkpt lat=");
    // No comes first so that the trail is still empty when the file is imported again. In the
    // other order the second import would find a trail to replace, and the single message expected
    // in each round would not be certain.
    for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        messages.clear();
        answer_messages({answer});
        answer_file(cut);
        EXPECT_TRUE(frame().run(cmd_import_gpx));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("GPX file invalid at line"), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find("Import the 2 track points and 1 waypoints read before it?"), std::string::npos);
        EXPECT_EQ(document.doc().trail.count(), answer == QMessageBox::Yes ? 2 : 0);
    }
    // An existing trail is replaced only after asking.
    messages.clear();
    answer_messages({QMessageBox::No});
    answer_file(write("walk.gpx", walk));
    EXPECT_TRUE(frame().run(cmd_import_gpx));
    // No keeps the two breadcrumbs from the round answered with Yes; the three points of the
    // complete file do not go in.
    EXPECT_EQ(document.doc().trail.count(), 2);
    EXPECT_NE(messages.at(0).find("Replace the trail of 2 breadcrumbs with the 3 track points"), std::string::npos);
}

TEST_F(gpx_commands, export_writes_what_the_document_holds)
{
    start();
    map_document& document = *app->documents().front();
    EXPECT_FALSE(frame().router().state_of(cmd_export_gpx).enabled);  // nothing to write
    // The trail is handed the breadcrumb through a unique_ptr, so the test keeps no hold on it.
    append_breadcrumb(document.doc().trail, std::make_unique<breadcrumb>(1775984400, 38900000, -77050000));
    append_waypoint(document.doc().waypoints, 38897700, -77036500, "White House");
    EXPECT_TRUE(frame().router().state_of(cmd_export_gpx).enabled);
    const std::string path = dir.file("out.gpx");
    answer_file(path);
    EXPECT_TRUE(frame().run(cmd_export_gpx));
    gpx_contents back;
    std::string errors;
    // The file is read back with the program's own reader, so the checks concern its contents and
    // not its layout.
    ASSERT_TRUE(read_gpx_file(path, back, errors)) << errors;
    ASSERT_EQ(back.track.size(), 1u);
    // An exact comparison: the micro-degrees must come through the decimal text of the file
    // without any rounding.
    EXPECT_EQ(back.track[0], (gpx_point{1775984400, 38900000, -77050000}));
    ASSERT_EQ(back.waypoints.size(), 1u);
    EXPECT_EQ(back.waypoints[0].comment, "White House");
}

// A file that Import GPX would refuse whole is not written: the message
// names the breadcrumb that could not go in.
TEST_F(gpx_commands, export_refuses_what_import_would_refuse)
{
    start();
    map_document& document = *app->documents().front();
    append_breadcrumb(document.doc().trail, std::make_unique<breadcrumb>(1775984400, 38900000, -77050000));
    // 95000000 is 95 degrees, beyond the pole, while the longitude and the breadcrumb before it
    // are valid. The message has to count from one and name breadcrumb 2, whose time is 30 seconds
    // after the first.
    append_breadcrumb(document.doc().trail, std::make_unique<breadcrumb>(1775984430, 95000000, -77050000));
    const std::string path = dir.file("out.gpx");
    answer_file(path);
    answer_messages({QMessageBox::Ok});
    EXPECT_TRUE(frame().run(cmd_export_gpx));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("breadcrumb 2 (2026-04-12T09:00:30Z): the latitude 95.000000 lies outside -90 to 90"),
              std::string::npos)
        << messages[0];
    // The valid first breadcrumb is not written on its own either: one bad position stops the
    // whole export.
    EXPECT_FALSE(std::filesystem::exists(path));
}

#ifdef QUILL_PREP_PROGRAM
// Runs the converter as a separate process and returns its exit code, with its error output placed
// in errors.
int quillprep(const QStringList& arguments, std::string& errors)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Names the suppressions for LeakSanitizer, which reads this variable; a program built without
    // it takes no notice.
    env.insert("LSAN_OPTIONS", QString("suppressions=") + QUILL_LSAN_SUPPRESSIONS);
    // Fixes the time zone, so that the clock times expected in the trail file cannot depend on the
    // machine's setting.
    env.insert("TZ", "UTC");
    process.setProcessEnvironment(env);
    process.start(QUILL_PREP_PROGRAM, arguments);
    process.waitForFinished(60000);
    errors = process.readAllStandardError().toStdString();
    return process.exitCode();
}

TEST(quillprep_gpx, converts_both_ways_and_refuses_a_damaged_file)
{
    temp_dir dir;
    write_file_bytes(dir.file("walk.gpx"), walk);
    std::string errors;
    ASSERT_EQ(quillprep({"gpx-to-trail", QString::fromStdString(dir.file("walk.gpx")),
                         QString::fromStdString(dir.file("walk.csv"))},
                        errors),
              0)
        << errors;
    // The third line repeats 09:00:30 because the point without a time takes the one before it.
    // 38.8900 degrees becomes 38890000, padded on the left to ten characters, and each line ends
    // with a carriage return and a line feed.
    EXPECT_EQ(read_file_bytes(dir.file("walk.csv")),
              "04/12/2026,09:00:00,  38900000, -77050000,     0\r\n"
              "04/12/2026,09:00:30,  38895000, -77040000,     0\r\n"
              "04/12/2026,09:00:30,  38890000, -77030000,     0\r\n");
    ASSERT_EQ(quillprep({"trail-to-gpx", QString::fromStdString(dir.file("walk.csv")),
                         QString::fromStdString(dir.file("back.gpx"))},
                        errors),
              0)
        << errors;
    gpx_contents back;
    ASSERT_TRUE(read_gpx_file(dir.file("back.gpx"), back, errors)) << errors;
    EXPECT_EQ(back.track.size(), 3u);

    // The first 300 characters stop well short of the end of the track, so the document is
    // incomplete.
    write_file_bytes(dir.file("cut.gpx"), walk.substr(0, 300));
    // Unlike the program's import, which offers to keep what was read before the damage, the
    // converter asks nothing: it reports the error, returns 1 and leaves no output file.
    EXPECT_EQ(quillprep({"gpx-to-trail", QString::fromStdString(dir.file("cut.gpx")),
                         QString::fromStdString(dir.file("cut.csv"))},
                        errors),
              1);
    EXPECT_NE(errors.find("GPX file invalid at line"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(dir.file("cut.csv")));
}
#endif

}  // namespace
}  // namespace quill::test
