#pragma once
// The seven road classes (TIGER CFCC A1..A7) that index every per-layer list,
// file, setting, pen and font.
#include <cstdint>

namespace quill {

constexpr int first_layer = 1;
constexpr int last_layer = 7;
constexpr int layer_count = 7;

// Title of layer 1..7, or nullptr outside that range.
const char* layer_title(int layer);

// Shown in front of the seven titles where a search takes any layer.
constexpr const char* any_layer_title = "(match any layer)";

// Colour as 0x00BBGGRR; 0 (black) outside 1..8.
uint32_t layer_color(int index);

inline int color_red(uint32_t colorref) { return colorref & 0xFF; }
inline int color_green(uint32_t colorref) { return (colorref >> 8) & 0xFF; }
inline int color_blue(uint32_t colorref) { return (colorref >> 16) & 0xFF; }

}  // namespace quill
