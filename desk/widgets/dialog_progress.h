#pragma once
// The modeless progress window of long operations: a status line and an
// optional Cancel button. While it shows, its owner takes no input.
#include <QDialog>
#include <QPointer>

#include "common/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace quill {

class dialog_progress : public QDialog, public progress_sink {
    Q_OBJECT
public:
    // caption_id 0 means the default caption "Progress" (string 32).
    explicit dialog_progress(int caption_id = 0);
    ~dialog_progress() override;

    // Disables the owner (the parent's window, or the main window when there
    // is none) while the window shows.
    bool create(QWidget* parent, bool show_cancel);
    void hide_bar();
    void set_status(const std::string& text) override;
    // Handles pending events and answers whether Cancel was pressed.
    bool poll() override;
    void destroy_window();

    bool cancelled() const { return m_cancelled; }
    QWidget* owner() const { return m_owner; }
    QLabel* status_label() const { return m_status; }
    QPushButton* cancel_button() const { return m_cancel; }
    QProgressBar* bar() const { return m_bar; }

    // The window that owns progress windows opened without a parent.
    static void set_main_window(QWidget* window);

protected:
    void reject() override;  // Escape: Cancel, without closing

private:
    int m_captionId;
    bool m_showCancel = false;
    QPointer<QWidget> m_owner;
    bool m_ownerDisabled = false;
    bool m_cancelled = false;
    bool m_created = false;
    QLabel* m_percent;
    QLabel* m_status;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
};

}  // namespace quill
