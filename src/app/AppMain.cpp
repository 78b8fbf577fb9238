#include "app/AppMain.h"
#include "app/App.h"
#include "app/AppEnvironment.h"
#include "app/LiveAppEnvironment.h"
#include "app/QuorvelApplication.h"
#include "app/StartupSeams.h"
#include "foundation/modV4Globals.h"
#include "kernels/loader/KernelPlugins.h"
#include <QApplication>
#include <QFileInfo>
#include <QWidget>
#include <QTimer>
#include <cstdio>

namespace {

struct CommandLine {
    bool debug = false;
    QStringList documents;
};

// Documents are the arguments that are not options; after "--" every argument
// is a document, so a file whose name starts with "-" can be opened too.
CommandLine readCommandLine(const QStringList &arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const QString &arg : arguments.mid(1)) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--debug") {
            line.debug = true;
        } else if (!optionsEnded && arg.startsWith('-')) {
            std::fprintf(stderr, "quorvel: unknown option %s ignored\n", qUtf8Printable(arg));
        } else {
            line.documents.append(QFileInfo(arg).absoluteFilePath());
        }
    }
    return line;
}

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

}  // namespace

int quorvelMain(int argc, char **argv)
{
    if (!hasDisplay()) {
        std::fprintf(stderr, "quorvel: no display found (DISPLAY is not set). Start it in a desktop session, "
                             "under xvfb-run, or with QT_QPA_PLATFORM=offscreen.\n");
        return 2;
    }
    QuorvelApplication qtApp(argc, argv);
    QCoreApplication::setOrganizationName("Varnholt Systems");
    QCoreApplication::setApplicationName("Quorvel");
    QCoreApplication::setApplicationVersion(App::getShortVersion());

    AppEnvironment &env = liveAppEnvironment();
    // The comparison kernels are the program's core: without them it stops
    // and says which library is missing.
    const QString kernelProblem = kernels::KernelPlugins::shared().load(QCoreApplication::applicationDirPath());
    if (!kernelProblem.isEmpty()) {
        std::fprintf(stderr, "quorvel: %s\n", qUtf8Printable(kernelProblem));
        modV4Globals::doErrorAlert("Oops", kernelProblem, nullptr, true);
        return 1;
    }
    env.registerDocumentTypes();
    App app(env);
    env.installMainMenuBar();
    app.bindMenuCommands();

    const CommandLine line = readCommandLine(QCoreApplication::arguments());
    app.setDebugRequested(line.debug || qEnvironmentVariableIntValue("QUORVEL_DEBUG") == 1);

    // The splash may be the only window for a moment; closing it must not end
    // the program before the control window is up.
    bool startupFinished = false;
    qtApp.setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &App::startupFinished, &qtApp, [&qtApp, &startupFinished] {
        startupFinished = true;
        qtApp.setQuitOnLastWindowClosed(true);
        if (!anyWindowVisible()) {
            std::fprintf(stderr, "quorvel: no window could be shown; quitting\n");
            QCoreApplication::quit();
        }
    });

    // Test hook: QUORVEL_QUIT_AFTER_STARTUP=1 quits as soon as start-up has
    // shown the control window, running the ordinary quit sequence; it exits
    // with 3 when the program ended before start-up got that far.
    const bool quitAfterStartup = qEnvironmentVariableIntValue("QUORVEL_QUIT_AFTER_STARTUP") == 1;
    if (quitAfterStartup)
        QObject::connect(&app, &App::startupFinished, &qtApp, &QCoreApplication::quit, Qt::QueuedConnection);

    QTimer::singleShot(0, &app, [&app, &line] {
        app.Event_Open();
        for (const QString &document : line.documents)
            app.Event_OpenDocument(document);
    });
    const int exitCode = qtApp.exec();
    app.Event_Close();
    StartupSeams::releaseSeamWindows();
    if (quitAfterStartup && !startupFinished)
        return 3;
    return exitCode;
}
