/*
 * Finds a desktop mail opener, starts it with a mailto: URL under watch and, if that fails, logs
 * the reason and shows the user an alert with the address to write to.
 */
#include "windows/diagnostics/MailOpener.h"

#include "controls/modStdAlert.h"
#include "foundation/modDebug.h"
#include "foundation/modDesktopHandOver.h"

#include <QStandardPaths>

namespace modMailOpener {

namespace {

constexpr int64_t kWarningStyle = 2;

}  // namespace

QString noMailProgramMessage() { return QStringLiteral("No e-mail program could be opened."); }

QString noMailProgramDetail(const QString &address)
{
    return QStringLiteral("Quorvel hands the message to the desktop's e-mail program, but none is set up or it could "
                          "not be started. Set up an e-mail program as the desktop's default for e-mail and try again, "
                          "or write to %1 from any e-mail program.")
        .arg(address);
}

void openWith(const QString &program, const QByteArray &url, const QString &address, std::chrono::milliseconds watch)
{
    // The failure callback can run after openWith has returned, so it holds its own copy of the
    // address; a reference could dangle. The technical reason goes to the debug log only, while
    // the alert gives advice.
    modDesktopHandOver::runWatched(
        program, QString::fromLatin1(url),
        [address](const QString &why) {
            modDebug::debug(QStringLiteral("modMailOpener.openWith - no mail program opened: ") + why);
            modStdAlert::doStdRespnseAlert(noMailProgramMessage(), noMailProgramDetail(address), kWarningStyle,
                                           QString(), QString(), QString());
        },
        watch);
}

QString desktopMailer()
{
    // The order matters: xdg-email is made for composing mail, while xdg-open is the general
    // opener that picks a program by the URL's scheme.
    for (const char *tool : {"xdg-email", "xdg-open"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(tool));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

}  // namespace modMailOpener
