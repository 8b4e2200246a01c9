/*
 * Builds the main window around an MDI area and connects menus, toolbar buttons and shortcut keys
 * to numbered commands. Each trigger ends in run, which asks router for a fresh list of targets,
 * from the active view out to the application, and passes the id along it. The same route supplies
 * the enabled and checked states, read for a menu just before it opens and for the toolbar on a
 * timer and after each command. When another child window becomes active, the menu bar and title
 * follow it. The frame's last unmaximised rectangle is tracked through move and resize events and
 * written to the settings store on destruction.
 */
#include "desk/app/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "desk/app/app_quilldesk.h"
#include "desk/app/map_document.h"
#include "desk/app/menu_resources.h"
#include "desk/widgets/string_table.h"
#include "desk/widgets/toolbar_images.h"
#include "desk/app/window_monitor.h"
#include "desk/app/window_placement.h"
#include "desk/app/window_split.h"
#include "desk/display/qt/shift_key.h"
#include "desk/display/qt/view_quilldesk.h"
#include "desk/mapdata/quill_settings.h"

namespace quill {

namespace {

constexpr int idle_update_ms = 150;
// Marks the actions that stand for recent files. The id alone cannot tell them apart: entry 0
// carries cmd_file_recent + 0, the same id as the placeholder.
const char recent_property[] = "recent_index";

// An action without data counts as a separator, so its id never matches a command.
int item_id(const QAction* action)
{
    return action->data().isValid() ? action->data().toInt() : separator_id;
}

// A command that no target handles is greyed just like one that is handled but disabled.
void apply_state(QAction* action, const command_state& state)
{
    action->setEnabled(state.handled && state.enabled);
    // setChecked does not emit triggered, so refreshing the mark cannot run the command again.
    if (action->isCheckable())
        action->setChecked(state.checked);
}

}  // namespace

// The order matters: the menus must be built before switch_menu can put them on the bar, and the
// toolbar before the timer first refreshes it.
CMainFrame::CMainFrame(app_quilldesk& app) : m_app(app)
{
    setWindowTitle(QString::fromStdString(load_string(128)));
    setWindowIcon(program_icon());
    m_mdi = new QMdiArea(this);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &CMainFrame::child_activated);

    build_menus();
    build_toolbar();
    build_status_bar();
    build_accelerators();
    switch_menu(menu_no_document);

    // The toolbar follows the commands' states while the program is idle.
    m_idle = new QTimer(this);
    connect(m_idle, &QTimer::timeout, this, &CMainFrame::update_toolbar);
    m_idle->start(idle_update_ms);

    const window_placement placement = load_placement(app.store(), settings_section);
    apply_placement(*this, placement, QRect(10, 10, 1024, 720));
    // Both calls get the same default rectangle, so the remembered one agrees with the one
    // applied. It is what the destructor saves if the window is never moved or resized.
    m_normalRect = placement.normal_rect(QRect(10, 10, 1024, 720));
}

CMainFrame::~CMainFrame()
{
    // The map windows go while the frame is whole (they save their own
    // placement and tell their documents).
    m_idle->stop();
    // Without this, deleting the active child could call child_activated in the middle of the
    // teardown.
    disconnect(m_mdi, nullptr, this, nullptr);
    // subWindowList returns a list of its own, so deleting children does not disturb the loop.
    for (QMdiSubWindow* child : m_mdi->subWindowList())
        delete child;
    // The stored placement is read again and only two of its parts are replaced, so whatever else
    // it holds is written back as it was.
    window_placement placement = load_placement(m_app.store(), settings_section);
    placement.show_cmd = show_cmd_of(*this);
    placement.set_normal_rect(m_normalRect);
    save_placement(m_app.store(), settings_section, placement);
}

