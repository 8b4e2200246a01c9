#include <gtest/gtest.h>

#include <filesystem>

#include <QSettings>

#include "desk/mapdata/quill_settings.h"
#include "platform/qt/qsettings_store.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

// Each test keeps its settings file in its own folder.
class qsettings_file : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.dir()));
    }
    std::string file_path() const { return dir.file("Larchmere/quilldesk.conf"); }
    std::string file_text() const { return test::read_file_bytes(file_path()); }

    test::temp_dir dir;
};

TEST_F(qsettings_file, settings_survive_a_restart_with_their_kinds)
{
    {
        qsettings_store store;
        EXPECT_EQ(store.location(), dir.file("Larchmere/quilldesk.conf"));
        quill_settings settings;
        settings.layer_on[2] = false;
        settings.device_memory = 458752;
        settings.data_dir = "/srv/map, west/";  // a comma must not turn the text into a list
        settings.font_size[0] = 9.25f;
        save_settings(store, settings);
        store.flush();
    }
    const std::string text = file_text();
    for (const char* line : {"[Settings]", "PilotMemory=512", "FirstTime=1", "[View]", "Layer3=0",
                             "DisplayCutoff=4000", "FontLayer1=9.250000", "FontLayer7=8.000000"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    qsettings_store store;
    quill_settings settings;
    settings.layer_on[2] = true;
    load_settings(store, settings);
    EXPECT_FALSE(settings.layer_switch(3));
    EXPECT_EQ(settings.device_memory, 458752);
    EXPECT_EQ(settings.data_dir, "/srv/map, west/");
    EXPECT_FLOAT_EQ(settings.font_size[0], 9.25f);
    EXPECT_EQ(settings.display_cutoff, 4000);
}

TEST_F(qsettings_file, values_convert_between_kinds_and_missing_keys_fall_back)
{
    qsettings_store store;
    store.set_text("View", "Left", "-93694906");
    store.set_int("View", "Layer3", 5);
    store.set_text("View", "Name", "abc");
    EXPECT_EQ(store.get_int("View", "Left", 0), -93694906);
    EXPECT_EQ(store.get_text("View", "Layer3", ""), "5");
    EXPECT_EQ(store.get_int("View", "Name", 7), 7);
    EXPECT_EQ(store.get_int("View", "Missing", 42), 42);
    EXPECT_EQ(store.get_text("Comm", "Missing", "dflt"), "dflt");
    EXPECT_TRUE(store.has("View", "Layer3"));
    EXPECT_FALSE(store.has("Settings", "Layer3"));
}

// Users edit the file by hand. A line QSettings cannot read (a section
// without its bracket, a line without "=") must not make a good write look
// failed, nor a failed write look good.
TEST_F(qsettings_file, lines_it_cannot_read_leave_each_write_its_own_outcome)
{
    const std::string long_text(8000, 'x');
    std::filesystem::create_directories(dir.file("Larchmere"));
    test::write_file_bytes(file_path(), "[Settings]\nPilotName=Ann\nNotes=" + long_text +
                                            "\n[View\nLayer3=0\na line without its equals sign\n");
    qsettings_store store;
    EXPECT_EQ(store.get_text("Settings", "PilotName", ""), "Ann") << "the lines around are read";
    EXPECT_EQ(store.get_int("View", "Layer3", 1), 0);

    store.set_int("View", "Layer4", 0);
    EXPECT_TRUE(store.flush());
    EXPECT_NE(file_text().find("Layer4=0"), std::string::npos);
    store.set_text("Settings", "PilotName", "Bo");
    EXPECT_TRUE(store.flush()) << "and so is the next one";
    EXPECT_NE(file_text().find("PilotName=Bo"), std::string::npos);
    EXPECT_TRUE(store.flush()) << "nothing left to write";

    // A write that cannot be put in place is still a failure: a file name
    // that leaves no room (of 255 bytes) for the name of the new file that
    // would replace it.
    const std::string application(245, 'q');
    const std::string tight = dir.file("Larchmere/" + application + ".conf");
    test::write_file_bytes(tight, "[View\nLayer3=0\n");
    qsettings_store no_room("Larchmere", application.c_str());
    ASSERT_EQ(no_room.location(), tight);
    no_room.set_int("View", "Layer5", 0);
    EXPECT_FALSE(no_room.flush());
    EXPECT_EQ(test::read_file_bytes(tight), "[View\nLayer3=0\n");
}

}  // namespace
}  // namespace quill
