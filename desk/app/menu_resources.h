#pragma once
// The menus, the toolbar and the accelerator table of the desktop program,
// as data: menus 128 (no document), 129 (map window), 130 (overview window),
// 135 (serial monitor), 133 (the map's context menu) and 132 (the same with
// the map preparation commands, carried but not loaded by any window).
#include <vector>

namespace quill {

constexpr int menu_no_document = 128;
constexpr int menu_map = 129;
constexpr int menu_overview = 130;
constexpr int menu_maintenance = 132;
constexpr int menu_context = 133;
constexpr int menu_monitor = 135;

constexpr int separator_id = 0;

struct menu_item {
    int id;            // separator_id for a separator
    const char* text;  // "" for a separator; the recent file list is cmd_file_recent
};

struct menu_popup {
    const char* title;
    std::vector<menu_item> items;
};

// The popups of a menu resource; empty for an unknown id.
const std::vector<menu_popup>& menu_resource(int id);

struct toolbar_button {
    int id;  // separator_id for a separator
    bool check;
};
// Toolbar 128 in order; the mouse-mode buttons are check buttons.
const std::vector<toolbar_button>& toolbar_resource();

struct accelerator {
    int id;
    const char* keys;  // in QKeySequence's portable text form
};
// Accelerator table 128.
const std::vector<accelerator>& accelerator_table();

}  // namespace quill
