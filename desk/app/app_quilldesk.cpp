/*
 * Runs the life of the desktop program: start-up, open documents and their windows,
 * application-wide commands, and shutdown. A constructor binds the settings stores and registers
 * the command handlers, after which init_instance loads the settings, builds the main frame and
 * opens a first map. Both new_document and open_document hand the document they made to adopt and
 * then call create_frame for its window. Menu items go through command_state_of and run_command,
 * while document commands whose work lies elsewhere sit in a table of handlers by id.
 * exit_instance takes this apart in a fixed order and writes the settings back.
 */
#include "desk/app/app_quilldesk.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrinter>

#include "common/text_format.h"
#include "desk/app/CMainFrame.h"
#include "desk/app/dialog_about.h"
#include "desk/widgets/dialog_progress.h"
#include "desk/app/exchange_commands.h"
#include "desk/app/first_time_check.h"
#include "desk/app/gpsd_link.h"
#include "desk/app/gpx_commands.h"
#include "desk/app/route_commands.h"
#include "desk/app/map_document.h"
#include "desk/app/prep_commands.h"
#include "desk/app/property_sheet_configuration.h"
#include "desk/app/serial_link_commands.h"
#include "desk/app/window_help.h"
#include "desk/app/window_monitor.h"
#include "desk/app/window_split.h"
#include "desk/app/dialog_commands.h"
#include "desk/display/qt/view_overall.h"
#include "desk/display/qt/view_quilldesk.h"
#include "platform/qt/qsettings_store.h"

namespace quill {

namespace {
const char recent_section[] = "Recent File List";
}

// m_store and m_pilotStore refer to the two owned stores, so the owning pointers must stay
// declared ahead of them in the class: members are built in declaration order.
app_quilldesk::app_quilldesk()
    : m_ownStore(std::make_unique<qsettings_store>()),
      m_ownPilotStore(std::make_unique<qsettings_store>(pilot_settings_organisation, pilot_settings_application)),
      m_store(*m_ownStore),
      m_pilotStore(*m_ownPilotStore)
{
    register_commands();
}

app_quilldesk::app_quilldesk(settings_store& store, const settings_store& pilot_store)
    : m_store(store), m_pilotStore(pilot_store)
{
    register_commands();
}

// The handlers of the commands whose work lives outside the document.
void app_quilldesk::register_commands()
{
    register_exchange_commands(*this);
    register_dialog_commands(*this);
    register_prep_commands(*this);
    register_route_commands(*this);
    register_serial_link(*this);
    register_gpx_commands(*this);
    // The link reads its Follow setting through store() while it is being built, so m_store must
    // be bound by now.
    m_gpsd = std::make_unique<gpsd_link>(*this);
}

// Covers a run that ends without an exit_instance call; after an explicit one, m_exited makes this
// call return at once.
app_quilldesk::~app_quilldesk()
{
    exit_instance();
}

bool app_quilldesk::init_instance(const QStringList& arguments)
{
    QApplication::setOrganizationName(settings_organisation);
    QApplication::setApplicationName(settings_application);
    load_settings(m_store, m_settings);
    m_serialPort.load_comm_settings(m_store);
    if (m_settings.first_time && first_time_check(m_pilotStore, m_settings, m_ui))
        m_settings.first_time = false;
    load_recent_files();

    // create_frame gives up without a main frame, so the frame is built before the first document.
    // It is shown only once that document exists; a failed start returns false with the frame
    // still unshown.
    m_mainFrame = std::make_unique<CMainFrame>(*this);
    m_ui.set_owner(m_mainFrame.get());
    dialog_progress::set_main_window(m_mainFrame.get());

    if (arguments.isEmpty()) {
        if (!new_document())
            return false;
    } else if (!open_document(arguments.front())) {
        return false;
    }
    m_mainFrame->show();
    return true;
}

void app_quilldesk::exit_instance()
{
    if (m_exited)
        return;
    // Set before the teardown, because a message box below runs the event loop and a second call
    // from there must not start the teardown again.
    m_exited = true;
    // Windows first (they save their placement), then the documents (they
    // save the view box), then the settings.
    if (m_help)
        delete m_help.data();
    // The link feeds a document and writes messages to the main frame, so its connection ends
    // before either is destroyed.
    m_gpsd->client().disconnect_from();
    m_mainFrame.reset();
    m_documents.clear();
    m_serialPort.close_port();
    save_settings(m_store, m_settings);
    m_serialPort.save_comm_settings(m_store);
    save_recent_files();
    // Settings are written only here: a failure would lose them without a word.
    if (!m_store.flush()) {
        const std::string where = m_store.location();
        m_ui.show_message("The settings could not be saved" + (where.empty() ? std::string() : " to " + where) +
                          "; the changes of this session are lost.");
    }
}

std::vector<map_document*> app_quilldesk::documents() const
{
    std::vector<map_document*> list;
    for (const auto& document : m_documents)
        list.push_back(document.get());
    return list;
}

// Moves the document into m_documents and returns a plain pointer, good until the entry is erased.
// The queued connection lets the signal return before close_document runs; a direct one would
// destroy the document inside its own signal.
map_document* app_quilldesk::adopt(std::unique_ptr<map_document> document)
{
    map_document* raw = document.get();
    connect(raw, &map_document::all_windows_closed, this, &app_quilldesk::close_document, Qt::QueuedConnection);
    m_documents.push_back(std::move(document));
    return raw;
}

// The pointer is compared only as an address, and nothing is read through it, since the object may
// no longer exist.
void app_quilldesk::close_document(map_document* document)
{
    // The request is queued: the document may be gone by now (at exit every
    // document goes, and a message box there runs the event loop).
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                 [document](const std::unique_ptr<map_document>& d) { return d.get() == document; });
    if (it == m_documents.end() || !(*it)->frames().empty())
        return;  // gone already, or a window opened again meanwhile
    m_documents.erase(it);
}

