#pragma once
// Asks for one text value under a prompt.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace quill {

class dialog_value : public QDialog {
    Q_OBJECT
public:
    // target receives the edit's text on OK; initial_text, when given,
    // replaces the target's value in the edit.
    dialog_value(QWidget* parent, const QString& prompt, QString& target, const QString* initial_text = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QLabel* prompt_label() const { return m_promptLabel; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place_caret();

    QString m_prompt;
    QString& m_target;
    bool m_hasInitialText;
    QLabel* m_promptLabel;
    QLineEdit* m_edit;
};

}  // namespace quill
