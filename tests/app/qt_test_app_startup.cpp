#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>

#include "app/app_fixture.h"
#include "desk/app/command_router.h"
#include "desk/widgets/dialog_errors.h"
#include "desk/app/first_time_check.h"
#include "desk/app/qt_user_interaction.h"
#include "platform/pilot_discovery.h"
#include "platform/qt/qsettings_store.h"

namespace quill::test {
namespace {

// Each run's QSettings files live in a folder of the test.
class settings_folder {
public:
    // QSettings::setPath acts for the whole process, but not on QSettings objects that exist
    // already, so a settings_folder must be constructed before the first of them. The dir member
    // is ready by the time this body runs.
    settings_folder()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.dir()));
    }
    ~settings_folder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString()); }
    temp_dir dir;
};

TEST(app_startup, first_start_writes_every_setting_at_exit)
{
    settings_folder folder;
    temp_dir map;
    write_empty_map(map);
    {
        // The map folder is the one thing set beforehand; everything else
        // starts from nothing.
        QSettings seed(QSettings::NativeFormat, QSettings::UserScope, "Larchmere", "quilldesk");
        // These values reach the file at the latest when seed is destroyed at the end of this
        // block, which is before the program starts and reads them.
        seed.setValue("Settings/BinaryDataDir", QString::fromStdString(map.dir()));
        seed.setValue("Settings/BinaryTigerDir", QString::fromStdString(map.dir()));
        seed.setValue("View/StateBoundaries", 0);
    }
    bool asked = false;
    {
        // Constructed without the in-memory stores that app_test passes, so its settings go to the
        // QSettings files opened again below.
        app_quilldesk app;
        // No handheld software here: the first-time check reports and the
        // user keeps trying.
        when_modal<dialog_errors>([&](dialog_errors* d) {
            // Records that the dialog came up with the right title; without it, a start that
            // skipped the check would still pass the rest.
            asked = d->windowTitle() == "First-Time Run";
            d->accept_button()->click();
        });
        ASSERT_TRUE(app.init_instance({}));
        app.exit_instance();
    }
    EXPECT_TRUE(asked);

    QSettings saved(QSettings::NativeFormat, QSettings::UserScope, "Larchmere", "quilldesk");
    EXPECT_EQ(saved.value("Settings/PilotMemory").toString(), "1024");
    EXPECT_EQ(saved.value("Settings/FirstTime").toString(), "1");  // kept trying: asks again next time
    EXPECT_EQ(saved.value("View/DisplayCutoff").toString(), "4000");
    // Font sizes are stored as text with six decimals, so the comparison is with "14.000000" and
    // not "14".
    EXPECT_EQ(saved.value("View/FontLayer1").toString(), "14.000000");
    EXPECT_EQ(saved.value("View/FontLayer7").toString(), "8.000000");
    EXPECT_EQ(saved.value("Comm/Port").toString(), "1");
    EXPECT_EQ(saved.value("Comm/Baud").toString(), "4800");
    // For these keys the test asks just that they were written, whatever their value.
    const char* keys[] = {"Settings/SplashScreen", "Settings/PilotDir", "Settings/PilotName", "View/Layer1",
                          "View/Layer7", "View/RoadLabels", "View/Points", "View/ConnectedWaypoints",
                          "View/CrumbLabels", "View/CrumbEnds",
                          // the document's view box and trail colour
                          "View/Left", "View/Top", "View/Right", "View/Bottom", "View/ColorTrace"};
    for (const char* key : keys)
        EXPECT_TRUE(saved.contains(key)) << key;
    // Both placements: the main frame's and the last map window's.
    for (const char* section : {"Settings", "View"}) {
        for (const char* key : {"WPFlags", "WPShowCmd", "WPMinPosx", "WPMinPosy", "WPMaxPosx", "WPMaxPosy",
                                "WPNormalPosl", "WPNormalPost", "WPNormalPosr", "WPNormalPosb"})
            EXPECT_TRUE(saved.contains(QString("%1/%2").arg(section, key))) << section << " " << key;
        EXPECT_EQ(saved.value(QString("%1/WPShowCmd").arg(section)).toString(), "3") << section;
    }
    // Integers stay integers, texts texts (the file writes texts quoted only when needed,
    // so check through a store that reads kinds back).
    qsettings_store store;
    // The fallback of 0 differs from the expected 1024, so a missing value cannot pass.
    EXPECT_EQ(store.get_int("Settings", "PilotMemory", 0), 1024);
}

// One run of the first-time check: what is installed, how the user answers, and what must come
// out.
struct check_case {
    const char* name;
    bool install_pilot;      // the sync software's folder and users.dat exist
    bool keep_trying;        // the user's answer when the report shows
    // True when the software is found and also when the user gives up; false when the user wants
    // to keep trying.
    bool expect_result;
    bool expect_dialog;
    // Comes from users.dat when that is found; otherwise it is "UserName", the name the settings
    // start with.
    const char* expect_name;
};

// What the test runner (and ctest's test names) show for a case: its name,
// not the bytes of the struct.
void PrintTo(const check_case& c, std::ostream* os)
{
    *os << c.name;
}

class first_time_dialog : public ::testing::TestWithParam<check_case> {};

