/*
 * Shows a waypoint list held by reference and edits it in place, with fill() redrawing the count
 * and lines from the list after a change. Removal and comment editing take row numbers as list
 * indexes, which relies on waypoint_lines() giving one line per waypoint in list order. The
 * selection decides whether Edit Comment can be pressed.
 */
#include "desk/routes/qt/dialog_waypoints.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/user_interaction.h"
#include "desk/routes/point_list_edit.h"
#include "desk/routes/qt/point_list_layout.h"

namespace quill {

dialog_waypoints::dialog_waypoints(QWidget* parent, waypoint_list& waypoints, user_interaction& ui)
    : QDialog(parent), m_waypoints(waypoints), m_ui(ui)
{
    setWindowTitle("Waypoints");
    m_count = new QLabel(this);
    m_editComment = new QPushButton("Edit Comment", this);
    m_delete = new QPushButton("Delete", this);
    m_deleteAll = new QPushButton("Delete All", this);
    m_list = lay_out_point_list(*this, m_count, {m_editComment, m_delete, m_deleteAll}, 420);
    connect(m_editComment, &QPushButton::clicked, this, &dialog_waypoints::edit_comments);
    connect(m_delete, &QPushButton::clicked, this, &dialog_waypoints::delete_selected);
    connect(m_deleteAll, &QPushButton::clicked, this, &dialog_waypoints::delete_all);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &dialog_waypoints::enable_edit);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &dialog_waypoints::edit_focused);
    // Comes last because fill() uses the count label, the list and the Edit Comment button.
    fill();
}

void dialog_waypoints::fill()
{
    m_count->setText(QString::fromStdString(points_count_text(m_waypoints.count())));
    m_list->clear();
    for (const std::string& line : waypoint_lines(m_waypoints))
        m_list->addItem(QString::fromStdString(line));
    // A rebuilt list has no selection, so this turns Edit Comment off until a line is picked.
    enable_edit();
}

void dialog_waypoints::enable_edit()
{
    m_editComment->setEnabled(!m_list->selectedItems().isEmpty());
}

void dialog_waypoints::edit_comments()
{
    const std::vector<int> rows = selected_rows(*m_list);
    if (rows.empty())
        return;
    edit_waypoint_comments(m_waypoints, rows, m_ui);
    fill();
}

// A double click edits the comment of the line it landed on directly.
void dialog_waypoints::edit_focused(QListWidgetItem* item)
{
    // The cast relies on the list holding nothing but waypoints.
    auto* target = static_cast<waypoint*>(m_waypoints.at(m_list->row(item)));
    if (!target)
        return;
    // The waypoint's own comment is handed over for editing; a false answer leaves the lines and
    // selection as they are.
    if (m_ui.ask_value("Waypoint Comment", target->comment, nullptr))
        fill();
}

void dialog_waypoints::delete_selected()
{
    const std::vector<int> rows = selected_rows(*m_list);
    if (rows.empty())
        return;
    remove_at_indexes(m_waypoints, rows);
    fill();
}

void dialog_waypoints::delete_all()
{
    if (clear_if_confirmed(m_waypoints, m_ui))
        fill();
}

}  // namespace quill
