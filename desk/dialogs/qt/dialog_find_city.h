#pragma once
// Find City: searches the whole places file by name and moves the map to
// the chosen place.
#include <QDialog>

#include "common/user_interaction.h"
#include "desk/document/doc_quilldesk.h"
#include "desk/mapdata/place_point.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace quill {

class dialog_find_city : public QDialog {
    Q_OBJECT
public:
    dialog_find_city(QWidget* parent, doc_quilldesk& document, user_interaction& ui);

    // Search (4): every place of that name, in file order.
    void search();
    // View City (1064, or a double click on a row): loads the area around
    // the selected place and ends the dialog with OK.
    void view_selected();

    QLineEdit* name_edit() const { return m_name; }
    QListWidget* results_list() const { return m_resultsList; }
    QPushButton* search_button() const { return m_search; }
    QPushButton* view_button() const { return m_view; }
    QPushButton* close_button() const { return m_close; }

    place_list m_results;  // the matches of the last search

private:
    doc_quilldesk& m_document;
    user_interaction& m_ui;
    QLineEdit* m_name;
    QListWidget* m_resultsList;
    QPushButton* m_search;
    QPushButton* m_view;
    QPushButton* m_close;
};

}  // namespace quill
