#include "app/StartupSeams.h"
#include "app/App.h"
#include "app/workaroundWindow.h"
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

// Stands in for the control window so the program visibly starts; closing it
// ends the program, as closing the last window will.
class PlaceholderControlWindow final : public workaroundWindow {
public:
    PlaceholderControlWindow()
    {
        setObjectName("winController");
        setWindowTitle("Quorvel");
        auto *label = new QLabel(QString("Quorvel %1").arg(App::getShortVersion()), this);
        label->setAlignment(Qt::AlignCenter);
        label->setMargin(24);
        setCentralWidget(label);
        resize(320, 160);
    }

protected:
    void Event_close() override
    {
        if (App *app = App::instance())
            app->mControlWindowShowing = false;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

std::unique_ptr<PlaceholderControlWindow> &placeholder()
{
    static std::unique_ptr<PlaceholderControlWindow> window;
    return window;
}

bool waitsAreSkipped()
{
    return qEnvironmentVariableIntValue("QUORVEL_TEST") == 1 || QGuiApplication::platformName() == "offscreen";
}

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
    window->raise();
    if (App *app = App::instance())
        app->mControlWindowShowing = true;
}

void hideControlWindow()
{
    if (placeholder())
        placeholder()->hide();
}

void loadPDF1(const std::optional<QString> &path)
{
    notYet("loadPDF1 " + path.value_or("(none)"));
}

void loadPDF2(const std::optional<QString> &path)
{
    notYet("loadPDF2 " + path.value_or("(none)"));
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
        layout->addWidget(new QLabel(QString("Quorvel %1").arg(App::getShortVersion()), &splash));
        QTimer::singleShot(2500, &splash, &QDialog::accept);
        if (app)
            app->showHideFloaters(false);
        splash.exec();
        if (app)
            app->showHideFloaters(true);
    }
    checkForUpdatesIfNecessary();
    if (app)
        app->startupComplete();
}

void showErrorReport(const QString &className, const QString &text)
{
    notYet("error report window for " + className + ": " + text);
}

void createIconRenderer() {}

void releaseSeamWindows()
{
    placeholder().reset();
}

}  // namespace StartupSeams
