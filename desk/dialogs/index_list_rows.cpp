/*
 * Formats the index list as text rows in a fixed order: document limits, view box with scale,
 * matching counties, then streets layer by layer. The document is only read.
 */
#include "desk/dialogs/index_list_rows.h"

#include "common/text_format.h"
#include "desk/mapdata/county_index.h"

namespace quill {

std::vector<std::string> index_list_rows(const doc_quilldesk& document, double scale)
{
    std::vector<std::string> rows;
    const view_limits_box& limits = document.view_limits;
    rows.push_back(format_text("Document lat:%ld..%ld long:%ld..%ld", long(limits.min_y), long(limits.max_y),
                               long(limits.min_x), long(limits.max_x)));
    const geo_box& box = document.view_box;
    rows.push_back(format_text("View %ld..%ld, t%ld..b%ld Scale %f", long(box.left), long(box.right), long(box.top),
                               long(box.bottom), scale));
    county_list matched;
    // Only counties that match the view box are listed, not the whole index.
    match_counties(document.counties, box, matched);
    for (const county_index_entry& e : matched)
        rows.push_back(format_text("Index %02d%03d lat:%ld..%ld long:%ld..%ld", int(e.state), int(e.county),
                                   long(e.min_y), long(e.max_y), long(e.min_x), long(e.max_x)));
    // Past 100 street rows each later layer still shows its first street.
    long street_rows = 0;
    for (int k = first_layer; k <= last_layer; ++k) {
        // Layers are numbered from 1 but stored from 0, hence k - 1.
        for (const tiger_street& s : document.layers[size_t(k - 1)]) {
            rows.push_back(format_text("%d %s lat:%ld..%ld long:%ld..%ld", k, s.name, long(s.min_y), long(s.max_y),
                                       long(s.min_x), long(s.max_x)));
            // The break leaves only the inner loop, and the count runs on across layers. If the
            // first layer has 150 streets, it gives 101 rows, because the test follows the push; a
            // next layer of 30 then gives one.
            if (++street_rows > 100)
                break;
        }
    }
    return rows;
}

}  // namespace quill
