// TIGER/Line EDGES shapefiles: the ".shp", ".shx" and ".dbf" of a county in
// one input (the first two led by their 16-bit lengths). Whatever GDAL makes
// of them, the import must end with the map written or a message, and the
// indexed chain store must give the same layer files, report and messages
// as the literal store that compares every pair.
#include <filesystem>

#include "desk/mapdata/layer_reader.h"
#include "desk/prep/tiger_import.h"
#include "fuzz/fuzz_support.h"
#include "prep/literal_chain_store.h"

namespace quill {
namespace {

struct import_result {
    bool ok = false;
    std::string report, shown;
    std::string layers[layer_count];
};

import_result import_into(const std::string& folder, const std::string& county_file, chain_store* store)
{
    const std::string dir = fuzz::scratch_dir() + folder + "/";
    std::filesystem::create_directories(dir);
    for (int k = 1; k <= layer_count; ++k)
        std::filesystem::remove(dir + layer_file_name(k));
    fuzz::answering_interaction ui;
    street_layers layers;
    import_result r;
    r.ok = import_county(county_file, dir, layers, r.report, false, ui, store);
    for (size_t at; (at = r.report.find(dir)) != std::string::npos;)
        r.report.erase(at, dir.size());
    r.shown = ui.shown;
    for (int k = 1; k <= layer_count; ++k)
        r.layers[k - 1] = fuzz::read_whole_file(dir + layer_file_name(k));
    return r;
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    fuzz::input in(data, size);
    const std::string shp = fuzz::scratch_file("tl_2020_99001_edges.shp", in.piece());
    fuzz::scratch_file("tl_2020_99001_edges.shx", in.piece());
    fuzz::scratch_file("tl_2020_99001_edges.dbf", in.rest());

    const import_result indexed = import_into("indexed", shp, nullptr);
    test::literal_chain_store literal_store;
    const import_result literal = import_into("literal", shp, &literal_store);
    FUZZ_CHECK(indexed.ok == literal.ok);
    FUZZ_CHECK(indexed.report == literal.report);
    FUZZ_CHECK(indexed.shown == literal.shown);
    for (int k = 0; k < layer_count; ++k)
        FUZZ_CHECK(indexed.layers[k] == literal.layers[k]);
    return 0;
}
