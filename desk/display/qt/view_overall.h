#pragma once
// The overview pane: the whole map area as a small picture with the view
// rectangle, and a summary of the selection below it.
#include <QWidget>

#include "desk/app/command_target.h"
#include "desk/display/map_geometry.h"

namespace quill {

class doc_quilldesk;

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

    void on_update() { update(); }

    command_state command_state_of(int id) override;
    void run_command(int id, bool shift) override;

signals:
    void context_menu_wanted(const QPoint& global_position);
    void document_changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    doc_quilldesk& m_doc;
    overview_geometry m_geometry;
};

}  // namespace quill