map_document* app_quilldesk::new_document()
{
    auto document = std::make_unique<map_document>(*this, m_settings, m_store, m_ui);
    // The counter moves on before the document is set up, so a failed attempt uses up its number:
    // if trail1 fails, the next map is trail2.
    document->set_title(QString("trail%1").arg(++m_untitledCount));
    if (!document->doc().on_new_document())
        return nullptr;
    map_document* raw = adopt(std::move(document));
    create_frame(*raw, map_template_info);
    return raw;
}

map_document* app_quilldesk::open_document(const QString& path)
{
    // The absolute form lets a relative and a full name of one file compare equal below; documents
    // made here store that same form as their path.
    const QString full = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // A file that is open already: its window comes to the front.
    for (const auto& open : m_documents) {
        // A document without frames may be waiting for its queued close, so it is passed over and
        // the file is read into a new document.
        if (open->path() == full && !open->frames().empty()) {
            if (m_mainFrame)
                m_mainFrame->mdi_area()->setActiveSubWindow(open->frames().front());
            return open.get();
        }
    }
    if (is_gpx_file(full))
        return open_gpx_document(full);
    auto document = std::make_unique<map_document>(*this, m_settings, m_store, m_ui);
    document->set_path(full);
    if (!document->doc().on_open_document(path.toStdString())) {
        m_ui.show_message(format_text("Unable to open %s.", path.toStdString().c_str()));
        return nullptr;
    }
    // A recent-file command passes path as a reference into m_recentFiles, so path must not be
    // read once add_recent_file has rearranged that list.
    map_document* raw = adopt(std::move(document));
    // A file that gave no breadcrumb is no trail to come back to.
    if (!raw->doc().trail.empty())
        add_recent_file(raw->path());
    create_frame(*raw, map_template_info);
    return raw;
}

void app_quilldesk::open_file_command()
{
    // The conduit leaves the handheld's trails in the user's exchange folder.
    QDir::setCurrent(QString::fromStdString(m_settings.trail_dir()));
    std::string path;
    // The filter is made of pairs, a description and then its patterns, each field ended by a line
    // feed; semicolons separate patterns within a field.
    if (m_ui.choose_open_file(path, "Trails (*.csv *.gpx)\n*.csv;*.gpx\nComma Delimited (*.csv)\n*.csv\n"
                                    "GPS Exchange Format (*.gpx)\n*.gpx\n"))
        open_document(QString::fromStdString(path));
}

// Answers null, and the document gains no window, when there is no main frame, no monitor factory,
// or the factory yields no view. Only the split frame is given templ; a plain frame holds whatever
// view the factory made.
QMdiSubWindow* app_quilldesk::create_frame(map_document& document, const doc_template& templ)
{
    if (!m_mainFrame)
        return nullptr;
    QMdiSubWindow* frame = nullptr;
    if (templ.frame == frame_kind::split) {
        frame = new window_split(document, templ, m_store);
    } else {
        if (!m_monitorFactory)
            return nullptr;
        QWidget* view = m_monitorFactory(document);
        if (!view)
            return nullptr;
        frame = new window_monitor(document, view);
    }
    document.add_frame(frame);
    // The new views fit the box once their window has its size.
    m_mainFrame->add_child(frame);
    return frame;
}

// The main frame must exist when a window is found, as it is used unchecked; run_command tests for
// it before calling.
void app_quilldesk::open_view(map_document& document, const doc_template& templ)
{
    if (QMdiSubWindow* frame = document.frame_showing(templ.view)) {
        m_mainFrame->mdi_area()->setActiveSubWindow(frame);
        return;
    }
    create_frame(document, templ);
}

