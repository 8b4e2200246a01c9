#pragma once
// The "Waypoints" dialog: the waypoints with their comments, the distance
// from the previous one and the running total; Edit Comment, Delete and
// Delete All.
#include <QDialog>

#include "desk/routes/waypoint.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace quill {

class user_interaction;

class dialog_waypoints : public QDialog {
    Q_OBJECT
public:
    dialog_waypoints(QWidget* parent, waypoint_list& waypoints, user_interaction& ui);

    QListWidget* list() const { return m_list; }
    QLabel* count_label() const { return m_count; }
    QPushButton* edit_comment_button() const { return m_editComment; }
    QPushButton* delete_button() const { return m_delete; }
    QPushButton* delete_all_button() const { return m_deleteAll; }

private:
    void fill();
    void enable_edit();
    void edit_comments();
    void edit_focused(QListWidgetItem* item);
    void delete_selected();
    void delete_all();

    waypoint_list& m_waypoints;
    user_interaction& m_ui;
    QListWidget* m_list;
    QLabel* m_count;
    QPushButton* m_editComment;
    QPushButton* m_delete;
    QPushButton* m_deleteAll;
};

}  // namespace quill
