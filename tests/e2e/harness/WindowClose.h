#pragma once
// Asks a window to close the way a window manager's close button does (WM_DELETE_WINDOW),
// which xdotool cannot: its windowclose destroys the window under the program's feet.
#include <QByteArray>
#include <QString>

namespace e2e {

// display: ":N"; cookie: the server's MIT-MAGIC-COOKIE-1; window: the X window id.
bool requestWindowClose(const QString &display, const QByteArray &cookie, quint32 window);

}  // namespace e2e
