#pragma once
// The detail map pane: fits the document's view box to its window on every
// update and resize, draws the map, and runs the mouse tools over it.
//
// The map is drawn into a backing picture that the paint event copies to the
// screen. Rubber bands are drawn onto the picture in XOR, so drawing one
// twice removes it, and a click changes the highlight on the picture without
// drawing the whole map again.
#include <QImage>
#include <QWidget>

#include "common/geo_types.h"
#include "desk/widgets/command_target.h"
#include "desk/display/map_geometry.h"
#include "desk/display/map_label.h"
#include "desk/display/street_pick.h"

class QPainter;

namespace quill {

class doc_quilldesk;
class tiger_street;
class view_overall;

class view_quilldesk : public QWidget, public command_target {
    Q_OBJECT
public:
    view_quilldesk(doc_quilldesk& doc, QWidget* parent = nullptr);

    doc_quilldesk& document() const { return m_doc; }
    const detail_geometry& geometry() const { return m_geometry; }

    int32_t to_device_x(int32_t x) const;
    int32_t to_device_y(int32_t y) const;
    int32_t to_world_x(int32_t dx) const;
    int32_t to_world_y(int32_t dy) const;

    // Screen layout from the client rectangle; then the box is fitted.
    void layout();
    void fit();
    // The zoom tool's result: loads the box for the dragged rectangle and
    // updates every view of the document.
    void zoom_to_rect(const device_rect& rect);

    // The document changed: lay out, fit, repaint.
    void on_update();
    // The area the document last asked for, before this view trimmed it.
    const geo_box& requested_box() const { return m_requested; }

    command_state command_state_of(int id) override;
    void run_command(int id, bool shift) override;

    // The overview pane of the same window, whose summary a click refreshes.
    void set_overview(view_overall* overview) { m_overview = overview; }

    // The loaded street nearest to a device point (none when nothing with
    // two nodes is loaded).
    picked_street pick_street(const QPoint& point);
    // The highlight of the selection, and its removal, on the map picture.
    void draw_highlight(QPainter& dc);
    void erase_street_highlight(QPainter& dc, const tiger_street& street);
    void erase_highlight(QPainter& dc);

    // A released key: the arrows scroll the map. The overview passes its
    // keys here.
    void key_up(int key);

    // The map as the screen shows it, rubber bands included (drawn first
    // when the map has changed since).
    const QImage& picture();
    // A button is down in one of the tools' drags.
    bool dragging() const { return m_dragMode != 0; }
    // Ends a drag without its result: the rubber band goes, the mouse is
    // released and the tool is armed again.
    void cancel_drag();

    int32_t m_toolMode = 0;
    QPoint m_lineStart, m_lineEnd;      // zoom rectangle, distance line
    QPoint m_subsetStart, m_subsetEnd;  // Grab Subset rectangle
    QPoint m_dragStart, m_dragLast;     // drag scroll

signals:
    // Right button on the map: the frame shows the context menu.
    void context_menu_wanted(const QPoint& global_position);
    // The box was fitted to a new window shape (the overview shows it).
    void box_fitted();
    // The document's views must be updated (after a box change made here).
    void document_changed();
    // Short results for the first pane of the status bar.
    void message_text(const QString& text);
    // The mouse position for the second pane.
    void position_text(const QString& text);
    // The same position on the map, for what the frame shows of it.
    void position_point(geo_point point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class band { none, rectangle, line };

    void selection_click(const QPoint& point, Qt::KeyboardModifiers modifiers);
    void added_message(const tiger_street& street, int layer, const char* verb);
    void refresh_overview_summary();
    void add_waypoint_at(const QPoint& point);
    void scroll_picture(int dx, int dy);
    void finish_drag();
    // XOR-draws the band between a and b onto the picture (twice removes it).
    void toggle_band(band kind, const QPoint& a, const QPoint& b);
    void draw_band(QPainter& dc, band kind, const QPoint& a, const QPoint& b) const;
    void remove_band();
    void render_picture();
    void update_index();
    void show_cursor_for_mode();

    // Fits once the sizes of a layout pass have settled: every fit trims
    // the shared box, so a passing size must not trim it.
    void schedule_update();
    void refit(bool resized);

    bool m_updateScheduled = false;
    bool m_hasFitted = false;
    geo_box m_requested{};
    geo_box m_lastFitted{};
    doc_quilldesk& m_doc;
    detail_geometry m_geometry;
    label_list m_labels;
    view_overall* m_overview = nullptr;

    QImage m_picture;
    bool m_pictureStale = true;
    // The rubber band now on the picture.
    band m_band = band::none;
    QPoint m_bandA, m_bandB;
    // The drag state the button down entered (0: none) and the armed state
    // that a cancelled drag returns to.
    int m_dragMode = 0;
    int m_armedMode = 0;

    street_pick_index m_index;
    bool m_indexStale = true;
    uint64_t m_indexVersion = 0;
};

}  // namespace quill
