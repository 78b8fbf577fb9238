#include "windows/diagnostics/MailOpener.h"

#include "controls/modStdAlert.h"
#include "foundation/modDebug.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace modMailOpener {

namespace {

constexpr int64_t kWarningStyle = 2;

void tellNoMailProgram(const QString &address, const QString &why)
{
    modDebug::debug(QStringLiteral("modMailOpener.openWith - no mail program opened: ") + why);
    // Posted, so the modal alert never runs inside the process's own signal.
    QTimer::singleShot(0, QCoreApplication::instance(), [address] {
        modStdAlert::doStdRespnseAlert(noMailProgramMessage(), noMailProgramDetail(address), kWarningStyle, QString(),
                                       QString(), QString());
    });
}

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
    if (program.isEmpty()) {
        tellNoMailProgram(address, QStringLiteral("neither xdg-email nor xdg-open is installed"));
        return;
    }
    // Owned by the application until it ends; it deletes itself then.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({QString::fromLatin1(url)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const auto watching = std::make_shared<bool>(true);
    QTimer::singleShot(watch, process, [watching] { *watching = false; });
    const auto failed = [watching, address, program](const QString &why) {
        if (!*watching)
            return;
        *watching = false;
        tellNoMailProgram(address, program + QStringLiteral(": ") + why);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;  // a crash or an exit also reports finished
        failed(process->errorString());
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit)
                             failed(QStringLiteral("it crashed"));
                         else if (code != 0)
                             failed(QStringLiteral("it ended with status %1").arg(code));
                         process->deleteLater();
                     });
    process->start();
}

QString desktopMailer()
{
    for (const char *tool : {"xdg-email", "xdg-open"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(tool));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

}  // namespace modMailOpener
