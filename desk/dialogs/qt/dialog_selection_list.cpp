/*
 * Edits the caller's selection lists in place through a list box. Unselect and Filter first change
 * the lists by way of the street_rows functions, then refill the box, because a row number leads
 * to the right street only while the box and the lists agree.
 */
#include "desk/dialogs/qt/dialog_selection_list.h"

#include <QComboBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

#include "desk/dialogs/qt/list_dialog_parts.h"
#include "desk/dialogs/street_rows.h"

namespace quill {

dialog_selection_list::dialog_selection_list(QWidget* parent, street_layers& selection, user_interaction& ui)
    : QDialog(parent), m_selection(selection), m_ui(ui)
{
    setWindowTitle("Streets Selected");
    m_list = new QListWidget(this);
    // In this mode a click toggles one row and leaves the others as they are, so several streets
    // can be marked without a modifier key.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    set_control_id(m_list, 1033);
    m_filter = new QComboBox(this);
    set_control_id(m_filter, 1040);
    m_filterButton = make_button(this, "Filter", 4);
    m_unselect = make_button(this, "Unselect", 3);
    m_ok = make_button(this, "OK", 1);
    m_ok->setDefault(true);
    m_cancel = make_button(this, "Cancel", 2);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_list, 0, 0, 5, 1);
    layout->addWidget(m_filter, 0, 1);
    layout->addWidget(m_filterButton, 1, 1);
    layout->addWidget(m_unselect, 2, 1);
    layout->setRowStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons, 4, 1);
    layout->setColumnStretch(0, 1);
    resize(dialog_units(320, 149));

    for (const char* item : selection_filter_items)
        m_filter->addItem(item);
    // Adding the first item to an empty combo box makes it current. Resetting to -1 means Filter
    // does nothing until an item has been chosen.
    m_filter->setCurrentIndex(-1);

    connect(m_unselect, &QPushButton::clicked, this, &dialog_selection_list::unselect);
    connect(m_filterButton, &QPushButton::clicked, this, &dialog_selection_list::filter);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    fill();
}

void dialog_selection_list::fill()
{
    fill_rows(m_list, selection_rows(m_selection));
}

void dialog_selection_list::unselect()
{
    const std::vector<int> rows = selected_rows(m_list);
    if (rows.empty()) {
        m_ui.show_message("Error, a highway must be designated to unselect.");
        return;
    }
    unselect_rows(m_selection, rows);
    fill();
}

void dialog_selection_list::filter()
{
    // A refused item leaves the box unfilled, so the rows already marked stay marked.
    if (apply_selection_filter(m_selection, m_filter->currentIndex()))
        fill();
}

}  // namespace quill