void app_quilldesk::register_document_handler(int id, document_handler handler)
{
    m_documentHandlers[id] = std::move(handler);
}

void app_quilldesk::run_document_handler(int id, map_document& document)
{
    // A lookup with operator[] would insert an empty handler for an unknown id, and
    // has_document_handler would then answer true for it.
    auto it = m_documentHandlers.find(id);
    if (it != m_documentHandlers.end())
        it->second(document);
}

// Newest first, without duplicates. With A B C D stored, adding C gives C A B D; adding E then
// gives E C A B, as D falls off the end.
void app_quilldesk::add_recent_file(const QString& path)
{
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > recent_file_count)
        m_recentFiles.removeLast();
}

void app_quilldesk::load_recent_files()
{
    m_recentFiles.clear();
    // Empty entries are skipped and the rest close up: with only File1 and File3 filled, the paths
    // land at indexes 0 and 1.
    for (int i = 1; i <= recent_file_count; ++i) {
        const std::string file = m_store.get_text(recent_section, format_text("File%d", i), "");
        if (!file.empty())
            m_recentFiles << QString::fromStdString(file);
    }
}

void app_quilldesk::save_recent_files()
{
    for (int i = 1; i <= recent_file_count; ++i) {
        const QString file = i <= m_recentFiles.size() ? m_recentFiles[i - 1] : QString();
        // An empty text is written only over an entry that exists. With two files in the list, an
        // old File3 is blanked, but a File3 that was never stored is not created.
        if (!file.isEmpty() || m_store.has(recent_section, format_text("File%d", i)))
            m_store.set_text(recent_section, format_text("File%d", i), file.toStdString());
    }
}

// One printer serves the whole run, so what the user picks in Print Setup still holds for later
// callers.
QPrinter& app_quilldesk::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

// The window has no parent, so exit_instance deletes it. m_help turns null if the window is
// destroyed earlier, and the next call then makes a new one.
window_help* app_quilldesk::help_window()
{
    if (!m_help)
        m_help = new window_help();
    return m_help;
}

command_state app_quilldesk::command_state_of(int id)
{
    const command_state on{true, true, false};
    switch (id) {
    case cmd_file_new:
    case cmd_file_open:
    case cmd_file_print_setup:
    case cmd_app_about:
    case cmd_app_exit:
    case cmd_help_index:
    case cmd_help_finder:
    case cmd_context_help:
    case cmd_help:
    case cmd_default_help:
    case cmd_configuration:
        return on;
    case cmd_monitor:
        // The monitor belongs to the document of the active window, or to a
        // new map when none is open.
        return {true, bool(m_monitorFactory) && m_mainFrame, false};
    case cmd_serial_configuration: return serial_configuration_state(*this);
    default:
        break;
    }
    // Every slot in the range counts as handled, but only filled ones are enabled: with two recent
    // files, offsets 0 and 1 are enabled, 2 and 3 are not.
    if (id >= cmd_file_recent && id < cmd_file_recent + recent_file_count)
        return {true, id - cmd_file_recent < m_recentFiles.size(), false};
    if (gpsd_link::handles(id))
        return m_gpsd->state_of(id);
    return {};
}

// Does not consult command_state_of, so the cases that depend on a frame, a document or a list
// entry test for it again.
void app_quilldesk::run_command(int id, bool)
{
    switch (id) {
    case cmd_file_new: new_document(); return;
    case cmd_file_open: open_file_command(); return;
    case cmd_file_print_setup: {
        QPageSetupDialog dialog(&printer(), m_mainFrame.get());
        dialog.exec();
        return;
    }
    case cmd_app_about: {
        dialog_about about(m_mainFrame.get());
        about.exec();
        return;
    }
    case cmd_configuration: run_configuration(*this); return;
    case cmd_app_exit:
        // Closing the frame only asks for the end; the teardown itself is left to exit_instance.
        if (m_mainFrame)
            m_mainFrame->close();
        return;
    case cmd_help_index:
    case cmd_help_finder:
    case cmd_context_help:
    case cmd_help:
    case cmd_default_help: help_window()->show_topic(QString()); return;
    case cmd_monitor:
        if (m_mainFrame) {
            map_document* document = m_mainFrame->active_document();
            if (!document)
                document = new_document();
            if (document)
                open_view(*document, monitor_template_info);
        }
        return;
    case cmd_serial_configuration: run_serial_configuration(*this); return;
    default: break;
    }
    if (gpsd_link::handles(id)) {
        m_gpsd->run(id);
        return;
    }
    if (id >= cmd_file_recent && id < cmd_file_recent + recent_file_count) {
        const int index = id - cmd_file_recent;
        if (index < m_recentFiles.size())
            open_document(m_recentFiles[index]);
    }
}

}  // namespace quill
