#pragma once
// The desktop program started for a test: a map folder with an empty county
// index, settings in memory that skip the first-time check, and helpers to
// read menus and answer modal dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "desk/app/CMainFrame.h"
#include "desk/app/app_quilldesk.h"
#include "desk/mapdata/quill_settings.h"
#include "platform/settings_store.h"
#include "support/modal_answers.h"
#include "support/temp_dir.h"

namespace quill::test {

// An empty map folder: an index without counties and no outlines.
inline void write_empty_map(const temp_dir& dir)
{
    write_file_bytes(dir.file("County.index"), "");
    write_file_bytes(dir.file("States Low Detail.binary"), "");
}

inline void point_settings_at_map(settings_store& store, const temp_dir& dir)
{
    store.set_text("Settings", "BinaryDataDir", dir.dir());
    store.set_text("Settings", "BinaryTigerDir", dir.dir());
    store.set_int("Settings", "FirstTime", 0);
    store.set_int("View", "StateBoundaries", 0);
}

// The texts of a menu's shown items, "-" for a separator.
inline std::vector<std::string> item_texts(CMainFrame& frame, QMenu* menu)
{
    frame.update_menu(menu);
    std::vector<std::string> texts;
    for (QAction* action : menu->actions()) {
        if (!action->isVisible())
            continue;
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    return texts;
}

inline std::vector<std::string> bar_titles(CMainFrame& frame)
{
    std::vector<std::string> titles;
    for (QAction* action : frame.menuBar()->actions())
        titles.push_back(action->text().toStdString());
    return titles;
}

inline QAction* menu_action(QMenu* menu, int id)
{
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    return nullptr;
}

class app_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_empty_map(dir);
        point_settings_at_map(store, dir);
    }
    void TearDown() override
    {
        if (app)
            app->exit_instance();
        app.reset();
    }

    void start(const QStringList& arguments = {})
    {
        app = std::make_unique<app_quilldesk>(store, pilot);
        ASSERT_TRUE(app->init_instance(arguments));
    }
    CMainFrame& frame() { return *app->main_frame(); }
    // Lets closed windows and documents go.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QMenu* popup(const std::string& title)
    {
        for (QAction* action : frame().menuBar()->actions())
            if (action->text().toStdString() == title)
                return action->menu();
        return nullptr;
    }

    temp_dir dir;
    memory_settings_store store;
    memory_settings_store pilot;
    std::unique_ptr<app_quilldesk> app;
};

}  // namespace quill::test
