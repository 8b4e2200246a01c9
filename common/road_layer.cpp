/*
 * Gives the fixed title and colour for a 1-based road layer number, checking the range before each
 * table access.
 */
#include "common/road_layer.h"

namespace quill {

namespace {
const char* const titles[layer_count] = {
    "1 Primary Highway With Limited Access",
    "2 Primary Road Without Limited Access",
    "3 Secondary and Connecting Road",
    "4 Local, Neighborhood, and Rural Road",
    "5 Vehicular Trail",
    "6 Road with Special Characteristics",
    "7 Road as Other Thoroughfare",
};

// Packed as 0x00BBGGRR, so entry 3, 0xFF0000, is pure blue; the table has one entry more than
// there are layers.
const uint32_t colors[8] = {
    0xFF00FF, 0x7F007F, 0xFF0000, 0x7F0000, 0x7F7F00, 0x646400, 0x0000FF, 0x343434,
};
}  // namespace

const char* layer_title(int layer)
{
    if (layer < first_layer || layer > last_layer)
        return nullptr;
    return titles[layer - 1];
}

uint32_t layer_color(int index)
{
    if (index < 1 || index > 8)
        return 0;
    return colors[index - 1];
}

}  // namespace quill
