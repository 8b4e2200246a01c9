#include "desk/routes/qt/dialog_trail.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/user_interaction.h"
#include "desk/routes/point_list_edit.h"

namespace quill {

std::vector<int> selected_rows(const QListWidget& list)
{
    std::vector<int> rows;
    for (const QModelIndex& index : list.selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

dialog_trail::dialog_trail(QWidget* parent, trail_list& trail, user_interaction& ui)
    : QDialog(parent), m_trail(trail), m_ui(ui)
{
    setWindowTitle("Trail");
    m_count = new QLabel(this);
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setMinimumSize(330, 240);
    m_delete = new QPushButton("Delete", this);
    m_deleteAll = new QPushButton("Delete All", this);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(m_delete, &QPushButton::clicked, this, &dialog_trail::delete_selected);
    connect(m_deleteAll, &QPushButton::clicked, this, &dialog_trail::delete_all);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_deleteAll);
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_count);
    layout->addLayout(row);
    fill();
}

void dialog_trail::fill()
{
    m_count->setText(QString::fromStdString(points_count_text(m_trail.count())));
    m_list->clear();
    for (const breadcrumb& crumb : m_trail)
        m_list->addItem(QString::fromStdString(trail_line_text(crumb)));
}

void dialog_trail::delete_selected()
{
    const std::vector<int> rows = selected_rows(*m_list);
    if (rows.empty())
        return;
    remove_at_indexes(m_trail, rows);
    fill();
}

void dialog_trail::delete_all()
{
    if (clear_if_confirmed(m_trail, m_ui))
        fill();
}

}  // namespace quill
