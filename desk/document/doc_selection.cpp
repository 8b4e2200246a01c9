// The street selection: the subset that goes to the handheld.
#include "desk/document/doc_quilldesk.h"

namespace quill {

namespace {

// Whether any node of street also occurs among the nodes of other.
bool touches(const tiger_street& street, const tiger_street& other)
{
    for (int i = 0; i < street.node_count(); ++i)
        if (street.node_index_in(i, other) >= 0)
            return true;
    return false;
}

}  // namespace

void doc_quilldesk::grab_subset(const geo_box& box, bool add)
{
    if (!add)
        clear_selection();
    for (int k = 0; k < layer_count; ++k) {
        tiger_street* tail = selection[k].last();
        for (const tiger_street& street : layers[k])
            if (street.overlaps(box)) {
                auto copy = std::make_unique<tiger_street>();
                copy->copy_from(street);
                tail = selection[k].insert_after(std::move(copy), tail);
            }
    }
    update_all_views();
}

void doc_quilldesk::add_to_selection(const tiger_street& street, int layer)
{
    if (layer < first_layer || layer > last_layer)
        return;
    append_copy(selection[layer - 1], street);
}

void doc_quilldesk::clear_selection()
{
    for (street_list& list : selection)
        list.clear();
}

bool doc_quilldesk::has_selection() const
{
    for (const street_list& list : selection)
        if (!list.empty())
            return true;
    return false;
}

int doc_quilldesk::selection_count() const
{
    int count = 0;
    for (const street_list& list : selection)
        count += list.count();
    return count;
}

void doc_quilldesk::corridor_expansion()
{
    {
    wait_cursor busy(ui_);
    // The selection as it was: streets appended below are not walked again.
    street_list before[layer_count];
    for (int k = 0; k < layer_count; ++k) {
        tiger_street* tail = nullptr;
        for (const tiger_street& street : selection[k]) {
            auto copy = std::make_unique<tiger_street>();
            copy->copy_from(street);
            tail = before[k].insert_after(std::move(copy), tail);
        }
    }
    for (int k = 0; k < layer_count; ++k) {
        tiger_street* tail = selection[k].last();
        for (const tiger_street& candidate : layers[k]) {
            // Once per list in which a touching street comes before a copy of
            // the candidate itself.
            for (const street_list& list : before)
                for (const tiger_street& selected : list) {
                    if (selected.tlid == candidate.tlid)
                        break;
                    if (touches(selected, candidate)) {
                        auto copy = std::make_unique<tiger_street>();
                        copy->copy_from(candidate);
                        tail = selection[k].insert_after(std::move(copy), tail);
                        break;
                    }
                }
        }
    }
    }  // the temporary lists go, then the cursor
    update_all_views();
}

void doc_quilldesk::convert_selection_to_waypoints()
{
    append_waypoints_from_selection(waypoints, selection);
    update_all_views();
}

void doc_quilldesk::clear_waypoints()
{
    waypoints.clear();
    update_all_views();
}

}  // namespace quill
