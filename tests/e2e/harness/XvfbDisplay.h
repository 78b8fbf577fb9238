#pragma once
// A private X server for one end-to-end run. Xvfb picks a free display number itself
// (-displayfd), which stays safe while other servers start at the same moment; only
// clients holding this run's random cookie may connect, and nothing listens on TCP.
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>

namespace e2e {

class XvfbDisplay {
public:
    // folder: where the server's cookie files and log go (kept by the caller).
    explicit XvfbDisplay(const QString &folder, QSize screen = {1280, 800});
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    bool isRunning() const { return !mName.isEmpty() && mServer.state() == QProcess::Running; }
    QString error() const { return mError; }
    QString name() const { return mName; }  // ":N"
    QSize screenSize() const { return mScreen; }
    QByteArray cookie() const { return mCookie; }  // what a client shows to connect

    // DISPLAY and XAUTHORITY for a client of this server.
    void addTo(QProcessEnvironment &env) const;

    void stop();

private:
    bool start(const QString &folder);

    QProcess mServer;
    QSize mScreen;
    QString mName;
    QString mClientAuthority;
    QByteArray mCookie;
    QString mError;
};

}  // namespace e2e
