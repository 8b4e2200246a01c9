#pragma once
// The index list: the document's limits and view box, the county index
// entries that meet the view, and the first hundred or so loaded streets.
#include <QDialog>

#include "desk/document/doc_quilldesk.h"

class QListWidget;
class QPushButton;

namespace quill {

class dialog_index_list : public QDialog {
    Q_OBJECT
public:
    // scale: the map view's scale (0 without a map view).
    dialog_index_list(QWidget* parent, const doc_quilldesk& document, double scale);

    QListWidget* index_list() const { return m_list; }
    QPushButton* ok_button() const { return m_ok; }

private:
    QListWidget* m_list;
    QPushButton* m_ok;
};

}  // namespace quill
