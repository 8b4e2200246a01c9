#pragma once
// The application object: starts the program, holds every setting (loaded
// at start, written at exit), keeps the documents and their templates, and
// runs the application-wide commands.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "desk/widgets/command_target.h"
#include "desk/app/doc_template.h"
#include "desk/app/qt_user_interaction.h"
#include "desk/address/map_addresses.h"
#include "desk/mapdata/quill_settings.h"
#include "desk/serial/serial_port.h"
#include "platform/settings_store.h"

class QMdiSubWindow;
class QPrinter;

namespace quill {
class gpsd_link;
}
class QWidget;

namespace quill {

class CMainFrame;
class map_document;
class window_help;

constexpr int recent_file_count = 4;

class app_quilldesk : public QObject, public command_target {
    Q_OBJECT
public:
    // The program's own store ("Larchmere"/"quilldesk") and the handheld
    // sync software's ("U.S. Robotics"/"Pilot Desktop"), both in QSettings.
    app_quilldesk();
    // Other stores (tests); they must outlive the application object.
    app_quilldesk(settings_store& store, const settings_store& pilot_store);
    ~app_quilldesk() override;

    // Start-up; arguments are those after the program name (none: a new map;
    // one: the trail file to open). False when the program cannot start.
    bool init_instance(const QStringList& arguments);
    // Closes every window and document, then writes all settings.
    void exit_instance();

    // The map's context menu: the maintenance menu (132) with the map
    // preparation commands when the command line or the "Maintenance"
    // setting asks for it, else the plain one (133).
    void set_maintenance_menu(bool on) { m_maintenanceMenu = on; }
    bool maintenance_menu() const { return m_maintenanceMenu || m_settings.maintenance; }

    quill_settings& settings() { return m_settings; }
    // The address table of the map in the street files folder, shared by
    // every document (they show the same map).
    map_addresses& addresses() { return m_addresses; }
    settings_store& store() { return m_store; }
    user_interaction& ui() { return m_ui; }
    CMainFrame* main_frame() const { return m_mainFrame.get(); }
    std::vector<map_document*> documents() const;

    // A new map document in a map window (null when it cannot be made).
    map_document* new_document();
    // A trail file as a map document in a map window (null, after telling
    // the user, when the file cannot be read).
    map_document* open_document(const QString& path);
    // A GPX file as a new map around its track and waypoints.
    map_document* open_gpx_document(const QString& path);
    // The "&Open..." command: the dialog starts in the handheld user's trail
    // folder, which becomes the current folder.
    void open_file_command();

    // A new window of document from templ, shown in the main frame.
    QMdiSubWindow* create_frame(map_document& document, const doc_template& templ);
    // Activates the document's window of templ's view, or opens one.
    void open_view(map_document& document, const doc_template& templ);

    // Work of the document's table that lives outside the document (dialogs,
    // exchange files, map preparation): a command is enabled only once its
    // handler is registered.
    using document_handler = std::function<void(map_document&)>;
    void register_document_handler(int id, document_handler handler);
    bool has_document_handler(int id) const { return m_documentHandlers.count(id) != 0; }
    void run_document_handler(int id, map_document& document);

    // The serial monitor's view; without one there is no monitor window.
    using monitor_view_factory = std::function<QWidget*(map_document&)>;
    void set_monitor_view_factory(monitor_view_factory factory) { m_monitorFactory = std::move(factory); }
    bool has_monitor_view() const { return bool(m_monitorFactory); }

    // The one serial link of the program, shared by every document.
    serial_port& serial() { return m_serialPort; }

    const QStringList& recent_files() const { return m_recentFiles; }
    void add_recent_file(const QString& path);

    // The printer of Print Setup, Print and Print Preview (created on first use).
    QPrinter& printer();

    // The user guide window (created on first use).
    window_help* help_window();

    command_state command_state_of(int id) override;
    void run_command(int id, bool shift) override;

private:
    void register_commands();
    void load_recent_files();
    void save_recent_files();
    void close_document(map_document* document);
    map_document* adopt(std::unique_ptr<map_document> document);

    std::unique_ptr<settings_store> m_ownStore;
    std::unique_ptr<settings_store> m_ownPilotStore;
    settings_store& m_store;
    const settings_store& m_pilotStore;
    quill_settings m_settings;
    map_addresses m_addresses;
    qt_user_interaction m_ui;
    serial_port m_serialPort{&m_ui};
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::vector<std::unique_ptr<map_document>> m_documents;
    std::map<int, document_handler> m_documentHandlers;
    monitor_view_factory m_monitorFactory;
    QStringList m_recentFiles;
    int m_untitledCount = 0;
    QPointer<window_help> m_help;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<gpsd_link> m_gpsd;
    bool m_exited = false;
    bool m_maintenanceMenu = false;
};

}  // namespace quill
