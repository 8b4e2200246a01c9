#include <gtest/gtest.h>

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
    std::string file_text() const { return test::read_file_bytes(dir.file("Larchmere/quilldesk.conf")); }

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

}  // namespace
}  // namespace quill
