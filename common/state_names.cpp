/*
 * Translates between state FIPS codes and their names and postal codes. Two tables share one
 * index, code - 1, and hold "" for codes without a state, so a lookup by code is a range check and
 * an array access. The reverse search walks both tables together and then a short list of extra
 * spellings. The strings returned by state_name() and state_postal_code() are static literals:
 * never null, and not to be freed.
 */
#include "common/state_names.h"

#include <cstring>

#include "common/text_compare.h"

namespace quill {

namespace {
// Indexed by FIPS code - 1. The spelling of 22 is the one users know from
// earlier versions of the map; keep it.
const char* const state_name_table[78] = {
    "Alabama", "Alaska", "", "Arizona", "Arkansas",                                  // 1-5
    "California", "", "Colorado", "Connecticut", "Delaware",                         // 6-10
    "District of Columbia", "Florida", "Georgia", "", "Hawaii",                      // 11-15
    "Idaho", "Illinois", "Indiana", "Iowa", "Kansas",                                // 16-20
    "Kentucky", "Louisianna", "Maine", "Maryland", "Massachusetts",                  // 21-25
    "Michigan", "Minnesota", "Mississippi", "Missouri", "Montana",                   // 26-30
    "Nebraska", "Nevada", "New Hampshire", "New Jersey", "New Mexico",               // 31-35
    "New York", "North Carolina", "North Dakota", "Ohio", "Oklahoma",                // 36-40
    "Oregon", "Pennsylvania", "", "Rhode Island", "South Carolina",                  // 41-45
    "South Dakota", "Tennessee", "Texas", "Utah", "Vermont",                         // 46-50
    "Virginia", "", "Washington", "West Virginia", "Wisconsin",                      // 51-55
    "Wyoming", "", "", "", "American Samoa",                                         // 56-60
    "", "", "", "", "",                                                              // 61-65
    "Guam", "", "", "Northern Mariana", "",                                          // 66-70
    "", "Puerto Rico", "", "", "",                                                   // 71-75
    "", "", "Virgin Islands",                                                        // 76-78
};

// Indexed like the names; "" where the name is "".
const char* const state_code_table[78] = {
    "AL", "AK", "", "AZ", "AR", "CA", "", "CO", "CT", "DE",  // 1-10
    "DC", "FL", "GA", "", "HI", "ID", "IL", "IN", "IA", "KS",  // 11-20
    "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT",  // 21-30
    "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK",  // 31-40
    "OR", "PA", "", "RI", "SC", "SD", "TN", "TX", "UT", "VT",  // 41-50
    "VA", "", "WA", "WV", "WI", "WY", "", "", "", "AS",      // 51-60
    "", "", "", "", "", "GU", "", "", "MP", "",              // 61-70
    "", "PR", "", "", "", "", "", "VI",                      // 71-78
};

struct other_spelling {
    int fips;
    const char* name;
};
// Accepted as input only: state_name() keeps answering with the table's spelling for 22 and 69.
constexpr other_spelling other_spellings[] = {{22, "Louisiana"}, {69, "Northern Mariana Islands"}};
}  // namespace

const char* state_name(int fips)
{
    // The check comes before the subtraction is used as an index: 0 would read slot -1 and 79 slot
    // 78, both outside the table.
    if (fips < 1 || fips > 78)
        return "";
    return state_name_table[fips - 1];
}

const char* state_postal_code(int fips)
{
    if (fips < 1 || fips > 78)
        return "";
    return state_code_table[fips - 1];
}

int find_state(std::string_view text)
{
    // Empty text has to leave here, since it would equal the "" entries and come back as 3, the
    // first code without a state.
    if (text.empty())
        return 0;
    for (int fips = 1; fips <= 78; ++fips)
        if (equal_ignoring_ascii_case(text, state_code_table[fips - 1]) ||
            equal_ignoring_ascii_case(text, state_name_table[fips - 1]))
            return fips;
    // Reached only when no table entry matched: "Louisiana" misses the table's spelling of 22 and
    // is found here.
    for (const other_spelling& other : other_spellings)
        if (equal_ignoring_ascii_case(text, other.name))
            return other.fips;
    return 0;
}

// The copy has no length limit, so buffer must hold the longest entry: "District of Columbia" is
// 20 characters and a terminator, 21 bytes. A longer name in the table needs a larger
// state_name_buffer_size.
char* state_name_of(int fips, char* buffer)
{
    std::strcpy(buffer, state_name(fips));
    return buffer;
}

}  // namespace quill
