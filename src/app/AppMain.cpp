#include "app/AppMain.h"
#include "app/App.h"
#include "app/AppCommandLine.h"
#include "app/AppRoles.h"
#include "app/QuorvelApplication.h"
#include "foundation/modDebug.h"
#include "foundation/modResources.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifFileOpeningRole.h"
#include "foundation/roles/ifMenuRole.h"
#include "kernels/loader/KernelPlugins.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "windows/diagnostics/clsTracedError.h"
#include "platform/pdflib/PdfMainThreadReads.h"
#include <QApplication>
#include <QWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

bool anyWindowVisible()
{
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            return true;
    return false;
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// A thread written off may still be in the library, and may reach what the static
// destructors take down (the shared render pool, the library's shared fonts): the quit
// steps have run, and the process ends without them.
[[noreturn]] void endAroundWrittenOffWork(int code)
{
    modDebug::debug(QStringLiteral("quorvelMain - %1 thread(s) written off, %2 still at work: the program ends "
                                   "without waiting for them")
                        .arg(modWrittenOffWork::writtenOffThreads())
                        .arg(modWrittenOffWork::writtenOffStillRunning()));
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

int quorvelMain(int argc, char **argv)
{
    if (!hasDisplay()) {
        std::fprintf(stderr, "quorvel: no display found (DISPLAY is not set). Start it in a desktop session, "
                             "under xvfb-run, or with QT_QPA_PLATFORM=offscreen.\n");
        return 2;
    }
    QuorvelApplication qtApp(argc, argv);
    // Every read of a document this thread makes outside the few it may is counted as
    // a fault (PdfMainThreadReads.h).
    pdflib::markMainThread();
    QCoreApplication::setOrganizationName("Varnholt Systems");
    QCoreApplication::setApplicationName("Quorvel");
    QCoreApplication::setApplicationVersion(App::getShortVersion());

    // The comparison kernels are the program's core and the resources hold every
    // icon: without either it stops and says everything that is missing, and where.
    QStringList problems{modResources::missingResourcesProblem(), kernels::KernelPlugins::shared().loadProgramPlugins()};
    problems.removeAll(QString());
    const QString startProblem = problems.join(QLatin1Char('\n'));
    if (!startProblem.isEmpty()) {
        std::fprintf(stderr, "quorvel: %s\n", qUtf8Printable(startProblem));
        modV4Globals::doErrorAlert("Oops", startProblem, nullptr, true);
        return 1;
    }
    const auto appObject = std::make_shared<App>();
    App &app = *appObject;
    AppRoles::installProgramRoles(appObject);
    modV4Globals::makeWayForModalDialogs();
    modRoles::get<ifFileOpeningRole>().registerDocumentTypes();
    modRoles::get<ifMenuRole>().installMainMenuBar();
    app.bindMenuCommands();

    const AppCommandLine line = AppCommandLine::read(QCoreApplication::arguments());
    for (const QString &option : line.unknownOptions)
        std::fprintf(stderr, "quorvel: unknown option %s ignored\n", qUtf8Printable(option));
    app.setDebugRequested(line.debug || qEnvironmentVariableIntValue("QUORVEL_DEBUG") == 1);

    // A start-up that could show no window leaves the user nothing to quit from.
    bool startupFinished = false;
    QObject::connect(&app, &App::startupFinished, &qtApp, [&startupFinished] {
        startupFinished = true;
        if (!anyWindowVisible()) {
            std::fprintf(stderr, "quorvel: no window could be shown; quitting\n");
            QCoreApplication::quit();
        }
    });

    // Test hook: QUORVEL_QUIT_AFTER_STARTUP=1 quits as soon as start-up has
    // shown the control window, running the ordinary quit sequence; it exits
    // with 3 when the program ended before start-up got that far.
    // QUORVEL_QUIT_AFTER_MS=N quits N ms after that instead, so documents handed
    // over on the command line have reached the comparison.
    const bool quitAfterStartup = qEnvironmentVariableIntValue("QUORVEL_QUIT_AFTER_STARTUP") == 1;
    const int quitAfterMs = qEnvironmentVariableIntValue("QUORVEL_QUIT_AFTER_MS");
    if (quitAfterStartup)
        QObject::connect(&app, &App::startupFinished, &qtApp, [&qtApp, quitAfterMs] {
            QTimer::singleShot(std::max(0, quitAfterMs), &qtApp, &QCoreApplication::quit);
        });

    // Test hook: QUORVEL_FAIL_AFTER_STARTUP=1 throws from an event handler once
    // start-up is over, as a fault would, so a run can meet the error report window.
    if (qEnvironmentVariableIntValue("QUORVEL_FAIL_AFTER_STARTUP") == 1)
        QObject::connect(&app, &App::startupFinished, &qtApp, [&qtApp] {
            QTimer::singleShot(0, &qtApp, [] { throw clsTracedError("a failure injected for a test run"); });
        });

    QTimer::singleShot(0, &app, [&app, &line] {
        app.Event_Open();
        for (const QString &document : line.documents)
            app.Event_OpenDocument(document);
    });
    const int exitCode = qtApp.exec();
    app.Event_Close();
    AppRoles::removeProgramRoles();
    const int code = quitAfterStartup && !startupFinished ? 3 : exitCode;
    if (modWrittenOffWork::writtenOffThreads() > 0)
        endAroundWrittenOffWork(code);
    return code;
}
