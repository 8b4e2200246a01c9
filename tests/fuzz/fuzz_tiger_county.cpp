// TIGER/Line county files: a type 1 file and its type 2 file in one input
// (the type 1 text led by its 16-bit length). The import with the indexed
// chain store must give the same layer files, report and messages as with
// the literal store that compares every pair.
#include "fuzz/fuzz_county_import.h"
#include "prep/literal_chain_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    fuzz::input in(data, size);
    const std::string chains = fuzz::scratch_file("TGR99001.RT1", in.piece());
    fuzz::scratch_file("TGR99001.RT2", in.rest());

    const fuzz::import_result indexed = fuzz::import_into("indexed", chains, nullptr);
    test::literal_chain_store literal_store;
    fuzz::check_same_import(indexed, fuzz::import_into("literal", chains, &literal_store));
    return 0;
}
