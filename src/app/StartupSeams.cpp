/*
 * Gives the application shell plain functions to call during start-up, running and shut-down. The
 * control window is a placeholder made on first showing, document loading goes to the comparison
 * coordinator, and aboutBoxDoStartup runs the splash and then reports to App. Many of the others
 * do nothing, or log the call and return a neutral value such as 0 or false. State is kept in two
 * process-wide variables, the window pointer and the synched flag.
 */
#include "app/StartupSeams.h"
#include "app/App.h"
#include "app/AppCoordinator.h"
#include "app/PlaceholderControlWindow.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "app/workaroundWindow.h"
#include "controls/clsIconRenderManager.h"
#include "foundation/modDebug.h"
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <memory>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void notYet(const QString &what)
{
    modDebug::debug("StartupSeams - not built yet: " + what);
}

// Returns the owning pointer by reference, so showControlWindow can fill it and releaseSeamWindows
// can empty it; it may be null.
std::unique_ptr<PlaceholderControlWindow> &placeholder()
{
    static std::unique_ptr<PlaceholderControlWindow> window;
    return window;
}

bool waitsAreSkipped()
{
    return qEnvironmentVariableIntValue("QUORVEL_TEST") == 1 || QGuiApplication::platformName() == "offscreen";
}

// Starts false and changes only through setWindowsSynched.
bool gWindowsSynched = false;

}  // namespace

namespace StartupSeams {

void registerDocumentTypes() {}

void installMainMenuBar() {}

QAction *menuItemNamed(const QString & /*itemName*/)
{
    return nullptr;
}

bool doMenuCommand(const QString &itemName)
{
    notYet("menu command " + itemName);
    return false;
}

void showControlWindow()
{
    auto &window = placeholder();
    if (!window)
        window = std::make_unique<PlaceholderControlWindow>();  // freed by releaseSeamWindows
    window->show();
    // Showing a window that is already visible does not bring it to the front, so it is raised as
    // well.
    window->raise();
    if (App *app = App::instance())
        app->mControlWindowShowing = true;
}

void hideControlWindow()
{
    // Tests the pointer first, so hiding never creates the window.
    if (placeholder())
        placeholder()->hide();
}

// The control window's part of loading is still to come (its path labels and
// controls); the coordinator's part is real: the document is opened, checked and
// compared, and a running all-pages check is cancelled.
void loadPDF1(const std::optional<QString> &path)
{
    const auto manager = AppCoordinator::coordinator();
    if (!manager)
        return;
    // With no path, no document is set by this call, yet the check is still cancelled below.
    if (path)
        manager->setPDF1(*path);
    manager->cancelAutoCheck(true);
}

void loadPDF2(const std::optional<QString> &path)
{
    const auto manager = AppCoordinator::coordinator();
    if (!manager)
        return;
    if (path)
        manager->setPDF2(*path);
    manager->cancelAutoCheck(true);
}

void showAutoCheckWindow() {}

void hideAutoCheckWindow() {}

qint64 askWhich()
{
    notYet("the \"Which PDF ?\" question");
    return 0;
}

void settingsLoadFromFile(const QString &path)
{
    notYet("settingsLoadFromFile " + path);
}

void createWindowManager() {}

bool windowsSynched()
{
    return gWindowsSynched;
}

void setWindowsSynched(bool synched)
{
    gWindowsSynched = synched;
}

qint64 viewerWindowCount()
{
    return 0;
}

void makeNewViewerWindow()
{
    notYet("makeNewViewerWindow");
}

void updateManagerSavePrefs() {}

void checkForUpdatesIfNecessary() {}

void showDebugWindow() {}

void aboutBoxDoStartup()
{
    App *app = App::instance();
    if (!waitsAreSkipped()) {
        // The splash closes itself after 2500 ms; test runs skip the wait.
        QDialog splash;
        splash.setWindowTitle("Welcome to Quorvel 4");
        auto *layout = new QVBoxLayout(&splash);
        // The label and the layout are children of the splash on the stack and are deleted with it
        // when the block ends.
        layout->addWidget(new QLabel(QString("Quorvel %1").arg(App::getShortVersion()), &splash));
        QTimer::singleShot(2500, &splash, &QDialog::accept);
        if (app)
            app->showHideFloaters(false);
        splash.exec();
        if (app)
            app->showHideFloaters(true);
    }
    checkForUpdatesIfNecessary();
    // App is tested at each use, so the sequence also runs without one; startupComplete comes
    // last, after the splash has closed and the update check has returned.
    if (app)
        app->startupComplete();
}

void showErrorReport(const QString &className, const QString &text)
{
    notYet("error report window for " + className + ": " + text);
}

void createIconRenderer() { modSingletonInstances::theIconRenderer(); }

void releaseSeamWindows()
{
    // Destroys the window now, because static destruction would come too late for a widget, after
    // the application object is gone. It does nothing if no window was made, and a later
    // showControlWindow would make a new one.
    placeholder().reset();
}

}  // namespace StartupSeams
