#include "desk/display/qt/view_overall.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QWheelEvent>

#include "desk/mapdata/doc_quilldesk.h"

#if __has_include("desk/display/qt/map_renderer.h")
#include "desk/display/qt/map_renderer.h"
#define QUILL_HAS_MAP_RENDERER 1
#endif

namespace quill {

view_overall::view_overall(doc_quilldesk& doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
}

void view_overall::layout()
{
    m_geometry.layout(device_rect{0, 0, width(), height()}, overview_picture_size, overview_picture_size,
                      logicalDpiX());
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
#ifdef QUILL_HAS_MAP_RENDERER
    render_overview(painter, logicalDpiX(), logicalDpiY(), m_doc, m_geometry, rect());
#endif
}

void view_overall::contextMenuEvent(QContextMenuEvent* event)
{
    emit context_menu_wanted(event->globalPos());
}

void view_overall::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

}  // namespace quill
