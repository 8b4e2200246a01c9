#pragma once
// What the fuzz targets of the county readers share: one import of a county
// file into a scratch folder of its own, with the layer files, the report
// and the messages it leaves, so that two chain stores can be compared.
#include <filesystem>
#include <string>

#include "desk/mapdata/layer_reader.h"
#include "desk/prep/tiger_import.h"
#include "fuzz/fuzz_support.h"

namespace quill::fuzz {

struct import_result {
    bool ok = false;
    std::string report, shown;
    std::string layers[layer_count];
};

inline import_result import_into(const std::string& folder, const std::string& county_file, chain_store* store)
{
    const std::string dir = scratch_dir() + folder + "/";
    std::filesystem::create_directories(dir);
    for (int k = 1; k <= layer_count; ++k)
        std::filesystem::remove(dir + layer_file_name(k));
    answering_interaction ui;
    street_layers layers;
    import_result r;
    r.ok = import_county(county_file, dir, layers, r.report, false, ui, store);
    // The folder, which the report's last line names, differs between two imports.
    for (size_t at; (at = r.report.find(dir)) != std::string::npos;)
        r.report.erase(at, dir.size());
    r.shown = ui.shown;
    for (int k = 1; k <= layer_count; ++k)
        r.layers[k - 1] = read_whole_file(dir + layer_file_name(k));
    return r;
}

// Stops the run when the two imports differ in anything.
inline void check_same_import(const import_result& a, const import_result& b)
{
    FUZZ_CHECK(a.ok == b.ok);
    FUZZ_CHECK(a.report == b.report);
    FUZZ_CHECK(a.shown == b.shown);
    for (int k = 0; k < layer_count; ++k)
        FUZZ_CHECK(a.layers[k] == b.layers[k]);
}

}  // namespace quill::fuzz
