/*
 * Builds a dialog around one list box, whose rows index_list_rows makes from the document and the
 * map scale, with OK as its button.
 */
#include "desk/dialogs/qt/dialog_index_list.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/dialogs/qt/list_dialog_parts.h"
#include "desk/dialogs/index_list_rows.h"

namespace quill {

dialog_index_list::dialog_index_list(QWidget* parent, const doc_quilldesk& document, double scale) : QDialog(parent)
{
    setWindowTitle("Cities and Towns");
    m_list = new QListWidget(this);
    set_control_id(m_list, 1000);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ok = make_button(this, "OK", 1);
    m_ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
    resize(dialog_units(371, 154));

    // The rows are a snapshot: neither document nor scale is kept, so a later change shows only in
    // a newly built dialog.
    fill_rows(m_list, index_list_rows(document, scale));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace quill
