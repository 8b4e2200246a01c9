#include "desk/prep/mtfcc_table.h"

#include <vector>

#include "common/street_words.h"
#include "common/text_compare.h"

namespace quill {

namespace {

struct road_class {
    std::string_view mtfcc;
    const char* cfcc;
    const char* us_route_cfcc = nullptr;  // where a US route differs
};

constexpr road_class road_classes[] = {
    // Primary roads are the limited-access highways, CFCC's first class.
    {"S1100", "A11"},
    // The 2000 files put the US routes without limited access in class 2
    // and the state and county highways in class 3; the feature class no
    // longer tells them apart, the name does.
    {"S1200", "A31", "A21"},
    // Local, neighbourhood and rural streets.
    {"S1400", "A41"},
    // Vehicular trails, passable by four-wheel drive only.
    {"S1500", "A51"},
    // Ramps, of the class 6 roads with special characteristics.
    {"S1630", "A63"},
    // Service drives beside a highway: CFCC's access road.
    {"S1640", "A64"},
    // Walkways, stairways and alleys: class 7's other thoroughfares.
    {"S1710", "A71"},
    {"S1720", "A72"},
    {"S1730", "A73"},
    // Private roads for service vehicles: logging, oil fields, ranches.
    {"S1740", "A74"},
    // A parking lot road serves its lot, a service road in 2000 terms.
    {"S1780", "A74"},
    // Bike and bridle paths are trails for non-motor traffic, as walkways.
    {"S1820", "A71"},
    {"S1830", "A71"},
};

// Route variants the Census writes in front of a US route that is still
// signed as one. "Old" and "Hst" (historic) name a former route.
constexpr std::string_view route_qualifiers[] = {"Alt", "Bus", "Byp", "Spur", "Truck"};

bool is_qualifier(std::string_view word)
{
    for (std::string_view q : route_qualifiers)
        if (equal_ignoring_ascii_case(word, q))
            return true;
    return false;
}

bool is_route_type(std::string_view word)
{
    for (std::string_view type : {"Hwy", "Highway", "Rte", "Route"})
        if (equal_ignoring_ascii_case(word, type))
            return true;
    return false;
}

bool starts_with_digit(std::string_view word) { return !word.empty() && word[0] >= '0' && word[0] <= '9'; }

}  // namespace

const char* cfcc_for_mtfcc(std::string_view mtfcc, bool us_route)
{
    for (const road_class& row : road_classes)
        if (row.mtfcc == mtfcc)
            return us_route && row.us_route_cfcc ? row.us_route_cfcc : row.cfcc;
    return nullptr;
}

bool is_us_route_name(std::string_view full_name)
{
    const std::vector<std::string_view> words = name_words(full_name);
    size_t i = 0;
    if (i < words.size() && is_direction_abbreviation(words[i]))
        ++i;
    if (i < words.size() && is_qualifier(words[i]))
        ++i;
    if (i == words.size())
        return false;
    // "US-17", written as one word.
    if (words[i].size() > 3 && equal_ignoring_ascii_case(words[i].substr(0, 3), "US-"))
        return starts_with_digit(words[i].substr(3));
    if (!equal_ignoring_ascii_case(words[i], "US") || ++i == words.size())
        return false;
    if (is_route_type(words[i]) && ++i == words.size())
        return false;
    return starts_with_digit(words[i]);
}

}  // namespace quill
