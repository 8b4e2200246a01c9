#pragma once
// Perquimans County, NC, from its real 2020 EDGES shapefile beside the
// checkout: imported into a map folder of its own (layer files, an empty
// places file and the county index), as the tests of what a user does with
// an imported county need it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desk/mapdata/county_index.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/mapdata/place_point.h"
#include "desk/prep/index_builder.h"
#include "desk/prep/tiger_import.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill::test {

inline const std::string perquimans_edges =
    std::string(QUILL_SHARED_DATA_DIR) + "/tiger-edges/37143/tl_2020_37143_edges.shp";

inline bool have_perquimans() { return std::filesystem::exists(perquimans_edges); }

// Imports the county into dir; layers keep its streets as they were written.
inline void write_perquimans_map(const temp_dir& dir, street_layers& layers)
{
    scripted_interaction ui;
    std::string report;
    ASSERT_TRUE(import_county(perquimans_edges, dir.dir(), layers, report, false, ui)) << report;
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    write_file_bytes(dir.file(points_file_name), "");
    county_list index;
    ASSERT_TRUE(build_indices(index, dir.dir(), dir.dir(), ui));
}

}  // namespace quill::test
