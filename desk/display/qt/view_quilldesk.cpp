#include "desk/display/qt/view_quilldesk.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include "desk/mapdata/doc_quilldesk.h"

#if __has_include("desk/display/qt/map_renderer.h")
#include "desk/display/qt/map_renderer.h"
#define QUILL_HAS_MAP_RENDERER 1
#endif

namespace quill {

view_quilldesk::view_quilldesk(doc_quilldesk& doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(1, 1);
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

void view_quilldesk::on_update()
{
    refit(false);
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

void view_quilldesk::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
#ifdef QUILL_HAS_MAP_RENDERER
    m_labels.clear();
    render_map(painter, logicalDpiX(), logicalDpiY(), m_doc, m_geometry, m_labels, false);
#endif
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
    schedule_update();
}

void view_quilldesk::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    schedule_update();
}

void view_quilldesk::contextMenuEvent(QContextMenuEvent* event)
{
    emit context_menu_wanted(event->globalPos());
}

void view_quilldesk::wheelEvent(QWheelEvent* event)
{
    // The wheel does not move the map.
    event->accept();
}

}  // namespace quill
