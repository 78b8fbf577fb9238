#pragma once
// Hands a mailto: URL to the desktop's mail composer and tells the user when no mail
// program opens (watched as modDesktopHandOver watches every hand-over).
#include "foundation/modDesktopHandOver.h"

#include <QByteArray>
#include <QString>
#include <chrono>

namespace modMailOpener {

// The alert's message and detail; the detail names the address to write to instead.
QString noMailProgramMessage();
QString noMailProgramDetail(const QString &address);

// Runs program with the URL as its one argument (an empty program: none was found,
// the alert comes at once). Returns at once; the alert comes from the event loop.
void openWith(const QString &program, const QByteArray &url, const QString &address,
              std::chrono::milliseconds watch = modDesktopHandOver::kWatch);

// The desktop's mail composer on the PATH: xdg-email, else xdg-open, else none.
QString desktopMailer();

}  // namespace modMailOpener
