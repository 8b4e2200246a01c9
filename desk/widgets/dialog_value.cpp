/*
 * Asks for one line of text and writes it to the caller's string. The edit starts with the initial
 * text if one is given, otherwise with the target's present value. Only accepting writes to the
 * target, which is held by reference and must outlive the dialog.
 */
#include "desk/widgets/dialog_value.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QEvent>
#include <QVBoxLayout>

namespace quill {

dialog_value::dialog_value(QWidget* parent, const QString& prompt, QString& target, const QString* initial_text)
    : QDialog(parent), m_prompt(prompt), m_target(target), m_hasInitialText(initial_text != nullptr)
{
    setWindowTitle("Dialog");
    m_promptLabel = new QLabel(m_prompt, this);
    m_promptLabel->setWordWrap(true);
    m_promptLabel->setMinimumSize(250, 52);  // 169 x 32 dialog units
    m_edit = new QLineEdit(this);
    // A pointer to an empty string still counts as initial text and gives an empty edit; only null
    // falls back to the target.
    m_edit->setText(initial_text ? *initial_text : m_target);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &dialog_value::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_promptLabel);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    resize(275, 150);  // 183 x 92 dialog units
}

void dialog_value::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_hasInitialText) {
        // The filter must be in place before setFocus, which may deliver the focus event at once.
        m_edit->installEventFilter(this);
        m_edit->setFocus(Qt::OtherFocusReason);
        place_caret();
    }
}

// With an initial text the caret goes after its first character and stays
// there: the edit's own focus handling would select the whole text.
void dialog_value::place_caret()
{
    m_edit->deselect();
    // With "4800" the caret stands between "4" and "8"; an empty text has only position 0.
    m_edit->setCursorPosition(m_edit->text().isEmpty() ? 0 : 1);
}

bool dialog_value::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::FocusIn) {
        // Removed at the first focus, so later ones get the edit's usual handling.
        m_edit->removeEventFilter(this);
        static_cast<QObject*>(m_edit)->event(event);
        place_caret();
        // Answering true keeps Qt from delivering the event again, which would undo the caret's
        // place.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void dialog_value::accept()
{
    m_target = m_edit->text();
    QDialog::accept();
}

}  // namespace quill
