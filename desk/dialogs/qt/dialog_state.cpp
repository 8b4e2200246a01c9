/*
 * Shows the state rows and writes the choice back to the document. The constructor builds the rows
 * once and keeps them, so a list row and its index in m_rows name the same state. OK and a double
 * click both go through accept, the one place that changes picked_state.
 */
#include "desk/dialogs/qt/dialog_state.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/dialogs/qt/list_dialog_parts.h"

namespace quill {

dialog_state::dialog_state(QWidget* parent, doc_quilldesk& document)
    : QDialog(parent), m_document(document), m_rows(state_rows())
{
    setWindowTitle("Dialog");
    m_list = new QListWidget(this);
    set_control_id(m_list, 1003);
    m_ok = make_button(this, "OK", 1);
    m_ok->setDefault(true);
    m_cancel = make_button(this, "Cancel", 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(dialog_units(201, 156));

    std::vector<std::string> texts;
    for (const state_row& row : m_rows)
        texts.push_back(row.text);
    fill_rows(m_list, texts);
    // A picked state without a row gives -1, and the list then opens with no row chosen.
    if (const int row = row_of_state(m_rows, m_document.picked_state); row >= 0) {
        m_list->setCurrentRow(row);
        m_list->scrollToItem(m_list->item(row));
    }
    connect(m_ok, &QPushButton::clicked, this, &dialog_state::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &dialog_state::accept);
}

void dialog_state::accept()
{
    // With no row selected the old picked_state stays, yet the dialog still closes as accepted.
    if (const int row = selected_row(m_list); row >= 0)
        m_document.picked_state = m_rows[size_t(row)].code;
    QDialog::accept();
}

}  // namespace quill
