#pragma once
// A map document with its windows: owns the doc_quilldesk, knows the frames
// that show it, updates their views, and takes the document's commands. When
// its last window closes the document is closed.
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "desk/widgets/command_target.h"
#include "desk/app/doc_template.h"
#include "desk/document/doc_quilldesk.h"

class QMdiSubWindow;

namespace quill {

class app_quilldesk;
class view_quilldesk;
class window_split;

class map_document : public QObject, public document_views, public command_target {
    Q_OBJECT
public:
    map_document(app_quilldesk& app, quill_settings& settings, settings_store& store, user_interaction& ui);
    ~map_document() override;

    doc_quilldesk& doc() { return m_doc; }
    app_quilldesk& app() const { return m_app; }
    user_interaction& ui() const { return m_ui; }
    const QString& path() const { return m_path; }
    void set_path(const QString& path);
    // The name in window captions: the file's name, or "trail<n>" for a new map.
    const QString& title() const { return m_title; }
    void set_title(const QString& title) { m_title = title; }

    // The frames that show the document, oldest first.
    void add_frame(QMdiSubWindow* frame);
    std::vector<QMdiSubWindow*> frames() const;
    // The last detail view among the frames (the one the tools act on).
    view_quilldesk* map_view() const;
    // The first frame whose template shows the kind of view, or null.
    QMdiSubWindow* frame_showing(view_kind kind) const;

    // Closes every window; the last one closing closes the document.
    void close_all_windows();

    // document_views
    void update_all_views() override;
    int map_view_mode() const override;
    void set_map_view_mode(int mode) override;
    void show_serial_monitor() override;
    void start_monitor_timer() override;
    void stop_monitor_timer() override;

    // command_target
    command_state command_state_of(int id) override;
    void run_command(int id, bool shift) override;

    // Save: to the document's file, or through Save As when it has none.
    bool save(bool ask_name);

signals:
    // The last window closed.
    void all_windows_closed(map_document* document);

private:
    void frame_gone(QObject* frame);

    app_quilldesk& m_app;
    doc_quilldesk m_doc;
    user_interaction& m_ui;
    QString m_path;
    QString m_title;
    // Each frame with its QObject identity, which is what its destroyed
    // signal hands back.
    struct frame_entry {
        QObject* object;
        QMdiSubWindow* frame;
    };
    std::vector<frame_entry> m_frames;
};

// Ids of the document's table whose work doc_quilldesk::handle_command does.
bool document_runs_itself(int id);

}  // namespace quill
