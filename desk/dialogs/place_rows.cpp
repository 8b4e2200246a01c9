/*
 * Turns places into what the city dialogs need: a name search over the places file, display rows
 * and a box of coordinates to load. Rows keep the order of the list except in
 * cities_in_view_rows(), which sorts them.
 */
#include "desk/dialogs/place_rows.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/state_names.h"
#include "common/text_compare.h"
#include "common/text_format.h"

namespace quill {

namespace {

int32_t moved_by(int32_t value, int32_t delta)
{
    // The sum is taken in 64 bits because it can leave the 32-bit range: 2147483647 plus 25000 is
    // cut back to 2147483647.
    const int64_t moved = int64_t(value) + delta;
    return int32_t(std::clamp<int64_t>(moved, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool find_cities(const std::string& data_dir, const std::string& text, place_list& results)
{
    results.clear();
    std::string errors;  // a missing or unreadable file simply finds nothing
    return find_places_by_name(results, data_dir + points_file_name, text, errors);
}

std::string found_city_row(const place_point& place)
{
    char state[state_name_buffer_size];
    return format_text("%s, %s", place.name, state_name_of(place.state, state));
}

std::vector<std::string> found_city_rows(const place_list& places)
{
    std::vector<std::string> rows;
    for (const place_point& place : places)
        rows.push_back(found_city_row(place));
    return rows;
}

geo_box city_view_box(const place_point& place)
{
    // The larger y comes second: a place at x 1000000, y 2000000 gives 975000, 2025000, 1025000,
    // 1975000.
    return {moved_by(place.x, -city_view_half_side), moved_by(place.y, city_view_half_side),
            moved_by(place.x, city_view_half_side), moved_by(place.y, -city_view_half_side)};
}

std::vector<std::string> cities_in_view_rows(const place_list& places)
{
    std::vector<std::string> rows;
    for (const place_point& place : places)
        rows.push_back(format_text("%s\t\t%ld", place.name, long(place.population)));
    // Whole rows are compared, so equal names are ordered by the population's digits as text: 1000
    // comes before 900. Rows that compare equal keep their list order.
    std::stable_sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
        return compare_ignoring_ascii_case(a, b) < 0;
    });
    return rows;
}

}  // namespace quill
