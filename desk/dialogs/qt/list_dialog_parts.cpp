/*
 * Shared helpers that give the list dialogs one way to build buttons, fill lists and read
 * selections.
 */
#include "desk/dialogs/qt/list_dialog_parts.h"

#include <algorithm>

#include <QListWidget>
#include <QPushButton>

#include "desk/display/qt/map_text.h"

namespace quill {

void set_control_id(QWidget* control, int id)
{
    control->setObjectName(QString::number(id));
}

// Multiplies before dividing, so the fraction is dropped only at the end: 201 x 156 units give 301
// x 253 pixels.
QSize dialog_units(int width, int height)
{
    // A dialog unit is a quarter of the average character width across and
    // an eighth of the character height down.
    return {width * 3 / 2, height * 13 / 8};
}

QPushButton* make_button(QWidget* parent, const char* caption, int id)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    set_control_id(button, id);
    return button;
}

void fill_rows(QListWidget* list, const std::vector<std::string>& rows)
{
    // Deletes the old items, so pointers to them and the selection are gone afterwards.
    list->clear();
    for (const std::string& row : rows)
        list->addItem(map_text(row));
}

std::vector<int> selected_rows(const QListWidget* list)
{
    std::vector<int> rows;
    for (const QListWidgetItem* item : list->selectedItems())
        rows.push_back(list->row(item));
    // selectedItems promises no row order, and selected_row relies on the lowest row being first.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int selected_row(const QListWidget* list)
{
    const std::vector<int> rows = selected_rows(list);
    return rows.empty() ? -1 : rows.front();
}

}  // namespace quill
