/*
 * Starts a desktop program as a child process and reports through a callback when that launch
 * fails. openFile and openWebPage only compose the alert texts; both pass through openOrTell,
 * which supplies the xdg-open path and a callback that logs and alerts. runWatched does the work
 * from the process's signals, so it needs a running event loop.
 */
#include "foundation/modDesktopHandOver.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace modDesktopHandOver {

namespace {

// Posted, so a modal alert never runs inside the process's own signal.
void later(std::function<void()> f)
{
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(f));
}

}  // namespace

void runWatched(const QString &program, const QString &argument, std::function<void(const QString &why)> failed,
                std::chrono::milliseconds watch)
{
    if (program.isEmpty()) {
        later([failed] { failed(QStringLiteral("no program to hand it to is installed")); });
        return;
    }
    // Owned by the application until it ends; it deletes itself then.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({argument});
    // Nobody reads the tool's output; left on pipes, it would pile up in the QProcess buffers.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // True while a failure may still be reported. The timer or the first failure clears it, so
    // failed runs at most once; the lambdas share it because they outlive this call.
    const auto watching = std::make_shared<bool>(true);
    QTimer::singleShot(watch, process, [watching] { *watching = false; });
    const auto fail = [watching, program, failed](const QString &why) {
        if (!*watching)
            return;
        *watching = false;
        const QString reason = program + QStringLiteral(": ") + why;
        later([failed, reason] { failed(reason); });
    };
    // Connected before start(), which may itself emit errorOccurred. After FailedToStart no
    // finished signal follows, so this branch must delete the process too.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;  // a crash or an exit also reports finished
        fail(process->errorString());
        process->deleteLater();
    });
    // With the default watch, an exit with status 3 after one second reports "it ended with status
    // 3"; after eleven seconds it reports nothing, but the process object is still deleted.
    QObject::connect(process, &QProcess::finished, process, [process, fail](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit)
            fail(QStringLiteral("it crashed"));
        else if (code != 0)
            fail(QStringLiteral("it ended with status %1").arg(code));
        process->deleteLater();
    });
    process->start();
}

QString desktopOpener()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

void openOrTell(const QString &target, const QString &message, const QString &explanation)
{
    // An empty opener path needs no check here, since runWatched turns it into a reported failure.
    runWatched(desktopOpener(), target, [target, message, explanation](const QString &why) {
        modDebug::debug(QStringLiteral("modDesktopHandOver.openOrTell - ") + target + QStringLiteral(" not opened: ") +
                        why);
        modV4Globals::doErrorAlert(message, explanation);
    });
}

void openFile(const QString &path)
{
    const QFileInfo file(path);
    openOrTell(path, file.fileName() + QStringLiteral(" could not be opened."),
               QStringLiteral("No program to open it is set up on the desktop, or it could not be started. The file "
                              "is saved in %1.")
                   .arg(QDir::toNativeSeparators(file.absolutePath())));
}

void openWebPage(const QString &address)
{
    openOrTell(address, QStringLiteral("The web page could not be opened."),
               QStringLiteral("No web browser is set up on the desktop, or it could not be started. The page's "
                              "address is %1.")
                   .arg(address));
}

}  // namespace modDesktopHandOver
