/*
 * Ties one document's data to the windows that show it. The data calls back through its views
 * pointer to refresh panes, change the tool mode or run the monitor timer, and the window needed
 * is looked up in the current frame list. Commands come the other way: closing and saving are done
 * here, a fixed set of ids goes to the data, and the rest goes to handlers registered with the
 * application. Frames leave the list as they are destroyed.
 */
#include "desk/app/map_document.h"

#include <QFileInfo>
#include <QMdiSubWindow>

#include "desk/app/app_quilldesk.h"
#include "desk/widgets/monitor_timer.h"
#include "desk/app/window_monitor.h"
#include "desk/app/window_split.h"
#include "desk/display/qt/view_overall.h"
#include "desk/display/qt/view_quilldesk.h"
#include "desk/serial/serial_port.h"

namespace quill {

bool document_runs_itself(int id)
{
    // Both command_state_of and run_command go by this list. An id added here goes to m_doc and
    // bypasses any handler registered for it.
    switch (id) {
    case cmd_zoom_in:
    case cmd_zoom_out:
    case cmd_scroll_west:
    case cmd_scroll_east:
    case cmd_scroll_north:
    case cmd_scroll_south:
    case cmd_start_gps:
    case cmd_stop_gps:
    case cmd_read_county_index:
    case cmd_grab_subset:
    case cmd_distance:
    case cmd_add_waypoint:
    case cmd_drag_scroll:
    case cmd_select:
    case cmd_corridor_expansion:
    case cmd_convert_selection:
    case cmd_clear_waypoints:
    case cmd_combine_states:
        return true;
    default:
        return false;
    }
}

map_document::map_document(app_quilldesk& app, quill_settings& settings, settings_store& store,
                           user_interaction& ui)
    : m_app(app), m_doc(settings, store, ui), m_ui(ui)
{
    m_doc.views = this;
    // The port belongs to the application and can be attached to another document, which is why
    // the destructor detaches it only when it is attached to this one.
    m_doc.serial_port = &app.serial();
}

map_document::~map_document()
{
    // The port stops feeding a trail that goes away.
    if (m_doc.serial_port && m_doc.serial_port->attached() == &m_doc)
        m_doc.serial_port->detach();
    // m_frames is declared after m_doc and so is destroyed before it. A call back from the
    // document's own destructor would walk a list that is gone.
    m_doc.views = nullptr;
}

void map_document::set_path(const QString& path)
{
    m_path = path;
    m_title = QFileInfo(path).fileName();
}

void map_document::add_frame(QMdiSubWindow* frame)
{
    // The QObject pointer is taken now, while the frame is whole. The destroyed signal comes from
    // the QObject destructor, when the object is no longer a QMdiSubWindow and can only be
    // recognised by this address.
    m_frames.push_back({frame, frame});
    connect(frame, &QObject::destroyed, this, &map_document::frame_gone);
    // Captions number the windows once there are several.
    const auto shown = frames();
    // With two windows on a.csv the captions become a.csv:1 and a.csv:2, so the first frame, plain
    // until then, is renamed too.
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->setWindowTitle(shown.size() > 1 ? QString("%1:%2").arg(m_title).arg(i + 1) : m_title);
}

std::vector<QMdiSubWindow*> map_document::frames() const
{
    // Callers loop over a copy, so a frame that goes away during the loop and shrinks m_frames
    // does not spoil their iterators.
    std::vector<QMdiSubWindow*> live;
    for (const frame_entry& entry : m_frames)
        live.push_back(entry.frame);
    return live;
}

void map_document::frame_gone(QObject* frame)
{
    std::erase_if(m_frames, [frame](const frame_entry& entry) { return entry.object == frame; });
    if (m_frames.empty())
        emit all_windows_closed(this);
}

view_quilldesk* map_document::map_view() const
{
    // Later windows overwrite earlier ones. The result stays null when no split window is open, so
    // callers must test it.
    view_quilldesk* last = nullptr;
    for (QMdiSubWindow* frame : frames())
        if (auto* split = qobject_cast<window_split*>(frame))
            last = split->map_pane();
    return last;
}

QMdiSubWindow* map_document::frame_showing(view_kind kind) const
{
    for (QMdiSubWindow* frame : frames()) {
        if (auto* split = qobject_cast<window_split*>(frame); split && split->templ().view == kind)
            return split;
        if (kind == view_kind::monitor && qobject_cast<window_monitor*>(frame))
            return frame;
    }
    return nullptr;
}

void map_document::close_all_windows()
{
    for (QMdiSubWindow* frame : frames())
        frame->close();
}

void map_document::update_all_views()
{
    // Each detail view trims the shared box to its own shape in turn; the
    // overviews then show the result.
    for (QMdiSubWindow* frame : frames())
        if (auto* split = qobject_cast<window_split*>(frame))
            split->map_pane()->on_update();
    // Frames that are not split windows, such as the monitor, have no panes to update and just get
    // their widget repainted.
    for (QMdiSubWindow* frame : frames()) {
        if (auto* split = qobject_cast<window_split*>(frame))
            split->overview_pane()->on_update();
        else if (frame->widget())
            frame->widget()->update();
    }
}

int map_document::map_view_mode() const
{
    const view_quilldesk* view = map_view();
    return view ? view->m_toolMode : no_map_view;
}

void map_document::set_map_view_mode(int mode)
{
    if (view_quilldesk* view = map_view())
        view->m_toolMode = mode;
}

void map_document::show_serial_monitor()
{
    m_app.open_view(*this, monitor_template_info);
}

void map_document::start_monitor_timer()
{
    // Only the first monitor window is served, and without one the call does nothing. The frame
    // knows its content just as a QWidget, hence the cast to reach the timer.
    if (QMdiSubWindow* frame = frame_showing(view_kind::monitor))
        if (auto* timer = dynamic_cast<monitor_timer*>(frame->widget()))
            timer->start_timer();
}

void map_document::stop_monitor_timer()
{
    if (QMdiSubWindow* frame = frame_showing(view_kind::monitor))
        if (auto* timer = dynamic_cast<monitor_timer*>(frame->widget()))
            timer->stop_timer();
}

command_state map_document::command_state_of(int id)
{
    switch (id) {
    case cmd_file_close: return {true, true, false};
    case cmd_file_save:
    case cmd_file_save_as: return m_doc.state_of(id);
    case cmd_start_gps:
    case cmd_stop_gps:
        // Without a monitor window nothing would take the received lines.
        if (!m_doc.serial_port || !m_app.has_monitor_view())
            return {};
        return m_doc.state_of(id);
    default:
        break;
    }
    // The GPS commands are in this list too, but the switch has already answered them with its
    // stricter test.
    if (document_runs_itself(id))
        return m_doc.state_of(id);
    // The rest of the document's table (dialogs, exchange files, map
    // preparation) is run by handlers that the application registers.
    if (m_app.has_document_handler(id))
        return m_doc.state_of(id);
    return {};
}

void map_document::run_command(int id, bool shift)
{
    switch (id) {
    case cmd_file_close: close_all_windows(); return;
    case cmd_file_save: save(false); return;
    case cmd_file_save_as: save(true); return;
    default: break;
    }
    if (document_runs_itself(id)) {
        m_doc.handle_command(id, shift);
        return;
    }
    m_app.run_document_handler(id, *this);
}

bool map_document::save(bool ask_name)
{
    std::string path = m_path.toStdString();
    if (ask_name || path.empty()) {
        // A new map titled trail1 is offered as trail1.csv in the trail folder; Save As on a named
        // map starts from its present path.
        if (path.empty())
            path = m_app.settings().trail_dir() + "/" + m_title.toStdString() + ".csv";
        if (!m_ui.choose_save_file(path, "Comma Delimited (*.csv)\n*.csv\n", ".csv"))
            return false;
    }
    if (!m_doc.on_save_document(path))
        return false;
    // The new name is taken only after the write succeeded, so a failed save keeps the old path
    // and title. It must come before the captions and the recent file entry, which read m_title
    // and m_path.
    set_path(QString::fromStdString(path));
    for (QMdiSubWindow* frame : frames())
        frame->setWindowTitle(m_title);
    m_app.add_recent_file(m_path);
    return true;
}

}  // namespace quill
