#pragma once
// The built-in corrections of known errors of the TIGER data, and west
// longitudes for every street, street by street: what each street needs
// depends on it alone, so the streets can be corrected anywhere and the
// report lines told afterwards in list order.
#include <string>

#include "desk/mapdata/tiger_street.h"

namespace quill {

enum street_correction : unsigned {
    renamed_brooklake = 1,
    extended_ontario_to_michigan = 2,
    extended_ontario_west = 4,
    made_west = 8,  // longitudes east of 0 moved a full turn west
};

// Corrects the street; answers the street_correction flags of what it did.
unsigned correct_street(tiger_street& street);

// The report lines for those flags, in the order they were made.
void report_corrections(unsigned corrections, std::string& report);

// How many corrections the flags count.
int correction_count(unsigned corrections);

}  // namespace quill
