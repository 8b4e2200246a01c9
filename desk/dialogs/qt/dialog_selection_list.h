#pragma once
// Streets Selected: the selected streets by layer; Unselect removes the
// chosen rows, Filter drops whole layers. Changes are made at once and stay
// whether the dialog ends with OK or Cancel.
#include <QDialog>

#include "common/user_interaction.h"
#include "desk/mapdata/street_layers.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace quill {

class dialog_selection_list : public QDialog {
    Q_OBJECT
public:
    dialog_selection_list(QWidget* parent, street_layers& selection, user_interaction& ui);

    // Unselect (3).
    void unselect();
    // Filter (4).
    void filter();

    QListWidget* selection_list() const { return m_list; }
    QComboBox* filter_list() const { return m_filter; }
    QPushButton* filter_button() const { return m_filterButton; }
    QPushButton* unselect_button() const { return m_unselect; }
    QPushButton* ok_button() const { return m_ok; }
    QPushButton* cancel_button() const { return m_cancel; }

private:
    void fill();

    street_layers& m_selection;
    user_interaction& m_ui;
    QListWidget* m_list;
    QComboBox* m_filter;
    QPushButton* m_filterButton;
    QPushButton* m_unselect;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace quill
