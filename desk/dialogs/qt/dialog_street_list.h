#pragma once
// Streets and Highways: the loaded streets of one layer or of all, with the
// TLID of the chosen one; Select adds it to the selection.
#include <QDialog>

#include "common/user_interaction.h"
#include "desk/document/doc_quilldesk.h"

class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quill {

class dialog_street_list : public QDialog {
    Q_OBJECT
public:
    dialog_street_list(QWidget* parent, doc_quilldesk& document, user_interaction& ui);

    // Shows layer 1..7, or all of them for -1.
    void show_layer(int layer);
    // Select (1063).
    void select_street();
    bool added() const { return m_added; }

    QListWidget* street_list() const { return m_list; }
    // 0: "Show All Layers", k: layer k.
    QRadioButton* layer_button(int index) const;
    QLabel* tlid_label() const { return m_tlid; }
    QPushButton* select_button() const { return m_select; }
    QPushButton* ok_button() const { return m_ok; }

    int32_t m_layer = -1;

private:
    void fill();
    void show_tlid();

    doc_quilldesk& m_document;
    user_interaction& m_ui;
    bool m_added = false;
    QListWidget* m_list;
    QButtonGroup* m_layers;
    QLabel* m_tlid;
    QPushButton* m_select;
    QPushButton* m_ok;
};

}  // namespace quill
