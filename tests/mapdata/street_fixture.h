#pragma once
// Small builders for street records and layer files.
#include <string>
#include <vector>

#include "platform/binary_file.h"
#include "desk/mapdata/tiger_street.h"

namespace quill::test {

inline tiger_street make_street(int state, int county, int tlid, const std::string& name,
                                const std::vector<geo_point>& nodes)
{
    tiger_street s;
    s.state = int16_t(state);
    s.county = uint16_t(county);
    s.tlid = tlid;
    s.set_name(name);
    s.nodes.assign(nodes.data(), nodes.size());
    s.compute_bounds();
    return s;
}

// Writes the streets in order and answers the offset where each one starts.
inline std::vector<int32_t> write_streets(const std::string& path, const std::vector<tiger_street>& streets)
{
    binary_writer out;
    out.open(path);
    std::vector<int32_t> offsets;
    for (const tiger_street& s : streets) {
        offsets.push_back(int32_t(out.position()));
        s.write(out);
    }
    out.close();
    return offsets;
}

}  // namespace quill::test
