/*
 * Shows a read-only report with an accept and a cancel button: the constructor fills in the text
 * once, and each show event scrolls it to its end.
 */
#include "desk/widgets/dialog_errors.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace quill {

dialog_errors::dialog_errors(QWidget* parent, const QString& title, const QString& accept_caption,
                             const QString& text)
    : QDialog(parent), m_text(text), m_title(title), m_acceptCaption(accept_caption)
{
    setWindowTitle("Errors");
    m_edit = new QPlainTextEdit(this);
    m_edit->setReadOnly(true);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_accept = new QPushButton("So What?", this);
    m_accept->setDefault(true);
    m_cancel = new QPushButton("Cancel", this);
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_accept);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    resize(390, 205);  // 258 x 126 dialog units

    setWindowTitle(m_title);
    // The reports hold "\r\n" line ends; the edit wants plain line feeds.
    QString shown = m_text;
    // Only the copy changes and m_text keeps its line ends: "a\r\nb" is shown as the two lines a
    // and b.
    shown.replace("\r\n", "\n");
    m_edit->setPlainText(shown);
    // An empty caption leaves the button reading "So What?".
    if (!m_acceptCaption.isEmpty())
        m_accept->setText(m_acceptCaption);
}

void dialog_errors::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QTextCursor cursor = m_edit->textCursor();
    // How far the text scrolls depends on the size the layout gives the edit, which is not settled
    // in the constructor, so the jump to the end waits for the show.
    cursor.movePosition(QTextCursor::End);
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
    m_edit->verticalScrollBar()->setValue(m_edit->verticalScrollBar()->maximum());
}

}  // namespace quill