TEST_P(first_time_dialog, answers_as_the_user_chose)
{
    const check_case& c = GetParam();
    temp_dir pilot_dir;
    memory_settings_store pilot;
    // With neither the path key nor users.dat in place, the check has to report through the
    // dialog.
    if (c.install_pilot) {
        pilot.set_text(pilot_core_section, pilot_path_key, pilot_dir.path().string());
        const users_dat_entry users[] = {{"x", "Ann Lee", false}};
        write_file_bytes(pilot_dir.file("users.dat"), build_users_dat(users, 1, 1));
    }
    quill_settings settings;
    qt_user_interaction ui;
    bool shown = false;
    std::string report;
    // An answer is set up just for the cases that expect a dialog, and shown tells afterwards
    // whether it came up.
    if (c.expect_dialog) {
        when_modal<dialog_errors>([&](dialog_errors* d) {
            shown = true;
            report = d->text_box()->toPlainText().toStdString();
            EXPECT_EQ(d->windowTitle(), "First-Time Run");
            EXPECT_EQ(d->accept_button()->text(), "Keep trying at startup");
            (c.keep_trying ? d->accept_button() : d->cancel_button())->click();
        });
    }
    // The current folder belongs to the whole process. It is put back right after the check, so
    // that later tests do not start in pilot_dir, which is removed when this test ends.
    const QString cwd = QDir::currentPath();
    EXPECT_EQ(first_time_check(pilot, settings, ui), c.expect_result);
    QDir::setCurrent(cwd);
    EXPECT_EQ(shown, c.expect_dialog);
    EXPECT_EQ(settings.pilot_name, c.expect_name);
    if (c.expect_dialog)
        EXPECT_NE(report.find("Unable to access registry key for Pilot Directory."), std::string::npos);
    else
        EXPECT_EQ(settings.pilot_dir, pilot_dir.path().string() + "/");
}

// The last argument names each case after its name field. GoogleTest accepts only letters, digits
// and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(answers, first_time_dialog,
                         ::testing::Values(check_case{"found", true, false, true, false, "Ann Lee"},
                                           check_case{"keep_trying", false, true, false, true, "UserName"},
                                           check_case{"give_up", false, false, true, true, "UserName"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same check inside a full start: its success has to reach the live settings at once and the
// store at exit.
TEST_F(app_test, success_of_the_first_time_check_clears_first_time)
{
    temp_dir pilot_dir;
    pilot.set_text(pilot_core_section, pilot_path_key, pilot_dir.path().string());
    const users_dat_entry users[] = {{"x", "Bo", true}};
    write_file_bytes(pilot_dir.file("users.dat"), build_users_dat(users, 1, 1));
    // Overrides the 0 that the fixture stored, which would skip the check; it has to be set before
    // start() reads the settings.
    store.set_int("Settings", "FirstTime", 1);
    const QString cwd = QDir::currentPath();
    start();
    QDir::setCurrent(cwd);
    EXPECT_FALSE(app->settings().first_time);
    EXPECT_EQ(app->settings().pilot_name, "Bo");
    // Called here because the settings are written to the store at exit. TearDown calls it again
    // on the same object, so a second call must do no harm.
    app->exit_instance();
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store.get_int("Settings", "FirstTime", -1), 0);
    EXPECT_EQ(store.get_text("Settings", "PilotName", ""), "Bo");
}

// Route stops with fixed answers.
struct fixed_target : command_target {
    std::map<int, command_state> states;
    std::vector<int> ran;
    command_state command_state_of(int id) override
    {
        // An id without an entry gets a default command_state, which the router must take as not
        // handled and pass on to the next stop.
        auto it = states.find(id);
        return it == states.end() ? command_state{} : it->second;
    }
    // Keeps the ids in the order they ran, so the test can tell which stop got a command and how
    // often.
    void run_command(int id, bool) override { ran.push_back(id); }
};

TEST(command_router, first_handler_on_the_route_decides)
{
    fixed_target view, document, app;
    // The document has command 1 enabled, but is not asked: a stop that handles a command decides
    // even when its answer is "disabled".
    view.states[1] = {true, false, false};   // handled, disabled: the route stops here
    document.states[1] = {true, true, false};
    document.states[2] = {true, true, true};
    app.states[2] = {true, true, false};
    app.states[3] = {true, true, false};
    // The null stop between view and document must be passed over, as a route may lack one of its
    // parts.
    const command_router route({&view, nullptr, &document, &app});

    struct expect {
        int id;
        bool handled, enabled, checked, runs;
        fixed_target* runner;
    };
    const expect cases[] = {
        {1, true, false, false, false, nullptr},
        {2, true, true, true, true, &document},
        {3, true, true, false, true, &app},
        {4, false, false, false, false, nullptr},  // no handler: disabled
    };
    for (const expect& e : cases) {
        SCOPED_TRACE(e.id);
        const command_state state = route.state_of(e.id);
        EXPECT_EQ(state.handled, e.handled);
        EXPECT_EQ(state.enabled, e.enabled);
        EXPECT_EQ(state.checked, e.checked);
        // run returns whether a command was carried out: false for 1, which is disabled, and for
        // 4, which has no handler.
        EXPECT_EQ(route.run(e.id), e.runs);
    }
    EXPECT_TRUE(view.ran.empty());
    // The app has command 2 enabled as well, but the document comes first, so the app's list holds
    // 3 alone.
    EXPECT_EQ(document.ran, std::vector<int>{2});
    EXPECT_EQ(app.ran, std::vector<int>{3});
}

}  // namespace
}  // namespace quill::test
