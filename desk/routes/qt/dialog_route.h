#pragma once
// The "Route Selection" dialog: the legs of the waypoint trail one by one,
// their candidates, the routes found and what to do with the chosen one.
#include <QDialog>

#include "desk/document/route_selection.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace quill {

class dialog_route : public QDialog {
    Q_OBJECT
public:
    // show_routes: open on the document's current route set (see
    // route_selection).
    dialog_route(QWidget* parent, doc_quilldesk& document, user_interaction& ui, bool show_routes = false);

    route_selection& model() { return m_model; }
    // Whether the dialog added to the document's selection or waypoints.
    bool changed_document() const { return m_changed; }

    QListWidget* candidates_list() const { return m_candidates; }
    QListWidget* routes_list() const { return m_routes; }
    QPushButton* get_candidates_button() const { return m_getCandidates; }
    QPushButton* remove_candidate_button() const { return m_removeCandidate; }
    QPushButton* search_button() const { return m_search; }
    QPushButton* add_to_selection_button() const { return m_addToSelection; }
    QPushButton* add_to_waypoints_button() const { return m_addToWaypoints; }
    QPushButton* previous_button() const { return m_previous; }
    QPushButton* next_button() const { return m_next; }
    QCheckBox* likely_box() const { return m_likely; }
    QCheckBox* memory_box() const { return m_memoryOnly; }
    QCheckBox* shortest_box() const { return m_shortest; }
    QPlainTextEdit* intersections() const { return m_intersections; }
    QPlainTextEdit* description() const { return m_description; }
    QLabel* step_label() const { return m_stepLabel; }
    QLabel* leg_label() const { return m_legLabel; }
    QLabel* snap_label() const { return m_snapLabel; }

protected:
    // Enter ends the dialog with OK; no button is the default.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void get_candidates();
    void candidate_selected();
    void remove_candidate();
    void search();
    void route_selected();
    void add_to_selection();
    void add_to_waypoints();
    void previous_step();
    void next_step();
    void memory_only_clicked(bool checked);
    void leg_changed();
    void fill_candidates();
    void fill_routes();
    void show_leg();
    void enable_controls();

    route_selection m_model;
    user_interaction& m_ui;
    bool m_changed = false;
    bool m_filling = false;
    QListWidget* m_candidates;
    QListWidget* m_routes;
    QPushButton* m_getCandidates;
    QPushButton* m_removeCandidate;
    QPushButton* m_search;
    QPushButton* m_addToSelection;
    QPushButton* m_addToWaypoints;
    QPushButton* m_previous;
    QPushButton* m_next;
    QCheckBox* m_likely;
    QCheckBox* m_memoryOnly;
    QCheckBox* m_shortest;
    QPlainTextEdit* m_intersections;
    QPlainTextEdit* m_description;
    QLabel* m_stepLabel;
    QLabel* m_legLabel;
    QLabel* m_snapLabel;
};

}  // namespace quill
