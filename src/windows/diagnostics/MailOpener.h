#pragma once
// Hands a mailto: URL to the desktop's mail composer and tells the user when no mail
// program opens. The desktop's tools (xdg-email, xdg-open) say that they found no mail
// program only in their exit status, and Qt's open-URL call does not wait for it: a
// tool that cannot start, or ends in failure while it is watched, gets the alert; one
// still running after the watch is taken to be the mail program at work and left be.
#include <QByteArray>
#include <QString>
#include <chrono>

namespace modMailOpener {

// The alert's message and detail; the detail names the address to write to instead.
QString noMailProgramMessage();
QString noMailProgramDetail(const QString &address);

// How long a launch is watched for a failure: the tools decide within a fraction of a
// second, a mail program the user closes later with an error is none of ours.
constexpr std::chrono::milliseconds kWatch{10000};

// Runs program with the URL as its one argument (an empty program: none was found,
// the alert comes at once). Returns at once; the alert comes from the event loop.
void openWith(const QString &program, const QByteArray &url, const QString &address,
              std::chrono::milliseconds watch = kWatch);

// The desktop's mail composer on the PATH: xdg-email, else xdg-open, else none.
QString desktopMailer();

}  // namespace modMailOpener
