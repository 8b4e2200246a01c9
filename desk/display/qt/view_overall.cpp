/*
 * Paints the small map picture with the view rectangle and the selection miniature, and turns
 * clicks and drags on it into a new centre for the document's view box. Painting, clicks and tips
 * call layout() before they read m_geometry, so its rectangles fit the current pane size. A press
 * inside the view rectangle starts a drag that moves only a drawn copy; the release point then
 * goes through recentre(), which loads the new view and emits document_changed(). Tips take a
 * second path: event() stores the mouse position, tip_text() picks a node, and the next paint
 * draws its cross until tip_popped() clears m_tipStreet.
 */
#include "desk/display/qt/view_overall.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include "common/text_format.h"
#include "desk/display/qt/map_renderer.h"
#include "desk/display/qt/view_quilldesk.h"
#include "desk/document/doc_quilldesk.h"

namespace quill {

view_overall::view_overall(doc_quilldesk& doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    // Qt does not clear the background under this attribute, so paintEvent() has to fill the whole
    // pane itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
    // The tooltip follows the mouse over the miniature.
    setMouseTracking(true);
}

void view_overall::layout()
{
    m_geometry.layout(device_rect{0, 0, width(), height()}, overview_picture_size, overview_picture_size,
                      logicalDpiX());
}

void view_overall::recentre(int32_t x, int32_t y)
{
    // The signal comes after the load, so its receivers do not run before the document has been
    // given the new box.
    m_doc.load_view(recentred_box(m_doc.view_box, x, y), nullptr);
    emit document_changed();
}

void view_overall::refresh_summary()
{
    // The selection may have changed, so a cross from the old one must not stay. tip_popped()
    // repaints only if a tip was up, hence the update() of its own.
    tip_popped();
    update();
}

command_state view_overall::command_state_of(int)
{
    return {};
}

void view_overall::run_command(int, bool) {}

void view_overall::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    layout();
    render_overview(painter, logicalDpiX(), logicalDpiY(), m_doc, m_geometry, rect());
    // The dragged view rectangle and the tip's cross, inverted over the pane.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // XOR with white inverts every colour channel, so the rectangle shows on light and dark ground
    // alike. The picture beneath is drawn afresh in each paint, so nothing has to be XORed away
    // again.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    if (m_dragging && m_dragRect.width() > 0 && m_dragRect.height() > 0)
        painter.fillRect(QRect(m_dragRect.left, m_dragRect.top, m_dragRect.width(), m_dragRect.height()), Qt::white);
    if (m_tipStreet)
        tip_cross(painter);
}

void view_overall::tip_cross(QPainter& dc) const
{
    // At 96 dpi s is 8, so the strokes run from x - 8 to x + 7. Both pass through (x, y), and the
    // second XOR there gives that pixel its old colour back.
    const int s = logicalDpiY() / 12;
    const int x = m_tipPoint.x(), y = m_tipPoint.y();
    dc.setPen(QPen(QColor(255, 0, 0), 0));
    // Lines without their last point, as the two strokes of the cross meet.
    dc.drawLine(x - s, y, x + s - 1, y);
    dc.drawLine(x, y - s, x, y + s - 1);
}

QString view_overall::tip_text()
{
    // The old mark goes first, so each early return below leaves the pane without a cross.
    tip_popped();
    if (!m_doc.has_selection())
        return {};
    layout();
    if (m_mouse.y() < m_geometry.m_miniRect.top)
        return {};
    m_geometry.measure_selection(m_doc.selection);
    if (!m_geometry.fit_miniature(true))
        return {};
    const tiger_street* nearest = nullptr;
    int32_t vertex = 0;
    int64_t best = 0;
    device_point at;
    for (const street_list& list : m_doc.selection)
        for (const tiger_street& street : list)
            for (int32_t i = 0; i < street.node_count(); ++i) {
                const device_point p = m_geometry.miniature_point(street.nodes[size_t(i)].x, street.nodes[size_t(i)].y);
                // Widened before subtracting, so that neither the differences nor the sum of
                // squares is worked out in 32 bits.
                const int64_t dx = int64_t(p.x) - m_mouse.x(), dy = int64_t(p.y) - m_mouse.y();
                const int64_t d = dx * dx + dy * dy;
                // Strictly less: of two nodes equally far away, the one met first in list order
                // wins.
                if (!nearest || d < best) {
                    nearest = &street;
                    vertex = i;
                    best = d;
                    at = p;
                }
            }
    if (!nearest)
        return {};
    m_tipStreet = nearest;
    m_tipVertex = vertex;
    m_tipPoint = QPoint(at.x, at.y);
    update();
    // An unnamed street still gives a text that is not empty, such as " 3", so its tip is shown.
    return QString::fromLatin1(format_text("%s %d", nearest->name, int(vertex)));
}

