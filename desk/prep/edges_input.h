#pragma once
// The road edges of a county's TIGER/Line EDGES shapefile (the editions
// since 2008), as the chain records the import joins: read with GDAL's vector
// API from the unpacked ".shp" (with its ".shx", ".dbf" and ".prj") or from
// the county's zip as the Census Bureau publishes it. Where the county's
// FEATNAMES table lies beside, its primary names give the name parts;
// otherwise FULLNAME is split.
#include <memory>
#include <string>

#include "common/user_interaction.h"
#include "desk/address/address_builder.h"
#include "desk/prep/chain_store.h"

namespace quill {

// Whether the import reads a file as EDGES: a ".shp" or ".zip" (any case).
bool is_edges_file_name(const std::string& path);
// Whether a folder's file is an EDGES county: "*_edges.shp" or
// "*_edges.zip" (any case).
bool is_edges_county_name(const std::string& file_name);

class edges_input {
public:
    edges_input();
    ~edges_input();
    edges_input(const edges_input&) = delete;
    edges_input& operator=(const edges_input&) = delete;

    // Opens the file's edges layer and finds its fields, and the FEATNAMES
    // table beside it. False with why, naming the file, when it cannot be
    // opened or is not an edges file.
    bool open(const std::string& path, std::string& why);
    // Reads every edge: the road edges go into the store as chains, their
    // inner points kept for add_shape_points, and with addresses set their
    // address data there; the others are passed over. False, having said
    // why, when the file cannot be read whole.
    bool read_chains(chain_store& store, std::string& report, user_interaction& ui, progress_sink& progress,
                     address_builder* addresses = nullptr);
    // Puts each kept edge's inner points, in the order of its line, into the
    // record that holds it now that the chains are joined.
    void add_shape_points(chain_store& store, std::string& report);

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace quill
