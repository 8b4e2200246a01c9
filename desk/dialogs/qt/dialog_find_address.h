#pragma once
// Find Address: looks a typed address up in the map's address table, lists
// the best matches, shows one on the map or adds it as a waypoint.
#include <string>
#include <vector>

#include <QDialog>

#include "desk/address/address_search.h"
#include "desk/address/map_addresses.h"
#include "desk/document/doc_quilldesk.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace quill {

class view_quilldesk;

class dialog_find_address : public QDialog {
    Q_OBJECT
public:
    // map_window: the map pane that View centres on the match (null: the
    // box is the plain square). remembered_text: the last text searched,
    // shown first and replaced by every search.
    dialog_find_address(QWidget* parent, doc_quilldesk& document, const view_quilldesk* map_window,
                        map_addresses& addresses, std::string& remembered_text);

    // Find: the best matches of the typed address; none found, the reason
    // in the dialog.
    void find();
    // View: the map around the selected match, marked at its point.
    void view_selected();
    // Add Waypoint: a waypoint at the selected match, the address its comment.
    void add_waypoint();
    // Whether View or Add Waypoint changed the document.
    bool changed() const { return m_changed; }

    QLineEdit* address_edit() const { return m_address; }
    QTreeWidget* results_list() const { return m_results; }
    QLabel* reason_label() const { return m_reason; }
    QPushButton* find_button() const { return m_find; }
    QPushButton* view_button() const { return m_view; }
    QPushButton* waypoint_button() const { return m_waypoint; }
    QPushButton* close_button() const { return m_close; }

    std::vector<address_match> m_matches;  // of the last search, in row order

private:
    const address_match* selected_match() const;
    void update_buttons();

    doc_quilldesk& m_document;
    const view_quilldesk* m_mapWindow;
    map_addresses& m_addresses;
    std::string& m_lastText;
    bool m_changed = false;
    QLineEdit* m_address;
    QTreeWidget* m_results;
    QLabel* m_reason;
    QPushButton* m_find;
    QPushButton* m_view;
    QPushButton* m_waypoint;
    QPushButton* m_close;
};

}  // namespace quill
