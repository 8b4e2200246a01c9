#pragma once
// The stored placement of a window ("WP..." keys): the main frame keeps it
// under "Settings", map windows under "View".
#include <string>

#include <QRect>

#include "platform/settings_store.h"

class QWidget;

namespace quill {

constexpr long show_normal = 1;
constexpr long show_minimized = 2;
constexpr long show_maximized = 3;

struct window_placement {
    long flags = 0;
    long show_cmd = show_maximized;
    int min_x = 10, min_y = 10;
    int max_x = 0, max_y = 0;
    // Normal rectangle as left, top, right, bottom.
    int normal_left = 10, normal_top = 400, normal_right = 10, normal_bottom = 250;

    // The normal rectangle to give a window; an empty or inverted stored
    // rectangle (the defaults are one) gives fallback instead.
    QRect normal_rect(const QRect& fallback) const;
    void set_normal_rect(const QRect& rect);
};

window_placement load_placement(const settings_store& store, const std::string& section);
void save_placement(settings_store& store, const std::string& section, const window_placement& placement);

// The show command a window is in now.
long show_cmd_of(const QWidget& window);
// Neither minimised, maximised nor full screen.
bool is_normal_state(const QWidget& window);
// Gives window its normal rectangle and show state (the rectangle only when
// the window is not shown maximised or minimised).
void apply_placement(QWidget& window, const window_placement& placement, const QRect& fallback);

}  // namespace quill
