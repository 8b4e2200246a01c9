/*
 * Turns short literals into the byte vectors, streets and waypoints that tests compare or encode,
 * with the stored counts taken from the data.
 */
#pragma once
// Helpers for the handheld tests: hex texts for expected bytes, and streets
// and waypoints built in one line.
#include "conduit/handheld_records.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace quill::test {

// Spaces are dropped before pairing, so "04 c2 0003" gives 04 c2 00 03; an unpaired last digit is
// ignored.
inline std::vector<uint8_t> hex_bytes(const std::string& hex)
{
    std::vector<uint8_t> out;
    std::string digits;
    for (char c : hex)
        if (c != ' ')
            digits.push_back(c);
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::unique_ptr<upload_street> make_street(int layer, const std::string& name,
                                                  std::initializer_list<geo_point> nodes)
{
    auto s = std::make_unique<upload_street>();
    s->layer = uint8_t(layer);
    s->set_name(name);
    s->nodes.assign(nodes);
    s->node_count = uint16_t(s->nodes.size());
    return s;
}

inline upload_waypoint make_waypoint(int32_t lat, int32_t lon, const std::string& comment)
{
    upload_waypoint w;
    w.lat = lat;
    w.lon = lon;
    w.comment = comment;
    // The full length is stored, 300 for a 300-byte comment; cutting to 255 is left to the
    // encoder.
    w.comment_length = uint16_t(comment.size());
    return w;
}

}  // namespace quill::test
