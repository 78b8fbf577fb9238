#pragma once
// A window manager on a run's private X server, as a user's desktop has one: openbox
// with a small configuration of its own (no key bindings, so the program's keys reach
// it; a click focuses and raises, a title bar drags). Windows get frames and title
// bars, and the manager places them, honours the places the program asks for and
// tells each window its frame (_NET_FRAME_EXTENTS).
#include <QMargins>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace e2e {

class WindowManager {
public:
    // folder: where its configuration and log go; env: the display's client environment.
    WindowManager(const QString &folder, const QProcessEnvironment &env);
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    // True once the manager has taken the screen (it announces itself on the root window).
    bool isRunning() const { return mRunning && mProcess.state() == QProcess::Running; }
    QString error() const { return mError; }

    // The widths of a managed window's frame around its client area; none when the
    // manager has not framed it.
    QMargins frameExtents(const QString &windowId) const;

    void stop();

private:
    QProcess mProcess;
    QProcessEnvironment mEnv;
    QString mError;
    bool mRunning = false;
};

}  // namespace e2e
