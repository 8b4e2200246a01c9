#include "map_file_info.h"

#include <filesystem>

#include "common/binary_file.h"
#include "common/text_format.h"
#include "desk/mapdata/tiger_street.h"

namespace quill {

namespace {

bool describe_layer_file(const std::string& path, std::string& text)
{
    binary_reader in;
    if (!in.open(path)) {
        text += "Unable to open " + path + "\n";
        return false;
    }
    struct run {
        int state = -1, county = -1;
        long records = 0, nodes = 0;
        long forms[4] = {};  // raw, x short, y short, both short
        int64_t start = 0;
    };
    run current;
    long records = 0, nodes = 0;
    std::string errors, runs;
    auto flush = [&] {
        if (current.records == 0)
            return;
        runs += format_text("  county %02d%03d at %lld: %ld streets, %ld nodes (raw %ld, x short %ld, y short %ld, "
                            "both short %ld)\n",
                            current.state, current.county, (long long)current.start, current.records,
                            current.nodes, current.forms[0], current.forms[1], current.forms[2], current.forms[3]);
    };
    tiger_street street;
    for (;;) {
        const int64_t at = in.position();
        const unsigned char* flags = in.take(1);
        if (!flags)
            break;
        const int form = (*flags & street_x_short ? 1 : 0) + (*flags & street_y_short ? 2 : 0);
        in.seek(at);
        if (!street.read(in, errors))
            break;
        if (street.state != current.state || street.county != current.county) {
            flush();
            current = run{};
            current.state = street.state;
            current.county = street.county;
            current.start = at;
        }
        ++current.records;
        current.nodes += street.node_count();
        ++current.forms[form];
        ++records;
        nodes += street.node_count();
    }
    flush();
    text += format_text("%s: street layer file, %ld streets, %ld nodes, %lld bytes\n", path.c_str(), records, nodes,
                        (long long)in.size());
    text += runs;
    if (!errors.empty())
        text += "  damaged: " + errors;
    return errors.empty();
}

}  // namespace

bool describe_map_file(const std::string& path, std::string& text)
{
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.size() == 14 && name.rfind("TigerA", 0) == 0 && name.substr(7) == ".binary")
        return describe_layer_file(path, text);
    text += "Not a map file this program knows: " + path + "\n";
    return false;
}

}  // namespace quill
