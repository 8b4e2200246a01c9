#pragma once
// The plain child frame of the serial monitor: one view of the document.
#include <QMdiSubWindow>

#include "desk/widgets/command_target.h"

namespace quill {

class map_document;

class window_monitor : public QMdiSubWindow, public command_target {
    Q_OBJECT
public:
    window_monitor(map_document& document, QWidget* view, QWidget* parent = nullptr);

    map_document& document() const { return m_document; }
    QWidget* view() const { return widget(); }

    command_state command_state_of(int) override { return {}; }
    void run_command(int, bool) override {}

private:
    map_document& m_document;
};

}  // namespace quill
