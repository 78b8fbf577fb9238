#pragma once
// The checked installer handed to the desktop: the file is opened with the handler
// the system assigns to its type (a package installer for a .deb, an archive manager
// for an archive). The program never runs, unpacks or marks it executable itself.
#include <QString>

class QWidget;

namespace Diri {

// True when a handler was started for the file.
bool OpenInstaller(const QString &path);

// What the user reads when no handler started: where the installer lies.
QString InstallerNotOpenedMessage(const QString &path);

// Opens the installer and then quits the program as File > Quit does; when nothing
// could open it, an alert (modal to parent) names its folder and the program stays.
// True when the quit was asked for.
bool LaunchInstallerAndQuit(const QString &path, QWidget *parent);

}  // namespace Diri
