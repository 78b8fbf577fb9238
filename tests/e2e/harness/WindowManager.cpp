/*
 * Starts openbox on the display that the given environment names and holds the constructor until
 * the manager has announced itself on the root window or the wait is over. A failed start does not
 * throw: it leaves its reason in mError and isRunning() false. The xprop tool does the asking,
 * first for that announcement and later for a window's frame widths. stop() serves both a manager
 * that did not take the screen and the destructor.
 */
#include "WindowManager.h"

#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace e2e {

namespace {

// Focus and raise on a press, move by the title bar, close by the close button: what
// a user does with the mouse. No key bindings: every key goes to the program. (A
// plain press bound in the "Frame" context would swallow every click on a window.)
const char kConfiguration[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard></keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Close">
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)";

ToolResult xprop(const QStringList &arguments, const QProcessEnvironment &env)
{
    return runTool("xprop", arguments, env, 3000);
}

}  // namespace

WindowManager::WindowManager(const QString &folder, const QProcessEnvironment &env) : mEnv(env)
{
    // Both are looked for before anything starts: without xprop the wait below could not see the
    // announcement and would blame openbox for it.
    if (QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("xprop").isEmpty()) {
        mError = "openbox or xprop is not installed (bash scripts/install-deps.sh installs them)";
        return;
    }
    const QDir dir(folder);
    const QString config = dir.filePath("openbox-rc.xml");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(kConfiguration) < 0) {
        mError = "cannot write " + config;
        return;
    }
    // Closing writes out what is still buffered, so openbox finds the whole configuration when it
    // starts.
    file.close();
    // A copy, so only openbox gets the changed folders; mEnv, which xprop runs with, stays as the
    // caller gave it.
    QProcessEnvironment own = env;
    // Its own home: it reads no user's settings and leaves nothing behind.
    own.insert("HOME", folder);
    own.insert("XDG_CONFIG_HOME", dir.filePath("openbox-config"));
    own.insert("XDG_CACHE_HOME", dir.filePath("openbox-cache"));
    mProcess.setProcessEnvironment(own);
    mProcess.setProcessChannelMode(QProcess::MergedChannels);
    mProcess.setStandardOutputFile(dir.filePath("openbox.log"));
    detachFromRunner(mProcess);
    mProcess.start("openbox", {"--sm-disable", "--config-file", config});
    if (!mProcess.waitForStarted(5000)) {
        mError = "openbox: " + mProcess.errorString();
        return;
    }
    const QDeadlineTimer deadline(10000);
    // A started process does not manage windows yet, so the root window is asked again after
    // pauses of 50 ms, for about 10 s. The loop ends early when openbox exits, for instance
    // because another manager holds the screen.
    while (!deadline.hasExpired() && mProcess.state() == QProcess::Running) {
        if (xprop({"-root", "_NET_SUPPORTING_WM_CHECK"}, mEnv).out.contains("window id")) {
            mRunning = true;
            return;
        }
        QThread::msleep(50);
    }
    mError = "openbox did not take the screen (see openbox.log)";
    stop();
}

WindowManager::~WindowManager() { stop(); }

QMargins WindowManager::frameExtents(const QString &windowId) const
{
    // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 1": left, right, top, bottom.
    const ToolResult r = xprop({"-id", windowId, "_NET_FRAME_EXTENTS"}, mEnv);
    const QRegularExpressionMatch m =
        QRegularExpression(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))").match(QString::fromLatin1(r.out));
    if (!r.ok || !m.hasMatch())
        return {};
    // QMargins takes left, top, right, bottom, so the second and third numbers change places: "1,
    // 1, 20, 1" becomes left 1, top 20, right 1, bottom 1.
    return QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
}

void WindowManager::stop()
{
    mRunning = false;
    stopProcessGroup(mProcess);
}

}  // namespace e2e
