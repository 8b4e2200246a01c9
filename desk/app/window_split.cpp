/*
 * Builds the two-pane map window, links the panes to each other and to the document, and carries
 * the window's normal rectangle from one window to the next through the settings. After
 * construction the window goes into the MDI area and restore_placement runs; from then on move and
 * resize events record the rectangle, and the destructor stores it. Commands use the active pane,
 * which follows the keyboard focus and falls back to the template's view.
 */
#include "desk/app/window_split.h"

#include <QEvent>
#include <QMdiArea>
#include <QSplitter>

#include "desk/app/map_document.h"
#include "desk/app/map_output_commands.h"
#include "desk/widgets/toolbar_images.h"
#include "desk/app/window_placement.h"
#include "desk/display/qt/view_overall.h"
#include "desk/display/qt/view_quilldesk.h"
#include "desk/mapdata/quill_settings.h"

namespace quill {

window_split::window_split(map_document& document, const doc_template& templ, settings_store& store,
                           QWidget* parent)
    : QMdiSubWindow(parent), m_document(document), m_template(templ), m_store(store)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_overview = new view_overall(document.doc(), m_splitter);
    m_map = new view_quilldesk(document.doc(), m_splitter);
    m_splitter->addWidget(m_overview);
    m_splitter->addWidget(m_map);
    // With stretch 0 against 1, extra width goes to the map while the overview keeps its own.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({overview_pane_width, 1000});
    setWidget(m_splitter);
    setWindowTitle(document.title());
    setWindowIcon(program_icon());

    for (QWidget* pane : {static_cast<QWidget*>(m_overview), static_cast<QWidget*>(m_map)})
        pane->installEventFilter(this);
    connect(m_map, &view_quilldesk::context_menu_wanted, this, &window_split::context_menu_wanted);
    connect(m_overview, &view_overall::context_menu_wanted, this, &window_split::context_menu_wanted);
    connect(m_map, &view_quilldesk::box_fitted, m_overview, [this] { m_overview->update(); });
    m_map->set_overview(m_overview);
    m_overview->set_map_pane(m_map);
    // A change made in one pane goes through the document, so its other views are refreshed too.
    connect(m_map, &view_quilldesk::document_changed, this, [this] { m_document.update_all_views(); });
    connect(m_overview, &view_overall::document_changed, this, [this] { m_document.update_all_views(); });

    // A strong policy lets a click or the Tab key focus the overview; the focus proxy below then
    // sends focus given to the window to the template's pane.
    if (m_template.view == view_kind::overview)
        m_overview->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_template.view == view_kind::overview ? static_cast<QWidget*>(m_overview) : m_map);
}

window_split::~window_split()
{
    // Loading first keeps the stored fields that are not set here, such as flags and the minimised
    // position. Without a valid normal rectangle the stored one stays as well.
    window_placement placement = load_placement(m_store, view_section);
    placement.show_cmd = show_cmd_of(*this);
    if (m_normalRect.isValid())
        placement.set_normal_rect(m_normalRect);
    save_placement(m_store, view_section, placement);
}

namespace {
// The stored default rectangle is empty; a window restored from maximised
// then gets a usable size.
const QRect fallback_rect(10, 10, 640, 440);
}  // namespace

QSize window_split::sizeHint() const
{
    QSize size = m_normalRect.isValid() ? m_normalRect.size() : fallback_rect.size();
    // A normal size of 640 by 440 in a viewport of 600 by 400 gives 600 by 400. The minimum size
    // hint is applied last, so it wins even over the area's size.
    if (const QMdiArea* area = mdiArea())
        size = size.boundedTo(area->viewport()->size());
    return size.expandedTo(minimumSizeHint());
}

void window_split::restore_placement()
{
    const window_placement placement = load_placement(m_store, view_section);
    const QRect& fallback = fallback_rect;
    apply_placement(*this, placement, fallback);
    // Set after apply_placement, since the move and resize events that call causes may already
    // have written m_normalRect. This also gives a window that opens maximised a normal rectangle
    // to save.
    m_normalRect = placement.normal_rect(fallback);
}

QWidget* window_split::active_view() const
{
    if (m_overview->hasFocus())
        return m_overview;
    if (m_map->hasFocus())
        return m_map;
    return m_template.view == view_kind::overview ? static_cast<QWidget*>(m_overview) : m_map;
}

command_state window_split::command_state_of(int id)
{
    switch (id) {
    case cmd_next_pane:
    case cmd_prev_pane: return {true, true, false};
    // A default command_state stands for a command this window does not handle.
    default: return is_map_output_command(id) ? command_state{true, true, false} : command_state{};
    }
}

void window_split::run_command(int id, bool)
{
    if (is_map_output_command(id)) {
        run_map_output_command(id, *this);
        return;
    }
    if (id == cmd_next_pane || id == cmd_prev_pane) {
        // Two panes: next and previous are the other one.
        QWidget* other = active_view() == m_map ? static_cast<QWidget*>(m_overview) : m_map;
        // The policy stays strong afterwards, so the pane can then be reached by click or Tab as
        // well. If neither pane has the focus, "other" is counted from the template's view.
        other->setFocusPolicy(Qt::StrongFocus);
        other->setFocus(Qt::OtherFocusReason);
    }
}

void window_split::remember_normal_rect()
{
    // A maximised, minimised or hidden window has a geometry that must not replace the normal
    // rectangle, which is what gets saved and what sizeHint offers.
    if (is_normal_state(*this) && isVisible())
        m_normalRect = geometry();
}

void window_split::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    remember_normal_rect();
}

void window_split::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    remember_normal_rect();
}

bool window_split::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over either pane moves nothing (nor the MDI area behind).
    if (event->type() == QEvent::Wheel)
        return true;
    return QMdiSubWindow::eventFilter(watched, event);
}

}  // namespace quill
