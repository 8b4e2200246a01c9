#pragma once
// A stand-in gpsd on a loopback port of its own, and the waiting the gpsd
// tests share.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <functional>

namespace quill::test {

inline bool wait_for(const std::function<bool()>& done, int ms = 5000)
{
    for (int waited = 0; waited < ms && !done(); waited += 10)
        QTest::qWait(10);
    return done();
}

// A daemon that accepts one client at a time and sends what the test says.
struct fake_gpsd {
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    QByteArray received;

    fake_gpsd() { server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return server.serverPort(); }
    // Waits on the event loop, so that the client's timers run meanwhile.
    bool accept(int ms = 5000)
    {
        for (int waited = 0; waited < ms && !server.hasPendingConnections(); waited += 10)
            QTest::qWait(10);
        if (!server.hasPendingConnections())
            return false;
        peer = server.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [this] { received += peer->readAll(); });
        received += peer->readAll();
        return true;
    }
    void send(const QByteArray& bytes)
    {
        peer->write(bytes);
        peer->flush();
    }
};

const QByteArray fix_report =
    R"({"class":"TPV","device":"/dev/ttyUSB0","mode":3,"time":"2026-04-12T09:00:00.000Z","lat":38.8977,"lon":-77.0365,"alt":20.0})"
    "\n";

}  // namespace quill::test
