#pragma once
// The overview pane: the whole map area as a small picture with the view
// rectangle, and a summary of the selection below it.
#include <QWidget>

#include "desk/widgets/command_target.h"
#include "desk/display/map_geometry.h"

namespace quill {

class doc_quilldesk;
class tiger_street;
class view_quilldesk;

constexpr int overview_picture_size = 250;  // pixels, both ways
constexpr int overview_pane_width = 250;

class view_overall : public QWidget, public command_target {
    Q_OBJECT
public:
    view_overall(doc_quilldesk& doc, QWidget* parent = nullptr);

    doc_quilldesk& document() const { return m_doc; }
    // The layout of the last paint (recomputed at every paint).
    const overview_geometry& geometry() const { return m_geometry; }
    // The layout for the current client size.
    void layout();

    int32_t picture_x(int32_t x) const { return m_geometry.picture_x(x); }
    int32_t picture_y(int32_t y) const { return m_geometry.picture_y(y); }
    int32_t picture_to_world_x(int32_t px) const { return m_geometry.picture_to_world_x(px); }
    int32_t picture_to_world_y(int32_t py) const { return m_geometry.picture_to_world_y(py); }

    // Centres the document's view box on (x, y), loads and updates the views.
    void recentre(int32_t x, int32_t y);

    void on_update() { update(); }
    // Draws the summary and the miniature of the selection again (the
    // picture and the view rectangle stay).
    void refresh_summary();
    // The detail map of the same window, which takes this pane's keys.
    void set_map_pane(view_quilldesk* map) { m_map = map; }

    // The tooltip's text for the mouse at m_mouse ("%s %d": the name of the
    // selected street with the node nearest in the miniature, and the
    // node's index), empty when nothing is selected or the mouse is above
    // the miniature. Marks the node with a red cross.
    QString tip_text();
    // The tip went away: its cross goes too.
    void tip_popped();

    bool m_dragging = false;
    device_rect m_dragRect;
    QPoint m_dragPoint;
    QPoint m_mouse;
    const tiger_street* m_tipStreet = nullptr;
    int32_t m_tipVertex = 0;

    command_state command_state_of(int id) override;
    void run_command(int id, bool shift) override;

signals:
    void context_menu_wanted(const QPoint& global_position);
    void document_changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Which tool of the pane the mouse is over: the tip is asked for anew
    // whenever it changes (0 above y = 400, else the x position).
    int tool_at(const QPoint& point) const { return point.y() < 400 ? 0 : point.x(); }
    void end_drag();
    void tip_cross(QPainter& dc) const;

    doc_quilldesk& m_doc;
    overview_geometry m_geometry;
    view_quilldesk* m_map = nullptr;
    bool m_pressed = false;  // the left button went down here, and no drag was cancelled since
    QPoint m_tipPoint;       // the marked node in the pane
    int m_tipTool = -1;
};

}  // namespace quill
