// quillprep info: the description of any map file, the kind following from
// the file's name (the first input byte chooses it). A file that can be
// read gives a description.
#include "fuzz/fuzz_support.h"
#include "map_file_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    static const char* const names[] = {
        "TigerA1.binary", "TigerA4.binary", "TigerA7.binary", "County.index", "Points.binary",
        "States Low Detail.binary", "States High Detail.binary", "Addresses.binary", "Unknown.binary",
    };
    fuzz::input in(data, size);
    const std::string path = fuzz::scratch_file(names[in.byte() % std::size(names)], in.rest());
    std::string text;
    if (describe_map_file(path, text))
        FUZZ_CHECK(!text.empty());
    return 0;
}
