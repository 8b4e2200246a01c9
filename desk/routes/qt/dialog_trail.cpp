/*
 * Shows a trail held by reference and edits it in place. A deletion changes that trail first, then
 * fill() rebuilds the count and the lines from it, so a row number in the widget stays equal to
 * the index in the trail.
 */
#include "desk/routes/qt/dialog_trail.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/user_interaction.h"
#include "desk/routes/point_list_edit.h"
#include "desk/routes/qt/point_list_layout.h"

namespace quill {

dialog_trail::dialog_trail(QWidget* parent, trail_list& trail, user_interaction& ui)
    : QDialog(parent), m_trail(trail), m_ui(ui)
{
    setWindowTitle("Trail");
    m_count = new QLabel(this);
    m_delete = new QPushButton("Delete", this);
    m_deleteAll = new QPushButton("Delete All", this);
    m_list = lay_out_point_list(*this, m_count, {m_delete, m_deleteAll}, 330);
    connect(m_delete, &QPushButton::clicked, this, &dialog_trail::delete_selected);
    connect(m_deleteAll, &QPushButton::clicked, this, &dialog_trail::delete_all);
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
    // The rows are read before the removal, as fill() clears the list and the selection with it.
    const std::vector<int> rows = selected_rows(*m_list);
    if (rows.empty())
        return;
    remove_at_indexes(m_trail, rows);
    fill();
}

void dialog_trail::delete_all()
{
    // A false answer skips the refill and so keeps the current selection.
    if (clear_if_confirmed(m_trail, m_ui))
        fill();
}

}  // namespace quill
