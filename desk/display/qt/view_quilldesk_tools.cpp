// The mouse tools and keys of the detail map: selecting streets by clicks,
// the zoom and Grab Subset rectangles, the distance line, waypoints by click
// and the drag scroll.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "common/geo_distance.h"
#include "common/text_format.h"
#include "desk/display/qt/hand_cursor.h"
#include "desk/display/qt/map_highlight.h"
#include "desk/display/qt/map_renderer.h"
#include "desk/display/qt/shift_key.h"
#include "desk/display/qt/view_overall.h"
#include "desk/display/qt/view_quilldesk.h"
#include "desk/document/doc_quilldesk.h"
#include "desk/routes/waypoint.h"

namespace quill {

namespace {

// These share the switches below with the other tool_ constants, so their values must differ from
// all of those used as cases there.
constexpr int tool_subset_dragging = 5;
constexpr int tool_subset_adding = 6;

QString street_text(const std::string& text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// The picked street lives in the document's layers and the selected one in the selection list, so
// they are matched by tlid, not by address. The result points into the list and must not be used
// once that entry is removed.
tiger_street* selected_copy(street_list& list, int32_t tlid)
{
    for (tiger_street& s : list)
        if (s.tlid == tlid)
            return &s;
    return nullptr;
}

}  // namespace

void view_quilldesk::update_index()
{
    // Two triggers: on_update() sets the stale flag, and the version catches layers that changed
    // without an update of this view. The version is stored after the build, so the next pick
    // reuses the index.
    if (!m_indexStale && m_indexVersion == m_doc.layers_version)
        return;
    m_index.build(m_doc.layers);
    m_indexStale = false;
    m_indexVersion = m_doc.layers_version;
}

// layers_version is odd while the lists are being refilled. The test stands before update_index()
// so that no index is built over half-filled lists; callers must be ready for a result without a
// street.
picked_street view_quilldesk::pick_street(const QPoint& point)
{
    // While a load refills the lists (its progress window lets clicks
    // through) there is nothing to pick from.
    if (m_doc.layers_version % 2 != 0)
        return {};
    update_index();
    return m_index.pick(to_world_x(point.x()), to_world_y(point.y()));
}

void view_quilldesk::draw_highlight(QPainter& dc)
{
    // The quill:: is needed here and in the two methods below: the plain name would find the
    // member, which hides the free function.
    quill::draw_highlight(dc, m_doc, m_geometry);
}

void view_quilldesk::erase_street_highlight(QPainter& dc, const tiger_street& street)
{
    quill::erase_street_highlight(dc, logicalDpiY(), m_doc, m_geometry, m_labels, street);
}

void view_quilldesk::erase_highlight(QPainter& dc)
{
    quill::erase_highlight(dc, logicalDpiY(), m_doc, m_geometry, m_labels);
}

void view_quilldesk::refresh_overview_summary()
{
    if (m_overview)
        m_overview->refresh_summary();
}

void view_quilldesk::added_message(const tiger_street& street, int layer, const char* verb)
{
    const std::string text =
        street.name[0] == 0 ? format_text("%s unnamed road from layer %d.", verb, layer)
                            : format_text("%s %s from layer %d.", verb, street.name, layer);
    emit message_text(street_text(text));
}

// A plain click replaces the selection, Shift adds to it and Ctrl toggles the street. Each way
// changes the highlight directly on the backing picture, so the map need not be rendered again.
// Shift is tested first and so wins when both keys are down.
void view_quilldesk::selection_click(const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    const picked_street picked = pick_street(point);
    if (!picked.street)
        return;
    const tiger_street& street = *picked.street;
    const int k = picked.layer;
    // Layers count from 1 and the selection array from 0, so layer 1 uses selection[0].
    street_list& list = m_doc.selection[size_t(k - 1)];
    tiger_street* copy = selected_copy(list, street.tlid);

    if (modifiers & Qt::ShiftModifier) {
        if (copy)
            return;
        m_doc.add_to_selection(street, k);
        {
            // picture() brings a stale picture up to date first. It may replace the QImage, which
            // must not happen while a painter is open on it, so the painter comes second and lives
            // only in this block.
            picture();
            QPainter dc(&m_picture);
            draw_highlight(dc);
        }
        added_message(street, k, "Added");
    } else if (modifiers & Qt::ControlModifier) {
        {
            picture();
            QPainter dc(&m_picture);
            if (copy) {
                // The highlight is erased while the copy still exists, since remove() takes it out
                // of the list. What is left of the selection is then drawn again over the erased
                // place.
                erase_street_highlight(dc, *copy);
                list.remove(copy);
                draw_highlight(dc);
            } else {
                m_doc.add_to_selection(street, k);
                draw_highlight(dc);
            }
        }
        if (copy)
            added_message(street, k, "Removed");
        else
            added_message(street, k, "Added");
    } else {
        const int n = m_doc.selection_count();
        const uint64_t version = m_doc.layers_version;
        // Up to five streets are replaced without a question; the sixth brings it up.
        if (n > 5 && !m_doc.ui().ask_yes_no(format_text("%d streets selected.  Replace?", n)))
            return;
        // The map reloaded while the question was open: the street is gone.
        if (m_doc.layers_version != version)
            return;
        {
            picture();
            QPainter dc(&m_picture);
            if (m_doc.has_selection()) {
                // Erasing works from the document's selection, so it has to come before the
                // selection is cleared.
                erase_highlight(dc);
                m_doc.clear_selection();
            }
            m_doc.add_to_selection(street, k);
            draw_highlight(dc);
        }
        added_message(street, k, "Added");
    }
    refresh_overview_summary();
    update();
}

void view_quilldesk::add_waypoint_at(const QPoint& point)
{
    const int32_t lat = to_world_y(point.y());
    const int32_t lon = to_world_x(point.x());
    {
        picture();
        QPainter dc(&m_picture);
        // Drawn before the waypoint joins the list, so a render started by picture() above cannot
        // already contain it. Only the new mark is drawn, not the whole map.
        draw_new_waypoint(dc, logicalDpiY(), m_doc, m_geometry, lat, lon);
    }
    append_waypoint(m_doc.waypoints, lat, lon);
    update();
}

void view_quilldesk::draw_band(QPainter& dc, band kind, const QPoint& a, const QPoint& b) const
{
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    if (kind == band::rectangle) {
        // The inside inverted; the black outline changes nothing in XOR.
        const QRect r(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                      QSize(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
        // The size is the plain difference of the corners: from x = 10 to 14 the band covers 10 to
        // 13. At the press both corners are equal, so nothing is painted.
        if (!r.isEmpty())
            dc.fillRect(r, Qt::white);
    } else if (kind == band::line) {
        // Red in XOR flips only the red channel. The same pen and end points touch the same
        // pixels, so a second draw restores them.
        dc.setPen(QPen(QBrush(QColor(255, 0, 0)), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        dc.drawLine(a, b);
    }
    dc.restore();
}

void view_quilldesk::toggle_band(band kind, const QPoint& a, const QPoint& b)
{
    // A stale picture is rendered now, with the band m_band still records. Pixels and record then
    // agree before the XOR below changes both.
    picture();
    {
        QPainter dc(&m_picture);
        draw_band(dc, kind, a, b);
    }
    // Changed only after the drawing: were the new band recorded first, a render inside picture()
    // would draw it and the XOR would wipe it out. With a band up, the call counts as its removal
    // whatever a and b are, so callers must pass the recorded points, as remove_band() does.
    if (m_band == band::none) {
        m_band = kind;
        m_bandA = a;
        m_bandB = b;
    } else {
        m_band = band::none;
    }
    update();
}

void view_quilldesk::remove_band()
{
    if (m_band != band::none)
        toggle_band(m_band, m_bandA, m_bandB);
}

// dx and dy are a step relative to what the picture shows now, not the offset since the drag
// began. render_picture() also calls this with the whole offset; it has cleared m_pictureStale by
// then, so picture() here does not render again.
void view_quilldesk::scroll_picture(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    picture();
    // A separate copy is the source, because source and target overlap and the picture is being
    // painted on.
    const QImage before = m_picture.copy();
    QPainter dc(&m_picture);
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(QPoint(dx, dy), before);
    // The strips that the moved picture uncovered.
    const int w = width(), h = height();
    // With dx = 5 the columns 0 to 4 are cleared; with dx = -5 and a width of 300, columns 295 to
    // 299. A diagonal step clears a strip for each direction.
    if (dx > 0)
        dc.fillRect(QRect(0, 0, dx, h), Qt::white);
    else if (dx < 0)
        dc.fillRect(QRect(w + dx, 0, -dx, h), Qt::white);
    if (dy > 0)
        dc.fillRect(QRect(0, 0, w, dy), Qt::white);
    else if (dy < 0)
        dc.fillRect(QRect(0, h + dy, w, -dy), Qt::white);
    update();
}

void view_quilldesk::show_cursor_for_mode()
{
    switch (m_toolMode) {
    case tool_zoom_in:
    case tool_grab:
    case tool_grab_add:
    case tool_distance: setCursor(Qt::CrossCursor); break;
    case tool_drag_scroll:
    case tool_drag_scrolling: setCursor(hand_cursor()); break;
    case tool_zoom_dragging:
    case tool_subset_dragging:
    case tool_subset_adding:
    case tool_distance_dragging: break;  // kept from the armed tool
    default: unsetCursor(); break;
    }
}

void view_quilldesk::finish_drag()
{
    // Cleared before the mouse is released, so a cancel_drag() that follows from it finds no drag.
    // The tool mode and the rubber band are left to the caller.
    m_dragMode = 0;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

void view_quilldesk::cancel_drag()
{
    // Lets every handler call this without asking first whether a drag is under way.
    if (!dragging())
        return;
    // The band goes while m_band still describes what is on the picture.
    remove_band();
    if (m_dragMode == tool_drag_scrolling) {
        // The moved pixels go; the map stays where it was.
        m_pictureStale = true;
        update();
    }
    // A tool command in the middle of the drag has chosen the mode already.
    if (m_toolMode == m_dragMode)
        m_toolMode = m_armedMode;
    finish_drag();
}

void view_quilldesk::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A second button, or a press whose drag never saw its release, ends
    // the drag under way.
    cancel_drag();
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The mode goes into both m_toolMode and m_dragMode. A tool command changes only the first,
    // and that difference later tells that the drag was overtaken. The armed mode is what a
    // cancelled drag returns to.
    auto begin_drag = [&](int mode, int armed) {
        m_toolMode = mode;
        m_dragMode = mode;
        m_armedMode = armed;
        grabMouse();
    };
    switch (m_toolMode) {
    case tool_zoom_in:
        m_lineStart = m_lineEnd = p;
        begin_drag(tool_zoom_dragging, tool_zoom_in);
        // The rectangle is still empty, so this paints nothing but records the band that the first
        // move will remove.
        toggle_band(band::rectangle, m_lineStart, m_lineEnd);
        break;
    case tool_grab:
    case tool_grab_add: {
        // Asked last because the call clears the memory of a tapped Shift; when one of the first
        // two tests holds, it is not made.
        const bool add = m_toolMode == tool_grab_add || (event->modifiers() & Qt::ShiftModifier) ||
                         shift_down_or_pressed();
        m_subsetStart = m_subsetEnd = p;
        // The armed mode is passed by value, so it keeps the old m_toolMode although begin_drag()
        // overwrites that at once.
        begin_drag(add ? tool_subset_adding : tool_subset_dragging, m_toolMode);
        toggle_band(band::rectangle, m_subsetStart, m_subsetEnd);
        break;
    }
    case tool_distance:
        m_lineStart = m_lineEnd = p;
        begin_drag(tool_distance_dragging, tool_distance);
        toggle_band(band::line, m_lineStart, m_lineEnd);
        break;
    // Nothing on the press: the waypoint is set where the button comes up.
    case tool_add_waypoint: break;
    case tool_drag_scroll:
        m_dragStart = m_dragLast = p;
        begin_drag(tool_drag_scrolling, tool_drag_scroll);
        break;
    default:
        selection_click(p, event->modifiers());
        QWidget::mousePressEvent(event);
        break;
    }
}

void view_quilldesk::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const geo_point world{to_world_x(p.x()), to_world_y(p.y())};
    // Map units are millionths of a degree: y = 40712776 is shown as 40.71.
    emit position_text(QString::fromLatin1(format_text("Lat:%.2f  Long:%.2f", world.y * 1e-6, world.x * 1e-6)));
    emit position_point(world);
    // A tool command chosen in the middle of a drag (by its key) ends it.
    if (dragging() && m_toolMode != m_dragMode)
        cancel_drag();
    show_cursor_for_mode();
    switch (m_toolMode) {
    case tool_zoom_dragging:
        // The old band has to go first, because toggle_band() with a band still up would record a
        // removal instead of the new one.
        remove_band();
        m_lineEnd = p;
        toggle_band(band::rectangle, m_lineStart, m_lineEnd);
        break;
    case tool_subset_dragging:
    case tool_subset_adding:
        remove_band();
        m_subsetEnd = p;
        toggle_band(band::rectangle, m_subsetStart, m_subsetEnd);
        break;
    case tool_distance_dragging:
        remove_band();
        m_lineEnd = p;
        toggle_band(band::line, m_lineStart, m_lineEnd);
        break;
    case tool_drag_scrolling:
        // Only the step since the last move, as the picture already carries the earlier ones.
        // m_dragStart stays put for the whole offset needed at the release.
        scroll_picture(p.x() - m_dragLast.x(), p.y() - m_dragLast.y());
        m_dragLast = p;
        break;
    case tool_zoom_in:
    case tool_grab:
    case tool_grab_add:
    case tool_distance:
    case tool_add_waypoint:
    case tool_drag_scroll: break;
    default: QWidget::mouseMoveEvent(event); break;
    }
}

void view_quilldesk::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (dragging() && m_toolMode != m_dragMode)
        cancel_drag();
    const QPoint p = event->position().toPoint();
    switch (m_toolMode) {
    case tool_zoom_dragging:
        // The corner is where the mouse last moved to.
        remove_band();
        // The drag is over and the mode reset before the load starts, since a load can let further
        // clicks through to this view.
        finish_drag();
        m_toolMode = tool_select;
        zoom_to_rect(device_rect{m_lineStart.x(), m_lineStart.y(), m_lineEnd.x(), m_lineEnd.y()});
        break;
    case tool_subset_dragging:
    case tool_subset_adding: {
        // Read before m_toolMode is reset below.
        const bool add = m_toolMode == tool_subset_adding;
        remove_band();
        finish_drag();
        m_toolMode = tool_select;
        // The drag may run in any direction: from (200, 50) to (120, 90) gives left 120, right
        // 200, top 50 and bottom 90.
        const int left = std::min(m_subsetStart.x(), m_subsetEnd.x());
        const int right = std::max(m_subsetStart.x(), m_subsetEnd.x());
        const int top = std::min(m_subsetStart.y(), m_subsetEnd.y());
        const int bottom = std::max(m_subsetStart.y(), m_subsetEnd.y());
        m_doc.grab_subset(geo_box{to_world_x(left), to_world_y(top), to_world_x(right), to_world_y(bottom)}, add);
        break;
    }
    case tool_distance_dragging: {
        // Before the message: if that takes the focus, focusOutEvent() calls cancel_drag(), which
        // now does nothing. So the line stays on the map until remove_band() below, and the mouse
        // is free for the message.
        finish_drag();
        const int32_t x0 = to_world_x(m_lineStart.x()), y0 = to_world_y(m_lineStart.y());
        const int32_t x1 = to_world_x(m_lineEnd.x()), y1 = to_world_y(m_lineEnd.y());
        const double miles = distance_miles(y0, x0, y1, x1);
        m_doc.ui().show_message(format_text("%.2f,%.2f -> %.2f,%.2f = %f miles", y0 * 1e-6, x0 * 1e-6, y1 * 1e-6,
                                            x1 * 1e-6, miles));
        remove_band();
        m_toolMode = tool_select;
        break;
    }
    case tool_add_waypoint: add_waypoint_at(p); break;
    case tool_drag_scrolling: {
        // Must come before the view moves: while m_dragMode still says scrolling, a fresh render
        // would be shifted by the drag offset again. Unlike the other drags, this one leaves its
        // tool armed for the next.
        finish_drag();
        m_toolMode = tool_drag_scroll;
        // The map follows the mouse.
        const int64_t dx = int64_t(to_world_x(m_dragStart.x())) - to_world_x(p.x());
        // Start minus end, so the box moves against the mouse: a drag from world x 1000 to 1400
        // gives dx = -400. The subtraction is done in 64 bits and then limited to the 32-bit
        // range.
        const int64_t dy = int64_t(to_world_y(m_dragStart.y())) - to_world_y(p.y());
        m_doc.move_view(saturate_int32(dx), saturate_int32(dy));
        break;
    }
    default: QWidget::mouseReleaseEvent(event); break;
    }
}

// Other keys are ignored here, so the overview can hand over each released key unfiltered.
void view_quilldesk::key_up(int key)
{
    switch (key) {
    case Qt::Key_Left: m_doc.handle_command(cmd_scroll_west); break;
    case Qt::Key_Up: m_doc.handle_command(cmd_scroll_north); break;
    case Qt::Key_Right: m_doc.handle_command(cmd_scroll_east); break;
    case Qt::Key_Down: m_doc.handle_command(cmd_scroll_south); break;
    default: break;
    }
}

void view_quilldesk::keyPressEvent(QKeyEvent* event)
{
    // Escape is used up only during a drag; otherwise it takes the default path like other keys.
    if (event->key() == Qt::Key_Escape && dragging()) {
        cancel_drag();
        return;
    }
    QWidget::keyPressEvent(event);
}

void view_quilldesk::keyReleaseEvent(QKeyEvent* event)
{
    // A held key sends a release with every repeat; only the last one scrolls.
    if (event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: key_up(event->key()); break;
    default: QWidget::keyReleaseEvent(event); break;
    }
}

void view_quilldesk::focusOutEvent(QFocusEvent* event)
{
    // The release may never arrive once the focus is gone, so the drag ends here without a result.
    cancel_drag();
    QWidget::focusOutEvent(event);
}

void view_quilldesk::hideEvent(QHideEvent* event)
{
    cancel_drag();
    QWidget::hideEvent(event);
}

}  // namespace quill
