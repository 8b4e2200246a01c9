#pragma once
// A map window: the overview pane (250 pixels wide) beside the detail map,
// both views of one document. Its placement is kept under "View", so every
// map window opens where the last one closed.
#include <QMdiSubWindow>
#include <QRect>

#include "desk/widgets/command_target.h"
#include "desk/app/doc_template.h"

class QSplitter;

namespace quill {

class map_document;
class settings_store;
class view_overall;
class view_quilldesk;

class window_split : public QMdiSubWindow, public command_target {
    Q_OBJECT
public:
    window_split(map_document& document, const doc_template& templ, settings_store& store, QWidget* parent = nullptr);
    ~window_split() override;

    map_document& document() const { return m_document; }
    const doc_template& templ() const { return m_template; }
    view_overall* overview_pane() const { return m_overview; }
    view_quilldesk* map_pane() const { return m_map; }
    QSplitter* splitter() const { return m_splitter; }
    // The pane that takes the commands: the one with the focus, else the
    // template's view.
    QWidget* active_view() const;

    // Applies the stored placement; the main frame calls it once the window
    // is in the MDI area.
    void restore_placement();

    // The size Window > Cascade gives the window: its last normal size
    // within the MDI area (the panes alone would ask for a stub).
    QSize sizeHint() const override;

    command_state command_state_of(int id) override;
    void run_command(int id, bool shift) override;

signals:
    void context_menu_wanted(const QPoint& global_position);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void remember_normal_rect();

    map_document& m_document;
    doc_template m_template;
    settings_store& m_store;
    QSplitter* m_splitter;
    view_overall* m_overview;
    view_quilldesk* m_map;
    QRect m_normalRect;
};

}  // namespace quill
