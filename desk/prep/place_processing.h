#pragma once
// Places processing: a fixed-column list of populated places into
// "Points.binary", each place in the county whose index box holds it,
// written state by state and county by county.
#include <string>

#include "common/user_interaction.h"
#include "desk/mapdata/county_index_entry.h"

namespace quill {

inline constexpr char places_list_file_name[] = "Points with Population.txt";
constexpr int place_state_count = 100;  // state codes 1..100 are written
// A list of the whole country's places holds tens of thousands (the bundled
// one 16,663); one of more is no places list, and its reading ends there.
constexpr long max_places = 1L << 20;

// Reads the places list at input_path, writes output_path and shows the
// summary and the "Points not written" list. An input that is not a places
// list, or gives no place to write, is refused with a message that names it
// and says why, and output_path is left as it was; so it is on Cancel and
// when the new file cannot be written. False then, and when the reading
// stopped early (a bad line, memory, a state out of range: the places read
// before are written).
bool process_points(const std::string& input_path, const std::string& output_path, const county_list& index,
                    user_interaction& ui);

// Get Points: needs a county index; asks for the places list (proposing
// data_dir's "Points with Population.txt") and writes data_dir's
// "Points.binary".
void command_get_points(const county_list& index, const std::string& data_dir, user_interaction& ui);

}  // namespace quill
