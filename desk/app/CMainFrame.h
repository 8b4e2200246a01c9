#pragma once
// The main frame: menu bar (switched with the active window's template),
// toolbar, status bar and the MDI area of the map windows. It routes every
// command and refreshes the items' states.
#include <map>
#include <vector>

#include <QMainWindow>
#include <QRect>

#include "common/geo_types.h"
#include "desk/app/command_router.h"
#include "desk/widgets/command_target.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

namespace quill {

class app_quilldesk;
class map_document;

class CMainFrame : public QMainWindow, public command_target {
    Q_OBJECT
public:
    explicit CMainFrame(app_quilldesk& app);
    ~CMainFrame() override;

    QMdiArea* mdi_area() const { return m_mdi; }
    QToolBar* tool_bar() const { return m_toolBar; }
    // The five panes: message, free text, caps, num and scroll lock.
    QLabel* status_pane(int index) const { return m_panes[index]; }
    // The address under the mouse, beside its position (hidden when none).
    QLabel* address_pane() const { return m_addressPane; }
    void show_address_at(geo_point point);
    void set_message_text(const QString& text);

    // The menu resource now on the menu bar (128, 129, 130 or 135).
    int current_menu() const { return m_currentMenu; }
    // The popups of a menu resource (built once, kept for the frame's life).
    const std::vector<QMenu*>& menus(int resource) const;
    // The map's context menu (133) and the carried maintenance menu (132).
    QMenu* context_menu() const { return menus(133).front(); }
    QMenu* maintenance_menu() const { return menus(132).front(); }
    QAction* toolbar_action(int id) const;

    // The child window that takes commands, and its document.
    QMdiSubWindow* active_child() const;
    map_document* active_document() const;
    // Shows a new child window in the MDI area.
    void add_child(QMdiSubWindow* child);

    // The route for the active window: view, document, child frame, main
    // frame, application.
    command_router router() const;
    // Runs a command along the route (the Shift state given by the keyboard).
    bool run(int id);
    // Sets the enabled and checked states of a menu's items.
    void update_menu(QMenu* menu);
    void update_toolbar();

    void show_context_menu(const QPoint& global_position);

    command_state command_state_of(int id) override;
    void run_command(int id, bool shift) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_menus();
    void build_toolbar();
    void build_status_bar();
    void build_accelerators();
    void switch_menu(int resource);
    void child_activated(QMdiSubWindow* child);
    void arrange_icons();
    void update_recent(QMenu* menu);

    app_quilldesk& m_app;
    QMdiArea* m_mdi;
    QToolBar* m_toolBar;
    QLabel* m_panes[5];
    QLabel* m_addressPane;
    std::map<int, std::vector<QMenu*>> m_menus;
    std::map<int, QAction*> m_toolActions;
    std::vector<QAction*> m_accelerators;
    QTimer* m_idle;
    int m_currentMenu = 0;
    QMdiSubWindow* m_lastChild = nullptr;
    QRect m_normalRect;
};

}  // namespace quill