void CMainFrame::build_menus()
{
    for (int resource : {menu_no_document, menu_map, menu_overview, menu_monitor, menu_context, menu_maintenance}) {
        std::vector<QMenu*>& built = m_menus[resource];
        for (const menu_popup& popup : menu_resource(resource)) {
            auto* menu = new QMenu(QString::fromUtf8(popup.title), this);
            for (const menu_item& item : popup.items) {
                if (item.id == separator_id) {
                    menu->addSeparator();
                    continue;
                }
                QAction* action = menu->addAction(QString::fromUtf8(item.text));
                // The id travels in the action's data; update_menu reads it back through item_id
                // to find the state.
                action->setData(item.id);
                action->setStatusTip(QString::fromStdString(command_prompt(item.id)));
                if (item.id == cmd_file_recent) {
                    // The placeholder shows while the list is empty; the
                    // entries follow it.
                    for (int i = 0; i < recent_file_count; ++i) {
                        // All the entries are created here, hidden; update_recent later only
                        // changes their text and visibility. Entry 2, say, runs cmd_file_recent +
                        // 2.
                        QAction* recent = menu->addAction(QString());
                        recent->setData(cmd_file_recent + i);
                        recent->setProperty(recent_property, i);
                        recent->setStatusTip(QString::fromStdString(command_prompt(cmd_file_recent)));
                        recent->setVisible(false);
                        connect(recent, &QAction::triggered, this, [this, i] { run(cmd_file_recent + i); });
                    }
                    // Skips the connect below, so the placeholder itself runs nothing.
                    continue;
                }
                // Only these items can show a check mark; apply_state leaves the mark of the
                // others alone. A new command that toggles something has to be added here as well.
                switch (item.id) {
                case cmd_view_toolbar:
                case cmd_view_status_bar:
                case cmd_select:
                case cmd_drag_scroll:
                case cmd_add_waypoint:
                case cmd_distance:
                case cmd_grab_subset:
                case cmd_zoom_in:
                case cmd_follow_gps: action->setCheckable(true); break;
                default: break;
                }
                const int id = item.id;
                connect(action, &QAction::triggered, this, [this, id] { run(id); });
            }
            // The timer refreshes only the toolbar, so a menu's states are brought up to date at
            // the moment it opens.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { update_menu(menu); });
            built.push_back(menu);
        }
    }
}

void CMainFrame::build_toolbar()
{
    m_toolBar = addToolBar("Toolbar");
    m_toolBar->setObjectName("tool_bar");
    m_toolBar->setIconSize(QSize(toolbar_image_size, toolbar_image_size));
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (const toolbar_button& button : toolbar_resource()) {
        if (button.id == separator_id) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_toolBar->addAction(QIcon(toolbar_image(button.id)), QString());
        action->setData(button.id);
        action->setCheckable(button.check);
        action->setToolTip(QString::fromStdString(command_tip(button.id)));
        action->setStatusTip(QString::fromStdString(command_prompt(button.id)));
        const int id = button.id;
        connect(action, &QAction::triggered, this, [this, id] { run(id); });
        // Keyed by command id, so each id should have one button: with two, only the later one
        // would have its state refreshed.
        m_toolActions[id] = action;
    }
}

void CMainFrame::build_status_bar()
{
    QStatusBar* bar = statusBar();
    m_panes[0] = new QLabel(QString::fromStdString(load_string(59136)), bar);
    m_panes[1] = new QLabel(bar);
    m_addressPane = new QLabel(bar);
    // The stretch of 1 gives this pane the spare width. As an ordinary widget it is hidden while a
    // status tip shows, whereas the permanent ones to its right stay visible.
    bar->addWidget(m_panes[0], 1);
    bar->addPermanentWidget(m_addressPane);
    bar->addPermanentWidget(m_panes[1]);
    const char* indicators[] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        m_panes[2 + i] = new QLabel(indicators[i], bar);
        m_panes[2 + i]->setFrameShape(QFrame::Panel);
        m_panes[2 + i]->setFrameShadow(QFrame::Sunken);
        // Lock key states are not readable here; the indicators show greyed.
        m_panes[2 + i]->setEnabled(false);
        bar->addPermanentWidget(m_panes[2 + i]);
    }
    for (QLabel* pane : {m_panes[1], m_addressPane}) {
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
    }
    m_panes[1]->setMinimumWidth(120);
    m_addressPane->hide();
}

void CMainFrame::show_address_at(geo_point point)
{
    // No loaded table and no address at the point both give an empty text, and that hides the
    // pane.
    const loaded_addresses* loaded = m_app.addresses().of_map(m_app.settings().tiger_dir);
    const std::string text = loaded ? loaded->text_at(point) : std::string();
    m_addressPane->setText(QString::fromLatin1(text));  // the table's texts are Latin-1
    m_addressPane->setVisible(!text.empty());
}

void CMainFrame::build_accelerators()
{
    for (const accelerator& key : accelerator_table()) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromUtf8(key.keys)));
        action->setShortcutContext(Qt::WindowShortcut);
        const int id = key.id;
        connect(action, &QAction::triggered, this, [this, id] { run(id); });
        // These actions are in no menu, so the frame itself must hold them for their shortcuts to
        // work. They never pass through apply_state and stay enabled, leaving it to the route what
        // a key does.
        addAction(action);
        m_accelerators.push_back(action);
    }
}

