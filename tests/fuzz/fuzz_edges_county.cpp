// TIGER/Line EDGES shapefiles: the ".shp", ".shx" and ".dbf" of a county in
// one input (the first two led by their 16-bit lengths). Whatever GDAL makes
// of them, the import must end with the map written or a message, and the
// indexed chain store must give the same layer files, report and messages
// as the literal store that compares every pair.
#include "fuzz/fuzz_county_import.h"
#include "prep/literal_chain_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    fuzz::input in(data, size);
    const std::string shp = fuzz::scratch_file("tl_2020_99001_edges.shp", in.piece());
    fuzz::scratch_file("tl_2020_99001_edges.shx", in.piece());
    fuzz::scratch_file("tl_2020_99001_edges.dbf", in.rest());

    const fuzz::import_result indexed = fuzz::import_into("indexed", shp, nullptr);
    test::literal_chain_store literal_store;
    fuzz::check_same_import(indexed, fuzz::import_into("literal", shp, &literal_store));
    return 0;
}
