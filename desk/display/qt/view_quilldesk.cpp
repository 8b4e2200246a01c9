#include "desk/display/qt/view_quilldesk.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

#include "desk/display/qt/map_highlight.h"
#include "desk/display/qt/map_renderer.h"
#include "desk/display/qt/shift_key.h"
#include "desk/document/doc_quilldesk.h"

namespace quill {

view_quilldesk::view_quilldesk(doc_quilldesk& doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(1, 1);
    // The position text follows the mouse without a button down.
    setMouseTracking(true);
    watch_shift_key();
}

int32_t view_quilldesk::to_device_x(int32_t x) const
{
    return m_geometry.to_device_x(m_doc.view_box, x);
}

int32_t view_quilldesk::to_device_y(int32_t y) const
{
    return m_geometry.to_device_y(m_doc.view_box, y);
}

int32_t view_quilldesk::to_world_x(int32_t dx) const
{
    return m_geometry.to_world_x(m_doc.view_box, dx);
}

int32_t view_quilldesk::to_world_y(int32_t dy) const
{
    return m_geometry.to_world_y(m_doc.view_box, dy);
}

void view_quilldesk::layout()
{
    m_geometry.layout_screen(device_rect{0, 0, width(), height()});
}

void view_quilldesk::fit()
{
    m_geometry.fit(m_doc.view_box);
}

void view_quilldesk::zoom_to_rect(const device_rect& rect)
{
    m_doc.load_view(m_geometry.zoom_box(m_doc.view_box, rect), nullptr);
    emit document_changed();
}

void view_quilldesk::on_update()
{
    // The streets, the selection or the box may all have changed.
    m_pictureStale = true;
    m_indexStale = true;
    refit(false);
    update();
}

namespace {
bool same_box(const geo_box& a, const geo_box& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

void view_quilldesk::refit(bool resized)
{
    // A hidden pane has no size to fit to, and one whose size is still
    // settling fits once it has: both are on their way.
    if (!isVisible() || m_updateScheduled)
        return;
    geo_box& box = m_doc.view_box;
    if (!m_hasFitted || !same_box(box, m_lastFitted))
        m_requested = box;  // a new area asked for
    else if (resized)
        box = m_requested;  // a new window shape: trim the asked-for area afresh, not the last trim
    layout();
    fit();
    m_lastFitted = box;
    m_hasFitted = true;
    m_pictureStale = true;
    update();
    if (resized)
        emit box_fitted();
}

command_state view_quilldesk::command_state_of(int)
{
    // Printing and the mouse tools' keys come with their own work.
    return {};
}

void view_quilldesk::run_command(int, bool) {}

void view_quilldesk::render_picture()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(std::max(1, int(width() * ratio)), std::max(1, int(height() * ratio)));
    if (m_picture.size() != pixels || m_picture.devicePixelRatio() != ratio) {
        m_picture = QImage(pixels, QImage::Format_RGB32);
        m_picture.setDevicePixelRatio(ratio);
    }
    // Fonts and label sizes are measured on the picture as on the window.
    m_picture.setDotsPerMeterX(int(logicalDpiX() / 0.0254 + 0.5));
    m_picture.setDotsPerMeterY(int(logicalDpiY() / 0.0254 + 0.5));
    m_picture.fill(Qt::white);
    QPainter painter(&m_picture);
    render_map(painter, logicalDpiX(), logicalDpiY(), m_doc, m_geometry, m_labels, false);
    // A rubber band being dragged stays on the new picture.
    if (m_band != band::none)
        draw_band(painter, m_band, m_bandA, m_bandB);
    painter.end();
    m_pictureStale = false;
    // So does the offset of a drag scroll under way.
    if (m_dragMode == tool_drag_scrolling)
        scroll_picture(m_dragLast.x() - m_dragStart.x(), m_dragLast.y() - m_dragStart.y());
}

const QImage& view_quilldesk::picture()
{
    if (m_pictureStale || m_picture.isNull())
        render_picture();
    return m_picture;
}

void view_quilldesk::paintEvent(QPaintEvent* event)
{
    const QImage& shown = picture();
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect area = event->rect();
    const qreal ratio = shown.devicePixelRatio();
    painter.drawImage(area, shown,
                      QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
}

void view_quilldesk::schedule_update()
{
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_updateScheduled = false;
        refit(true);
    });
}

void view_quilldesk::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_pictureStale = true;
    schedule_update();
}

void view_quilldesk::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    schedule_update();
}

void view_quilldesk::contextMenuEvent(QContextMenuEvent* event)
{
    // The right button in the middle of a drag only ends the drag.
    if (event->reason() == QContextMenuEvent::Mouse && (QApplication::mouseButtons() & Qt::LeftButton))
        return;
    emit context_menu_wanted(event->globalPos());
}

void view_quilldesk::wheelEvent(QWheelEvent* event)
{
    // The wheel does not move the map.
    event->accept();
}

}  // namespace quill
