#pragma once
// The state picker: every state by FIPS code, the document's picked_state
// chosen first; OK makes the chosen row the picked state.
#include <vector>

#include <QDialog>

#include "desk/dialogs/state_rows.h"
#include "desk/document/doc_quilldesk.h"

class QListWidget;
class QPushButton;

namespace quill {

class dialog_state : public QDialog {
    Q_OBJECT
public:
    dialog_state(QWidget* parent, doc_quilldesk& document);

    void accept() override;

    QListWidget* state_list() const { return m_list; }
    QPushButton* ok_button() const { return m_ok; }
    QPushButton* cancel_button() const { return m_cancel; }

private:
    doc_quilldesk& m_document;
    std::vector<state_row> m_rows;
    QListWidget* m_list;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace quill
