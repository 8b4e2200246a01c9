#pragma once
// State outlines and county boxes from boundary files.
#include <string>

#include "common/user_interaction.h"
#include "desk/mapdata/county_index_entry.h"

namespace quill {

constexpr int boundary_state_count = 72;        // state codes 1..72
constexpr int state_areas_per_state = 2480;     // recorded per state, state files
constexpr int county_areas_per_state = 12100;   // recorded per state, county files
// The boundary files of the whole country hold tens of thousands of areas
// and lines; a file of more records than this is none (the endless output of
// a program into a FIFO, say), and its reading ends there.
constexpr long max_boundary_records = 1L << 22;

// Process State Boundaries on an area file and its geometry file: writes
// data_dir's "States High Detail.binary" and the thinned "States Low
// Detail.binary", and shows the report when both were written. Answers
// whether both were. Both files stay as they were when either input is
// refused (it cannot be read, is not text, is cut inside a boundary line or
// gives no outline: a message names it and says why), on Cancel, and when
// either new file cannot be written.
bool process_state_boundaries(const std::string& area_path, const std::string& geo_path, const std::string& data_dir,
                              user_interaction& ui, std::string* report_out = nullptr);

// The county part of Process County Boundaries: widens the boxes of the
// index entries by their counties' boundary lines (never adds entries) and
// shows the report. False, with no box changed, when an input is refused as
// above (a geometry file refused too when none of its lines bounds a county
// of the index) and on Cancel.
bool process_county_boundaries(const std::string& area_path, const std::string& geo_path, county_list& index,
                               user_interaction& ui, std::string* report_out = nullptr);

// The whole commands with their file choosers; county processing that
// widened the boxes ends by offering to save the index.
void command_process_state_boundaries(const std::string& data_dir, user_interaction& ui);
void command_process_county_boundaries(county_list& index, user_interaction& ui);

}  // namespace quill