void view_overall::tip_popped()
{
    if (!m_tipStreet)
        return;
    m_tipStreet = nullptr;
    update();
}

bool view_overall::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // A tip can come without a mouse move just before it, so the position and the tool are
        // taken from the help event; mouseMoveEvent() compares against this tool.
        m_mouse = help->pos();
        m_tipTool = tool_at(m_mouse);
        const QString text = tip_text();
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

// Leaves m_pressed alone: the release handler has already cleared it, and callers that cancel the
// click clear it themselves.
void view_overall::end_drag()
{
    if (!m_dragging)
        return;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    unsetCursor();
    m_dragging = false;
    update();
}

void view_overall::mousePressEvent(QMouseEvent* event)
{
    // A second button in the middle of a drag ends it where it started.
    end_drag();
    // With another button this cancels the left click too, so the later left release no longer
    // recentres the map.
    m_pressed = false;
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        layout();
        const device_rect view{picture_x(m_doc.view_box.left), picture_y(m_doc.view_box.top),
                               picture_x(m_doc.view_box.right), picture_y(m_doc.view_box.bottom)};
        // The right and bottom edges are outside: a view from x = 100 to 140 takes 139 but not
        // 140.
        const bool inside = p.x() >= view.left && p.x() < view.right && p.y() >= view.top && p.y() < view.bottom;
        if (p.y() < m_geometry.m_lowerRect.top && inside) {
            m_dragging = true;
            m_dragPoint = p;
            m_dragRect = view;
            // With the mouse grabbed, moves and the release arrive here even when the pointer has
            // left the pane.
            grabMouse();
            update();
        }
    }
    QWidget::mousePressEvent(event);
}

void view_overall::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_dragging) {
        const int dx = p.x() - m_dragPoint.x(), dy = p.y() - m_dragPoint.y();
        // Each move adds only the step since the last one, so the rectangle keeps its size. It
        // serves the painting alone; the new centre comes from the release point.
        m_dragRect.left += dx;
        m_dragRect.right += dx;
        m_dragRect.top += dy;
        m_dragRect.bottom += dy;
        m_dragPoint = p;
        update();
    }
    m_mouse = p;
    // Another tool of the pane under the mouse: the tip is asked for anew.
    if (tool_at(p) != m_tipTool) {
        // Above y = 400 the tool stays 0 and the tip survives small moves. Below that the tool is
        // the x position, so going from x = 30 to 31 already drops it.
        m_tipTool = tool_at(p);
        if (m_tipStreet) {
            QToolTip::hideText();
            tip_popped();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void view_overall::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // m_pressed rather than m_dragging is tested, so a plain click outside the view rectangle
    // recentres as well.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        end_drag();
        // On the picture the map is centred where the button came up; below
        // it nothing moves.
        layout();
        if (p.y() < m_geometry.m_pictureRect.bottom)
            recentre(picture_to_world_x(p.x()), picture_to_world_y(p.y()));
    }
    QWidget::mouseReleaseEvent(event);
}

void view_overall::keyReleaseEvent(QKeyEvent* event)
{
    // Only the final release of a held key reaches the map; repeats take the default path, as do
    // all keys while no map is set.
    if (m_map && !event->isAutoRepeat()) {
        m_map->key_up(event->key());
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void view_overall::focusOutEvent(QFocusEvent* event)
{
    // Without this, a button release after the focus has gone would still recentre the map.
    m_pressed = false;
    end_drag();
    QWidget::focusOutEvent(event);
}

void view_overall::hideEvent(QHideEvent* event)
{
    m_pressed = false;
    end_drag();
    QWidget::hideEvent(event);
}

void view_overall::leaveEvent(QEvent* event)
{
    tip_popped();
    QWidget::leaveEvent(event);
}

void view_overall::contextMenuEvent(QContextMenuEvent* event)
{
    emit context_menu_wanted(event->globalPos());
}

void view_overall::wheelEvent(QWheelEvent* event)
{
    // Accepted so that the wheel event does not travel on to the parent widget.
    event->accept();
}

}  // namespace quill
