/*
 * Joins a gpsd client to one map document, so that live fixes reach its trail and move its
 * position marker. The connect command picks the active document, gives its trail to the client
 * and opens the connection; the client's signals then drive on_position, on_no_fix and show. stop
 * undoes all of this, on the disconnect command or when the document is destroyed.
 */
#include "desk/app/gpsd_link.h"

#include "desk/app/CMainFrame.h"
#include "desk/app/app_quilldesk.h"
#include "desk/app/map_document.h"
#include "desk/display/map_geometry.h"

namespace quill {

namespace {

const char gps_section[] = "GPS";
constexpr long default_port = 2947;

}  // namespace

gpsd_link::gpsd_link(app_quilldesk& app) : m_app(app)
{
    // Following is on unless the store holds 0.
    m_follow = app.store().get_int(gps_section, "Follow", 1) != 0;
    connect(&m_client, &gpsd_client::position, this, &gpsd_link::on_position);
    connect(&m_client, &gpsd_client::no_fix, this, &gpsd_link::on_no_fix);
    connect(&m_client, &gpsd_client::trouble, this, &gpsd_link::show);
}

gpsd_link::~gpsd_link()
{
    m_client.disconnect_from();
}

bool gpsd_link::handles(int id)
{
    return id == cmd_gpsd_connect || id == cmd_gpsd_disconnect || id == cmd_follow_gps;
}

command_state gpsd_link::state_of(int id) const
{
    switch (id) {
    case cmd_gpsd_connect:
        // Connecting needs an active document to feed and is not offered while a link is active,
        // so one document is fed at a time.
        return {true, !m_client.active() && m_app.main_frame() && m_app.main_frame()->active_document(), false};
    case cmd_gpsd_disconnect: return {true, m_client.active(), false};
    case cmd_follow_gps: return {true, true, m_follow};
    default: return {};
    }
}

void gpsd_link::run(int id)
{
    switch (id) {
    case cmd_gpsd_connect: {
        map_document* document = m_app.main_frame() ? m_app.main_frame()->active_document() : nullptr;
        if (!document)
            return;
        m_document = document;
        m_client.set_trail(&document->doc());
        // The link ends with the document it feeds.
        connect(document, &QObject::destroyed, this, &gpsd_link::stop, Qt::UniqueConnection);
        const settings_store& store = m_app.store();
        const QString host = QString::fromStdString(store.get_text(gps_section, "Host", "localhost"));
        const long port = store.get_int(gps_section, "Port", default_port);
        show(QString("GPS: connecting to gpsd at %1:%2").arg(host).arg(port));
        // Only 1 to 65535 fits a port number; a stored 0 or 70000 falls back to 2947.
        m_client.connect_to(host, quint16(port > 0 && port < 65536 ? port : default_port));
        return;
    }
    case cmd_gpsd_disconnect:
        stop();
        show("GPS: disconnected");
        return;
    case cmd_follow_gps:
        m_follow = !m_follow;
        // The choice goes to the store at once, as it is not part of the application's settings
        // object; the constructor reads it back.
        m_app.store().set_int(gps_section, "Follow", m_follow ? 1 : 0);
        return;
    default: return;
    }
}

void gpsd_link::stop()
{
    // The client is disconnected before its trail is taken away, and the marker is cleared while
    // m_document is still set.
    m_client.disconnect_from();
    m_client.set_trail(nullptr);
    if (m_document) {
        m_document->doc().gps_position.reset();
        m_document->update_all_views();
    }
    m_document = nullptr;
}

void gpsd_link::on_position(int64_t, int32_t lat, int32_t lon, int mode, bool)
{
    // Positions are whole millionths of a degree: 38897700 is shown as 38.8977.
    show(QString("GPS: %1D fix %2 %3").arg(mode >= 3 ? 3 : 2).arg(lat * 1e-6, 0, 'f', 4).arg(lon * 1e-6, 0, 'f', 4));
    if (!m_document)
        return;
    // The client has given a timed fix to the trail already; every fix moves
    // the marker.
    doc_quilldesk& doc = m_document->doc();
    doc.gps_position = geo_point{lon, lat};
    const geo_box& box = doc.view_box;
    // The edges count as inside, so with following on the map is recentred only when a fix lies
    // beyond the box, not at every fix.
    const bool outside = lon < box.left || lon > box.right || lat < box.bottom || lat > box.top;
    if (m_follow && outside)
        doc.load_view(recentred_box(box, lon, lat), nullptr);
    m_document->update_all_views();
}

void gpsd_link::on_no_fix()
{
    // The marker stays at the last known position.
    show("GPS: no fix");
}

void gpsd_link::show(const QString& text)
{
    // There is no main frame before init_instance or after exit_instance, and the text is then
    // dropped.
    if (CMainFrame* frame = m_app.main_frame())
        frame->set_message_text(text);
}

}  // namespace quill
