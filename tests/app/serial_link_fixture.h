#pragma once
// The desktop program with its serial port on a pseudo-terminal: helpers to
// reach the monitor window and to answer the message boxes and choosers.
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>

#include "app/app_fixture.h"
#include "desk/app/map_document.h"
#include "desk/app/window_monitor.h"
#include "desk/serial/qt/view_serial_port.h"
#include "support/pty_pair.h"

namespace quill::test {

inline std::vector<std::string> list_rows(const QListWidget* list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list->count(); ++i)
        rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

class serial_link_test : public app_test {
protected:
    map_document& document() { return *app->documents().front(); }
    // The monitor window of the first document, or null.
    view_serial_port* monitor()
    {
        auto* frame = qobject_cast<window_monitor*>(document().frame_showing(view_kind::monitor));
        return frame ? qobject_cast<view_serial_port*>(frame->view()) : nullptr;
    }
    template <class T>
    T* control(const char* name)
    {
        return monitor() ? monitor()->findChild<T*>(name) : nullptr;
    }
    QListWidget* received() { return control<QListWidget>("received"); }
    QListWidget* sent() { return control<QListWidget>("sent"); }
    std::string text_of(const char* name) { return control<QLabel>(name)->text().toStdString(); }

    // Start GPS from the map window, on the device the port is set to.
    void start_gps()
    {
        ASSERT_TRUE(frame().run(cmd_start_gps));
        ASSERT_NE(monitor(), nullptr);
    }
    // Waits until the Received list holds count rows (the monitor takes one
    // line per 100 ms tick).
    bool wait_for_rows(int count, int timeout_ms = 20000)
    {
        return QTest::qWaitFor([&] { return received() && received()->count() >= count; }, timeout_ms);
    }
    // Accepts the next message box, keeping its text.
    void accept_message(std::string& text)
    {
        when_modal<QMessageBox>([&text](QMessageBox* box) {
            text = box->text().toStdString();
            box->accept();
        });
    }
};

}  // namespace quill::test
