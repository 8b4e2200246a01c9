#pragma once
// The "Trail" dialog: the breadcrumbs of a trail, one line each, with
// Delete of the selected lines and Delete All.
#include <QDialog>

#include "desk/routes/breadcrumb.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace quill {

class user_interaction;

class dialog_trail : public QDialog {
    Q_OBJECT
public:
    dialog_trail(QWidget* parent, trail_list& trail, user_interaction& ui);

    QListWidget* list() const { return m_list; }
    QLabel* count_label() const { return m_count; }
    QPushButton* delete_button() const { return m_delete; }
    QPushButton* delete_all_button() const { return m_deleteAll; }

private:
    void fill();
    void delete_selected();
    void delete_all();

    trail_list& m_trail;
    user_interaction& m_ui;
    QListWidget* m_list;
    QLabel* m_count;
    QPushButton* m_delete;
    QPushButton* m_deleteAll;
};

}  // namespace quill
