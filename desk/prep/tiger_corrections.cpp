/*
 * Repairs single streets picked out by their codes and answers one bit for each kind of change.
 * The reporting and counting functions work from those bits alone and need no street.
 */
#include "desk/prep/tiger_corrections.h"

#include <bit>

namespace quill {

unsigned correct_street(tiger_street& s)
{
    unsigned done = 0;
    if (s.tlid == 103364139 || (s.state == 48 && s.county == 121 && s.tlid == 103364140)) {
        s.set_name("Brooklake");
        done |= renamed_brooklake;
    }
    if (s.state == 19 && s.county == 169 && s.tlid == 65952699) {
        // The node goes on the end, and the bounds must follow because the max_x test below reads
        // them.
        s.nodes.push_back({-93663419, 42034285});
        s.compute_bounds();
        done |= extended_ontario_to_michigan;
    }
    if (s.state == 19 && s.county == 169 && s.tlid == 65945741) {
        s.nodes.push_back({-93697020, 42034385});
        s.compute_bounds();
        done |= extended_ontario_west;
    }
    // A max_x of 0 or less spares the walk over the nodes. An x of 179500000 becomes -180500000.
    if (s.max_x > 0) {
        for (geo_point& p : s.nodes)
            if (p.x > 0)
                p.x -= 360000000;
        s.compute_bounds();
        done |= made_west;
    }
    return done;
}

// made_west adds no line, though correction_count counts it.
void report_corrections(unsigned corrections, std::string& report)
{
    if (corrections & renamed_brooklake)
        report += "48121 Denton, Brooklace -> Brooklake\r\n";
    if (corrections & extended_ontario_to_michigan)
        report += "19169 Ontario extended from Wisconsin St. to Michigan St.\r\n";
    if (corrections & extended_ontario_west)
        report += "19169 Ontario extended west of Nebraska St.\r\n";
}

int correction_count(unsigned corrections)
{
    return std::popcount(corrections);
}

}  // namespace quill
