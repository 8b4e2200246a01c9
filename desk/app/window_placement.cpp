/*
 * Carries a window's position and show state between a QWidget and a section of the settings
 * store. Loading fills a window_placement, applying it sets geometry and state, and saving writes
 * the ten fields back under the same keys. Stored right and bottom edges are exclusive, while
 * QRect's corner points are inclusive.
 */
#include "desk/app/window_placement.h"

#include <QWidget>

#include "common/text_format.h"
#include "desk/mapdata/quill_settings.h"

namespace quill {

QRect window_placement::normal_rect(const QRect& fallback) const
{
    if (normal_right <= normal_left || normal_bottom <= normal_top)
        return fallback;
    // The second corner is the last pixel inside: a stored left of 10 and right of 650 give the
    // corner 649 and a width of 640.
    return QRect(QPoint(normal_left, normal_top), QPoint(normal_right - 1, normal_bottom - 1));
}

void window_placement::set_normal_rect(const QRect& rect)
{
    normal_left = rect.left();
    normal_top = rect.top();
    // Uses left plus width because QRect::right() is one less: 10 and 640 store 650, which
    // normal_rect() turns back into the same rectangle.
    normal_right = rect.left() + rect.width();
    normal_bottom = rect.top() + rect.height();
}

window_placement load_placement(const settings_store& store, const std::string& section)
{
    // The struct's initial values serve as the defaults passed for each key.
    window_placement p;
    p.flags = text_to_long(store.get_text(section, "WPFlags", format_text("%ld", p.flags)));
    p.show_cmd = text_to_long(store.get_text(section, "WPShowCmd", format_text("%ld", p.show_cmd)));
    p.min_x = int(store.get_int(section, "WPMinPosx", p.min_x));
    p.min_y = int(store.get_int(section, "WPMinPosy", p.min_y));
    p.max_x = int(store.get_int(section, "WPMaxPosx", p.max_x));
    p.max_y = int(store.get_int(section, "WPMaxPosy", p.max_y));
    p.normal_left = int(store.get_int(section, "WPNormalPosl", p.normal_left));
    p.normal_top = int(store.get_int(section, "WPNormalPost", p.normal_top));
    p.normal_right = int(store.get_int(section, "WPNormalPosr", p.normal_right));
    p.normal_bottom = int(store.get_int(section, "WPNormalPosb", p.normal_bottom));
    return p;
}

void save_placement(settings_store& store, const std::string& section, const window_placement& p)
{
    store.set_text(section, "WPFlags", format_text("%ld", p.flags));
    store.set_text(section, "WPShowCmd", format_text("%ld", p.show_cmd));
    store.set_int(section, "WPMinPosx", p.min_x);
    store.set_int(section, "WPMinPosy", p.min_y);
    store.set_int(section, "WPMaxPosx", p.max_x);
    store.set_int(section, "WPMaxPosy", p.max_y);
    store.set_int(section, "WPNormalPosl", p.normal_left);
    store.set_int(section, "WPNormalPost", p.normal_top);
    store.set_int(section, "WPNormalPosr", p.normal_right);
    store.set_int(section, "WPNormalPosb", p.normal_bottom);
}

long show_cmd_of(const QWidget& window)
{
    // Minimised is tested first, as Qt can hold both flags at once; a full screen window counts as
    // show_normal.
    if (window.isMinimized())
        return show_minimized;
    if (window.isMaximized())
        return show_maximized;
    return show_normal;
}

bool is_normal_state(const QWidget& window)
{
    return !(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void apply_placement(QWidget& window, const window_placement& placement, const QRect& fallback)
{
    // The geometry goes in before the state, so a maximised or minimised window has a normal
    // rectangle to return to.
    window.setGeometry(placement.normal_rect(fallback));
    switch (placement.show_cmd) {
    case show_maximized: window.setWindowState(Qt::WindowMaximized); break;
    case show_minimized: window.setWindowState(Qt::WindowMinimized); break;
    default: window.setWindowState(Qt::WindowNoState); break;
    }
}

}  // namespace quill
