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

// Reads the places list at input_path, writes output_path and shows the
// summary and the "Points not written" list. False when an error stopped it
// (input not opened, a bad line, memory, a state out of range, output not
// written).
bool process_points(const std::string& input_path, const std::string& output_path, const county_list& index,
                    user_interaction& ui);

// Get Points: needs a county index; asks for the places list (proposing
// data_dir's "Points with Population.txt") and writes data_dir's
// "Points.binary".
void command_get_points(const county_list& index, const std::string& data_dir, user_interaction& ui);

}  // namespace quill