const std::vector<QMenu*>& CMainFrame::menus(int resource) const
{
    // Static because a reference is returned. Callers that take front() of the result, as
    // context_menu and maintenance_menu do, need a resource that build_menus has filled.
    static const std::vector<QMenu*> none;
    auto it = m_menus.find(resource);
    return it == m_menus.end() ? none : it->second;
}

QAction* CMainFrame::toolbar_action(int id) const
{
    auto it = m_toolActions.find(id);
    return it == m_toolActions.end() ? nullptr : it->second;
}

void CMainFrame::set_message_text(const QString& text)
{
    m_panes[0]->setText(text);
}

void CMainFrame::switch_menu(int resource)
{
    if (resource == m_currentMenu)
        return;
    m_currentMenu = resource;
    // clear only takes the menus off the bar. They belong to the frame, so they survive and can be
    // added again.
    menuBar()->clear();
    for (QMenu* menu : menus(resource))
        menuBar()->addMenu(menu);
}

QMdiSubWindow* CMainFrame::active_child() const
{
    return m_mdi->currentSubWindow();
}

// Null when no child is active or the child is of neither kind; qobject_cast passes a null child
// through as null.
map_document* CMainFrame::active_document() const
{
    QMdiSubWindow* child = active_child();
    if (auto* split = qobject_cast<window_split*>(child))
        return &split->document();
    if (auto* monitor = qobject_cast<window_monitor*>(child))
        return &monitor->document();
    return nullptr;
}

void CMainFrame::child_activated(QMdiSubWindow* child)
{
    // Qt reports null when no subwindow is active any more, for instance when the whole program
    // loses the focus, although a current subwindow may remain.
    if (!child)
        child = m_mdi->currentSubWindow();
    if (!child && !m_mdi->subWindowList().isEmpty())
        return;  // the area lost the focus; keep the menu of the last window
    if (auto* split = qobject_cast<window_split*>(child))
        switch_menu(split->templ().resource_id);
    else if (qobject_cast<window_monitor*>(child))
        switch_menu(menu_monitor);
    else
        switch_menu(menu_no_document);
    m_lastChild = child;
    QString title = QString::fromStdString(load_string(128));
    if (map_document* document = active_document())
        title += " - " + document->title();
    setWindowTitle(title);
}

void CMainFrame::add_child(QMdiSubWindow* child)
{
    m_mdi->addSubWindow(child);
    // The signal comes while the child is being destroyed, so the look at the current window is
    // put off to the next turn of the event loop. With the frame as context, a pending call is
    // dropped if the frame goes first.
    connect(child, &QObject::destroyed, this, [this] {
        // The last window gone: back to the menu without a document.
        QTimer::singleShot(0, this, [this] { child_activated(m_mdi->currentSubWindow()); });
    });
    if (auto* split = qobject_cast<window_split*>(child)) {
        connect(split, &window_split::context_menu_wanted, this, &CMainFrame::show_context_menu);
        connect(split->map_pane(), &view_quilldesk::message_text, this, &CMainFrame::set_message_text);
        connect(split->map_pane(), &view_quilldesk::position_text, m_panes[1], &QLabel::setText);
        connect(split->map_pane(), &view_quilldesk::position_point, this, &CMainFrame::show_address_at);
        // Done before show, so the window first appears at its restored place.
        split->restore_placement();
    }
    child->show();
    m_mdi->setActiveSubWindow(child);
    child_activated(child);
}

// The list holds plain pointers to the windows of this moment, so build a route for each use and
// do not keep it. With no child the first three places are null; the view's place is also null if
// the active view is no command_target.
command_router CMainFrame::router() const
{
    command_target* view = nullptr;
    command_target* document = nullptr;
    command_target* frame = nullptr;
    QMdiSubWindow* child = active_child();
    if (auto* split = qobject_cast<window_split*>(child)) {
        view = dynamic_cast<command_target*>(split->active_view());
        document = &split->document();
        frame = split;
    } else if (auto* monitor = qobject_cast<window_monitor*>(child)) {
        view = dynamic_cast<command_target*>(monitor->view());
        document = &monitor->document();
        frame = monitor;
    }
    return command_router({view, document, frame, const_cast<CMainFrame*>(this), &m_app});
}

bool CMainFrame::run(int id)
{
    const bool shift = shift_down_or_pressed() || (QApplication::keyboardModifiers() & Qt::ShiftModifier);
    const bool ran = router().run(id, shift);
    // The command may have closed or switched windows, so this builds a new route instead of
    // reusing the one above, and the buttons need not wait for the next tick.
    update_toolbar();
    return ran;
}

