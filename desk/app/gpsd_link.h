#pragma once
// gpsd as a position source beside the serial link: Connect to gpsd,
// Disconnect and Follow GPS of the Serial Port menu. Each timed position
// with a fix becomes a breadcrumb of the document that was active when the link
// was made, shows in the status bar and, as a marker, on its map; with Follow
// GPS on, the map recentres when the position leaves the view. Host and port
// are the "GPS" settings "Host" and "Port" (localhost:2947).
#include <QObject>
#include <QPointer>

#include "desk/widgets/command_target.h"
#include "desk/serial/qt/gpsd_client.h"

namespace quill {

class app_quilldesk;
class map_document;

class gpsd_link : public QObject {
    Q_OBJECT
public:
    explicit gpsd_link(app_quilldesk& app);
    ~gpsd_link() override;

    static bool handles(int id);
    command_state state_of(int id) const;
    void run(int id);

    gpsd_client& client() { return m_client; }
    map_document* document() const { return m_document; }
    bool following() const { return m_follow; }

private:
    void on_position(int64_t time, int32_t lat, int32_t lon, int mode, bool timed);
    void on_no_fix();
    void show(const QString& text);
    void stop();

    app_quilldesk& m_app;
    gpsd_client m_client;
    QPointer<map_document> m_document;
    bool m_follow = true;
};

}  // namespace quill
