#pragma once
// What the picture view needs of subsystems that are not built yet, each behind one
// settable hook with the behaviour of today as its default. Main thread only.
#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace modPictureViewSeams {

// Whether the space bar is held down, as the tools' key tracker sees it. Until the
// tracker exists the answer is "up" (false).
using SpaceKeyProvider = std::function<bool()>;
bool isSpaceKeyDown();
// Replaces the provider (an empty function restores the default); returns the old one.
SpaceKeyProvider setSpaceKeyProvider(SpaceKeyProvider provider);

// The window the viewer-window registry holds as its active viewer window, or null.
// Until the registry exists no window is (so the coordinate readout stays inactive
// until the mouse tools switch it on).
using ActiveViewerWindowProvider = std::function<QWidget *()>;
QWidget *activeViewerWindow();
ActiveViewerWindowProvider setActiveViewerWindowProvider(ActiveViewerWindowProvider provider);

// The application's unhandled-error path: a failure that ended a paint pass or a
// view operation is handed here after it has been logged. The shell installs the
// path of the error report window; until then the log line is all.
using UnhandledErrorHandler = std::function<void(const QString &className, const QString &text)>;
void reportUnhandledError(const QString &className, const QString &text);
// Logs "where - message" and hands the failure on with its class's name.
void reportUnhandledError(const std::exception &e, const QString &where);
void reportUnknownError(const QString &where);
UnhandledErrorHandler setUnhandledErrorHandler(UnhandledErrorHandler handler);

}  // namespace modPictureViewSeams