void CMainFrame::update_menu(QMenu* menu)
{
    const command_router route = router();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const int id = item_id(action);
        // True for the placeholder and for entry 0, which share the id. The update then runs
        // twice, with the same result, since it sets the whole list each time.
        if (id == cmd_file_recent) {
            update_recent(menu);
            continue;
        }
        // Entries from 1 up land here. Their state was set by update_recent and must not be
        // overwritten from the route.
        if (action->property(recent_property).isValid())
            continue;
        apply_state(action, route.state_of(id));
    }
}

void CMainFrame::update_recent(QMenu* menu)
{
    const QStringList& files = m_app.recent_files();
    for (QAction* action : menu->actions()) {
        if (item_id(action) == cmd_file_recent && !action->property(recent_property).isValid()) {
            // The placeholder: greyed, and only while there is no entry.
            action->setVisible(files.isEmpty());
            action->setEnabled(false);
            continue;
        }
        const QVariant index = action->property(recent_property);
        if (!index.isValid())
            continue;
        const int i = index.toInt();
        // With two files, entries 0 and 1 show and the rest stay hidden.
        action->setVisible(i < files.size());
        if (i < files.size()) {
            // The first entry reads "&1 " and the file's name, which makes the digit its keyboard
            // mnemonic.
            action->setText(QString("&%1 %2").arg(i + 1).arg(files[i]));
            action->setEnabled(true);
        }
    }
}

void CMainFrame::update_toolbar()
{
    const command_router route = router();
    for (const auto& [id, action] : m_toolActions)
        apply_state(action, route.state_of(id));
}

void CMainFrame::show_context_menu(const QPoint& global_position)
{
    QMenu* menu = m_app.maintenance_menu() ? maintenance_menu() : context_menu();
    update_menu(menu);
    menu->popup(global_position);
}

command_state CMainFrame::command_state_of(int id)
{
    const bool has_child = active_child() != nullptr;
    switch (id) {
    case cmd_contents: return {true, true, false};
    // isVisibleTo tells whether the bar would show if the frame did, so the mark is right even
    // while the frame itself is hidden.
    case cmd_view_toolbar: return {true, true, m_toolBar->isVisibleTo(this)};
    case cmd_view_status_bar: return {true, true, statusBar()->isVisibleTo(this)};
    case cmd_window_new: return {true, active_document() != nullptr, false};
    case cmd_window_arrange:
    case cmd_window_cascade:
    case cmd_window_tile: return {true, has_child, false};
    default: return {};
    }
}

void CMainFrame::run_command(int id, bool)
{
    switch (id) {
    case cmd_contents: break;  // offered, and does nothing
    case cmd_view_toolbar: m_toolBar->setVisible(!m_toolBar->isVisibleTo(this)); break;
    case cmd_view_status_bar: statusBar()->setVisible(!statusBar()->isVisibleTo(this)); break;
    case cmd_window_new:
        if (map_document* document = active_document()) {
            doc_template templ = map_template_info;
            // The new window is of the active one's kind, on the same document: a split window
            // hands on its own template, a monitor gets the monitor template.
            if (auto* split = qobject_cast<window_split*>(active_child()))
                templ = split->templ();
            else
                templ = monitor_template_info;
            m_app.create_frame(*document, templ);
        }
        break;
    case cmd_window_arrange: arrange_icons(); break;
    case cmd_window_cascade: m_mdi->cascadeSubWindows(); break;
    case cmd_window_tile: m_mdi->tileSubWindows(); break;
    default: break;
    }
}

void CMainFrame::arrange_icons()
{
    // Minimised windows in a row along the bottom of the area.
    int x = 0;
    for (QMdiSubWindow* child : m_mdi->subWindowList()) {
        if (!child->isMinimized())
            continue;
        // With two minimised windows 160 wide and 30 high in a viewport 600 high, they go to (0,
        // 570) and (160, 570).
        child->move(x, m_mdi->viewport()->height() - child->height());
        x += child->width();
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    m_mdi->closeAllSubWindows();
    event->accept();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // A maximised or minimised frame leaves the rectangle alone, so the size to return to survives
    // until the destructor saves it. Moves before the frame is shown do not count either.
    if (is_normal_state(*this) && isVisible())
        m_normalRect = geometry();
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A resize that keeps the top left corner brings no move event, so the rectangle has to be
    // recorded here too.
    if (is_normal_state(*this) && isVisible())
        m_normalRect = geometry();
}

}  // namespace quill
