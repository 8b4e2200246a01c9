/*
 * Keeps a small window up while a long operation runs on the user-interface thread. Creating it
 * disables the owner, the operation then calls poll between its steps, and destroying it gives the
 * owner back. Cancel only sets a flag, so the operation has to ask for it and stop by itself.
 */
#include "desk/widgets/dialog_progress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/widgets/string_table.h"

namespace quill {

namespace {
// Turns null by itself when the window is destroyed, so create then finds no owner instead of a
// dangling pointer.
QPointer<QWidget> main_window;
}

void dialog_progress::set_main_window(QWidget* window)
{
    main_window = window;
}

dialog_progress::dialog_progress(int caption_id) : QDialog(nullptr), m_captionId(caption_id == 0 ? 32 : caption_id)
{
    m_percent = new QLabel(" 0 %", this);
    m_percent->setAlignment(Qt::AlignCenter);
    m_status = new QLabel(this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setMinimumWidth(280);  // 186 dialog units
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_cancel = new QPushButton("Cancel", this);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_percent);
    layout->addWidget(m_bar);
    layout->addWidget(m_status);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    resize(300, 120);  // 199 x 73 dialog units
    setWindowTitle(QString::fromStdString(load_string(m_captionId)));
}

dialog_progress::~dialog_progress()
{
    destroy_window();
}

bool dialog_progress::create(QWidget* parent, bool show_cancel)
{
    m_showCancel = show_cancel;
    QWidget* owner = parent ? parent->window() : main_window.data();
    // An owner that is already disabled is left out of m_ownerDisabled: a second progress window
    // over the same owner does not enable it while the first still shows.
    if (owner && owner->isEnabled()) {
        owner->setEnabled(false);
        m_ownerDisabled = true;
    }
    m_owner = owner;
    if (!show_cancel) {
        m_cancel->hide();
        m_cancel->setEnabled(false);
    }
    // The window stays usable while its owner is disabled: it is a window
    // of its own, kept above the owner.
    setWindowFlag(Qt::WindowStaysOnTopHint, owner != nullptr);
    show();
    m_created = true;
    // Lets the window appear before the caller starts work that may not poll for a while.
    QApplication::processEvents();
    return true;
}

void dialog_progress::hide_bar()
{
    m_percent->hide();
    m_bar->hide();
}

void dialog_progress::set_status(const std::string& text)
{
    m_status->setText(QString::fromStdString(text));
}

bool dialog_progress::poll()
{
    QApplication::processEvents(QEventLoop::AllEvents);
    return m_cancelled;
}

void dialog_progress::reject()
{
    // The base reject is not called, as it would hide the window with the operation still running;
    // without a Cancel button Escape does nothing.
    if (m_showCancel)
        m_cancelled = true;
}

void dialog_progress::destroy_window()
{
    if (m_ownerDisabled && m_owner)
        m_owner->setEnabled(true);
    // Cleared so that a second call, such as the destructor's after an explicit one, changes
    // nothing.
    m_ownerDisabled = false;
    if (m_created)
        hide();
    m_created = false;
}

}  // namespace quill
