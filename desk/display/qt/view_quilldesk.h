#pragma once
// The detail map pane: fits the document's view box to its window on every
// update and resize, and draws the map.
#include <QWidget>

#include "desk/app/command_target.h"
#include "desk/display/map_geometry.h"
#include "desk/display/map_label.h"

namespace quill {

class doc_quilldesk;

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
    // The document changed: lay out, fit, repaint.
    void on_update();
    // The area the document last asked for, before this view trimmed it.
    const geo_box& requested_box() const { return m_requested; }

    command_state command_state_of(int id) override;
    void run_command(int id, bool shift) override;

    int32_t m_toolMode = 0;

signals:
    // Right button on the map: the frame shows the context menu.
    void context_menu_wanted(const QPoint& global_position);
    // The box was fitted to a new window shape (the overview shows it).
    void box_fitted();
    // The document's views must be updated (after a box change made here).
    void document_changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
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
};

}  // namespace quill
