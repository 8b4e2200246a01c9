#pragma once
// The report dialog: a long scrollable text under a caller's title, opened at
// its end so the last lines of a long report are in view.
#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace quill {

class dialog_errors : public QDialog {
    Q_OBJECT
public:
    dialog_errors(QWidget* parent, const QString& title, const QString& accept_caption, const QString& text);

    QPlainTextEdit* text_box() const { return m_edit; }
    QPushButton* accept_button() const { return m_accept; }
    QPushButton* cancel_button() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_text;
    QString m_title;
    QString m_acceptCaption;
    QPlainTextEdit* m_edit;
    QPushButton* m_accept;
    QPushButton* m_cancel;
};

}  // namespace quill
