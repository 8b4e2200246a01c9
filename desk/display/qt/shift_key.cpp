/*
 * An event filter on the application object latches Shift presses in a file-wide flag, and
 * shift_down_or_pressed joins that flag with the live keyboard state and clears it.
 */
#include "desk/display/qt/shift_key.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

namespace quill {

namespace {

bool shift_pressed = false;

class shift_watcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift)
            shift_pressed = true;
        // The press is only noted; the base result lets it travel on to its receiver.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void watch_shift_key()
{
    // Gone with the application; a later one is watched afresh.
    static QPointer<shift_watcher> watcher;
    if (watcher || !QCoreApplication::instance())
        return;
    // The application owns the watcher, whose deletion resets the QPointer to null.
    watcher = new shift_watcher(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
}

bool shift_down_or_pressed()
{
    const bool pressed = shift_pressed;
    shift_pressed = false;
    return pressed || (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}

}  // namespace quill
