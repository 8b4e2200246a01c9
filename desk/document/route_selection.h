#pragma once
// The Route Selection dialog without its window: works through the
// document's waypoints leg by leg (snap both ends, gather candidates, drop
// some, search, pick a route and add it to the selection or the waypoints).
// The dialog shows what this holds and enables its controls by phase.
#include <cstdint>
#include <string>
#include <vector>

#include "desk/document/doc_quilldesk.h"
#include "desk/routes/route_search.h"

namespace quill {

enum route_phase : int {
    phase_leg = 0,         // leg set up
    phase_candidates = 1,  // candidates gathered
    phase_routes = 2,      // search done
};

class route_selection {
public:
    // Copies the document's waypoints as the legs and sets up leg 0, which
    // empties the document's route set. With show_routes and a route set
    // that is not empty, it opens instead on the leg those routes were
    // searched for, with the routes listed and the best one selected.
    explicit route_selection(doc_quilldesk& document, bool show_routes = false);

    // Choices of the dialog's check boxes.
    bool likely = true;
    bool shortest = false;  // before likely when both are set
    uint64_t memory_budget;

    int step() const { return step_; }
    int phase() const { return phase_; }
    int waypoint_count() const { return legs_.count(); }
    bool on_last_leg() const { return !(step_ < waypoint_count() - 2); }
    bool memory_only() const { return memory_only_; }

    // Statics 1056, 1054 and 1055: "Step %d of %d", the leg's coordinates,
    // the snapped streets and nodes (each empty when it does not apply).
    const std::string& step_text() const { return step_text_; }
    const std::string& leg_text() const { return leg_text_; }
    const std::string& snap_text() const { return snap_text_; }
    // Both ends lie on a street, so the leg can be gathered and searched.
    bool leg_searchable() const { return start_.street && end_.street; }

    // "1. Get Candidates": the streets in the leg's box, from memory or the
    // layer files; phase 1 and an empty route set.
    void get_candidates();
    // "%d %ld %s" per candidate, layers 1 to 7 and each list in order.
    std::vector<std::string> candidate_lines() const;
    // The crossings of candidate `index` with the other candidates.
    std::string intersections_text(int index) const;
    // Drops candidate `index`; false when there is none.
    bool remove_candidate(int index);

    // "2. Search for Route", in phase 1: runs the chosen search and tells the
    // user when no route arrived or why the search stopped early.
    void search(user_interaction& ui);
    // "Streets=%d Length=%.2f miles" per route of the set.
    std::vector<std::string> route_lines() const;
    // The selected route's line, or -1.
    int selected_index() const;
    void select_route(int index);
    // route_text of the selected route, or "" without one.
    std::string description() const;

    // 3a: a copy of every path entry's street into the selection of its
    // layer; 3b: the route's points as waypoints, the first time in this
    // dialog replacing the document's waypoints. False without a route.
    bool add_to_selection();
    bool add_to_waypoints();

    // Next Step: false on the last leg, where the button closes the dialog.
    bool next_step();
    void previous_step();
    // "Use only streets currently in memory" clicked.
    void set_memory_only(bool on);

private:
    void set_up_leg(bool keep_routes = false);
    const tiger_street* candidate_at(int index) const;

    doc_quilldesk& doc_;
    waypoint_list legs_;
    int step_ = 0;
    int phase_ = phase_leg;
    bool memory_only_ = true;
    bool replace_waypoints_ = true;
    waypoint* leg_start_ = nullptr;
    waypoint* leg_end_ = nullptr;
    street_node start_, end_;
    street_layers candidates_;
    const route* selected_ = nullptr;
    std::string step_text_, leg_text_, snap_text_;
};

}  // namespace quill
