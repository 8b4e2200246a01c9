/*
 * Builds the common body of a point list dialog and reads its selection back as row numbers. The
 * list and OK button are created as children of the dialog, so Qt deletes them with it; connecting
 * the passed buttons is left to the caller.
 */
#include "desk/routes/qt/point_list_layout.h"

#include <algorithm>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quill {

QListWidget* lay_out_point_list(QDialog& dialog, QLabel* count, const std::vector<QPushButton*>& buttons,
                                int list_width)
{
    auto* list = new QListWidget(&dialog);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setMinimumSize(list_width, 240);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    auto* column = new QVBoxLayout;
    column->addWidget(ok);
    for (QPushButton* button : buttons)
        column->addWidget(button);
    // The stretch takes up the spare height and keeps the buttons at the top.
    column->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(list, 1);
    row->addLayout(column);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(count);
    layout->addLayout(row);
    return list;
}

std::vector<int> selected_rows(const QListWidget& list)
{
    std::vector<int> rows;
    for (const QModelIndex& index : list.selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    // Qt promises no order for selected indexes: rows 5 and 2 come back as 2, 5.
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace quill
