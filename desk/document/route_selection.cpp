/*
 * Walks a copy of the document's waypoints one leg at a time, with a phase that tells how far the
 * current leg has come. set_up_leg snaps the ends, get_candidates fills the street lists, search
 * turns them into routes and the add methods hand the selected route to the document. The routes
 * themselves live in the document's route set and selected_ points into it, so whatever clears or
 * refills that set must also reset selected_.
 */
#include "desk/document/route_selection.h"

#include "common/text_format.h"
#include "desk/routes/route_leg.h"

namespace quill {

namespace {

// The first route of the set with the smallest length.
const route* best_of(const route_set& routes)
{
    const route* best = nullptr;
    float best_length = 0;
    for (const route& r : routes.routes) {
        const float length = route_length(r);
        // The null test takes the first route whatever its length; best_length starts at 0, which
        // no real length would be below.
        if (!best || length < best_length) {
            best = &r;
            best_length = length;
        }
    }
    return best;
}

}  // namespace

// memory_budget is declared before doc_ and so is initialised first; it reads the parameter
// because doc_ is not bound yet.
route_selection::route_selection(doc_quilldesk& document, bool show_routes)
    : memory_budget(route_memory_budget_for(document.settings().route_memory_mb)), doc_(document)
{
    append_waypoints_from(legs_, doc_.waypoints);
    // Four waypoints make legs 0 to 2, so a stored leg of 3 fails the test and the dialog opens on
    // leg 0.
    if (show_routes && !doc_.routes.empty() && doc_.routes.leg >= 0 && doc_.routes.leg < waypoint_count() - 1) {
        step_ = doc_.routes.leg;
        // The routes must survive this call, as best_of picks from them; if the ends do not snap,
        // the plain set-up below clears them.
        set_up_leg(true);
        if (leg_searchable()) {
            phase_ = phase_routes;
            selected_ = best_of(doc_.routes);
            return;
        }
    }
    step_ = 0;
    set_up_leg();
}

void route_selection::set_up_leg(bool keep_routes)
{
    if (!keep_routes)
        doc_.routes.clear();
    selected_ = nullptr;
    leg_start_ = static_cast<waypoint*>(legs_.at(step_));
    leg_end_ = leg_start_ ? static_cast<waypoint*>(leg_start_->next()) : nullptr;
    start_ = end_ = {};
    step_text_.clear();
    leg_text_.clear();
    snap_text_.clear();
    // Without a following waypoint there is no leg: both ends go back to null and start_ and end_
    // stay reset, so leg_searchable() holds back gathering and searching.
    if (!leg_start_ || !leg_end_) {
        leg_start_ = leg_end_ = nullptr;
        return;
    }
    step_text_ = format_text("Step %d of %d", step_ + 1, waypoint_count() - 1);
    leg_text_ = format_text("%ld,%ld -> %ld,%ld", long(leg_start_->lat), long(leg_start_->lon), long(leg_end_->lat),
                            long(leg_end_->lon));
    const snapped_leg snapped = snap_leg(doc_.layers, *leg_start_, *leg_end_);
    if (!snapped)
        return;  // no street loaded: the leg cannot be searched
    start_ = snapped.start;
    end_ = snapped.end;
    snap_text_ = format_text("%s:%d -> %s:%d", start_.street->name, start_.node, end_.street->name, end_.node);
}

void route_selection::get_candidates()
{
    if (!leg_searchable())
        return;
    for (street_list& list : candidates_)
        list.clear();
    doc_.gather_candidates({leg_start_->lon, leg_start_->lat}, {leg_end_->lon, leg_end_->lat}, candidates_,
                           memory_only_);
    phase_ = phase_candidates;
    doc_.routes.clear();
    selected_ = nullptr;
}

std::vector<std::string> route_selection::candidate_lines() const
{
    std::vector<std::string> lines;
    int number = 0;
    for (const street_list& list : candidates_)
        for (const tiger_street& s : list)
            lines.push_back(format_text("%d %ld %s", ++number, long(s.tlid), s.name));
    return lines;
}

// Counts through the lists as if they were joined, in the order candidate_lines numbers them: with
// lists of 3 and 2 streets, index 4 becomes 1 in the second list. An index past the last street
// gives null.
const tiger_street* route_selection::candidate_at(int index) const
{
    if (index < 0)
        return nullptr;
    for (const street_list& list : candidates_) {
        const int n = list.count();
        if (index < n)
            return static_cast<const tiger_street*>(list.at(index));
        index -= n;
    }
    return nullptr;
}

std::string route_selection::intersections_text(int index) const
{
    const tiger_street* selected = candidate_at(index);
    if (!selected)
        return {};
    std::string text;
    for (int i = 0; i < selected->node_count(); ++i)
        for (const street_list& list : candidates_)
            for (const tiger_street& s : list) {
                // Compared by tlid and not by address, so another entry with the same tlid is
                // passed over too.
                if (s.tlid == selected->tlid)
                    continue;
                const int j = selected->node_index_in(i, s);
                if (j >= 0)
                    text += format_text("%d: %s at %d\r\n", i, s.name, j);
            }
    return text;
}

bool route_selection::remove_candidate(int index)
{
    const tiger_street* street = candidate_at(index);
    if (!street)
        return false;
    for (street_list& list : candidates_)
        if (list.remove(const_cast<tiger_street*>(street)))
            return true;
    return false;
}

// Each search needs newly gathered candidates: the phase moves on at the end even when no route
// was found, so a second search takes another get_candidates.
void route_selection::search(user_interaction& ui)
{
    if (phase_ != phase_candidates || !leg_searchable())
        return;
    route_search_options options;
    options.kind = shortest ? route_search_kind::shortest
                            : likely ? route_search_kind::likely : route_search_kind::exhaustive;
    options.memory_budget = memory_budget;
    doc_.routes.clear();
    const route_search_result result = find_routes(doc_.routes, *start_.street, start_.node, start_.layer,
                                                   *end_.street, end_.node, candidates_, options, ui);
    doc_.routes.leg = step_;
    if (result.stop == route_search_stop::memory_limit)
        ui.show_message(route_search_stop_text(result, doc_.routes.count()));
    else if (!result.found)
        ui.show_message("No routes reached the destination");
    phase_ = phase_routes;
    selected_ = result.best;
}

std::vector<std::string> route_selection::route_lines() const
{
    std::vector<std::string> lines;
    for (const route& r : doc_.routes.routes)
        lines.push_back(format_text("Streets=%d Length=%.2f miles", r.path.count(), double(route_length(r))));
    return lines;
}

int route_selection::selected_index() const
{
    return selected_ ? doc_.routes.routes.index_of(selected_) : -1;
}

void route_selection::select_route(int index)
{
    selected_ = index >= 0 ? static_cast<const route*>(doc_.routes.routes.at(index)) : nullptr;
}

std::string route_selection::description() const
{
    return selected_ ? route_text(*selected_) : std::string();
}

bool route_selection::add_to_selection()
{
    if (!selected_)
        return false;
    for (const route_node& n : selected_->path)
        doc_.add_to_selection(n.street(), n.layer + 1);
    return true;
}

// The first call empties the document's waypoints and later ones append, so routes picked on
// successive legs join into one list. The steps are not disturbed, since legs_ was filled when the
// dialog opened.
bool route_selection::add_to_waypoints()
{
    if (!selected_)
        return false;
    const std::vector<geo_point> points = route_points(*selected_);
    if (replace_waypoints_) {
        doc_.waypoints.clear();
        replace_waypoints_ = false;
    }
    append_waypoints_from(doc_.waypoints, points);
    return true;
}

bool route_selection::next_step()
{
    if (on_last_leg())
        return false;
    ++step_;
    phase_ = phase_leg;
    set_up_leg();
    return true;
}

void route_selection::previous_step()
{
    if (step_ <= 0)
        return;
    --step_;
    phase_ = phase_leg;
    set_up_leg();
}

// Candidates gathered under the earlier choice no longer count, so the leg returns to its first
// phase and its routes are dropped.
void route_selection::set_memory_only(bool on)
{
    memory_only_ = on;
    if (phase_ != phase_leg) {
        phase_ = phase_leg;
        set_up_leg();
    }
}

}  // namespace quill
