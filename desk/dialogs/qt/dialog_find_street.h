#pragma once
// Find Street: searches the streets of the view area by name, lists the
// matches by layer and adds the chosen ones to the selection.
#include <string>

#include <QDialog>

#include "common/user_interaction.h"
#include "desk/document/doc_quilldesk.h"
#include "desk/mapdata/street_layers.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quill {

class dialog_find_street : public QDialog {
    Q_OBJECT
public:
    // remembered_text: the last text searched, shown first and replaced by
    // every search.
    dialog_find_street(QWidget* parent, doc_quilldesk& document, std::string& remembered_text,
                       user_interaction& ui);

    // Search (4): the matches of the edit's name in the chosen layer.
    void search();
    // Add to Selection (3): the street of the selected row.
    void add_selected();
    // Whether Add to Selection changed the document's selection.
    bool added() const { return m_added; }

    QLineEdit* name_edit() const { return m_name; }
    QComboBox* layer_list() const { return m_layerList; }
    QListWidget* results_list() const { return m_resultsList; }
    QPushButton* search_button() const { return m_search; }
    QPushButton* add_button() const { return m_add; }
    QPushButton* close_button() const { return m_close; }

    int32_t m_layer = -1;     // the layer first chosen, -1 for any
    street_layers m_results;  // the matches of the last search, by layer

private:
    void set_controls_enabled(bool enabled);

    std::string& m_lastText;
    doc_quilldesk& m_document;
    user_interaction& m_ui;
    bool m_added = false;
    QLineEdit* m_name;
    QComboBox* m_layerList;
    QListWidget* m_resultsList;
    QPushButton* m_search;
    QPushButton* m_add;
    QPushButton* m_close;
};

}  // namespace quill
