/*
 * Holds the application-wide state and services that windows share: the current instance, version
 * text, font names, mouse cursor, floating-window flags and the error path. Windows are reached
 * through roles looked up in modRoles. Startup runs in two steps: startupComplete arms a timer,
 * and its timeout opens the windows, orders them and emits startupFinished. Errors caught on the
 * way go to Event_UnhandledException, so the sequence carries on.
 */
#include "app/App.h"
#include "app/AppBuildMoment.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifStartupWindowsRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "app/clsFileDropTimer.h"
#include "app/clsShowControlWindowTimer.h"
#include "update/window/DiriUpdateWindow.h"
#include "windows/diagnostics/winDebug.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Globals.h"
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>

namespace {
App *gTheApp = nullptr;
}

App::App(QObject *parent) : QObject(parent)
{
    gTheApp = this;
}

App::~App()
{
    setMouseCursor(std::nullopt);
    // A later App may have taken over the pointer; only the current one clears it.
    if (gTheApp == this)
        gTheApp = nullptr;
}

App *App::instance()
{
    return gTheApp;
}

QString App::getShortVersion()
{
    return QString("%1.%2.%3.%4")
        .arg(getMajorVersion())
        .arg(getMinorVersion())
        .arg(getBugVersion())
        .arg(getNonreleaseVersion());
}

QDateTime App::BuildDate()
{
    // The result is in local time, so the same build can show a different hour, or even date, on
    // machines in other time zones.
    return QDateTime::fromSecsSinceEpoch(AppBuildMoment::kSecondsSinceEpoch);
}

QString App::ExecutableFile()
{
    return QCoreApplication::applicationFilePath();
}

// The separator the locale-aware text-to-number conversion expects. Writing 1.0
// and taking its second character fails here: Qt writes it as "1".
QString App::getCurrentLocaleDecimalSep() const
{
    return QLocale().decimalPoint();
}

const QHash<QString, bool> &App::SystemFontNamesDict()
{
    // Built on first use and then kept, so families added later don't appear. A dictionary handed
    // to the setter counts even when empty, as only a null pointer triggers the build.
    if (!mSystemFontNamesDict) {
        auto dict = std::make_unique<QHash<QString, bool>>();
        for (const QString &family : QFontDatabase::families())
            dict->insert(family, true);
        mSystemFontNamesDict = std::move(dict);
    }
    return *mSystemFontNamesDict;
}

void App::setSystemFontNamesDict(const QHash<QString, bool> &dict)
{
    // Replaces the stored object, so references returned earlier by SystemFontNamesDict end here.
    mSystemFontNamesDict = std::make_unique<QHash<QString, bool>>(dict);
}

// Floating windows keep their visibility while a modal dialog is shown; callers
// bracket every modal dialog with false and true all the same.
void App::showHideFloaters(bool /*show*/)
{
}

// Only records the state; it neither shows nor hides a window.
void App::setFloaterShowing(Floater floater, bool showing)
{
    switch (floater) {
    case Floater::ControlWindow:
        mControlWindowShowing = showing;
        break;
    case Floater::AutocheckWindow:
        mAutocheckWindowShowing = showing;
        break;
    }
}

// Keeps at most one entry of its own on Qt's override cursor stack. Setting a wait cursor, then a
// cross, then nullopt runs set, change, restore: one push and one pop.
void App::setMouseCursor(const std::optional<QCursor> &cursor)
{
    if (cursor && mMouseCursor)
        QGuiApplication::changeOverrideCursor(*cursor);
    else if (cursor)
        QGuiApplication::setOverrideCursor(*cursor);
    else if (mMouseCursor)
        QGuiApplication::restoreOverrideCursor();
    mMouseCursor = cursor;
}

void App::startupComplete()
{
    mStartupTimer = std::make_unique<clsShowControlWindowTimer>();
    connect(mStartupTimer.get(), &QTimer::timeout, this, &App::startupTimerAction);
    // The single shot fires from the event loop, after the caller has returned to it.
    mStartupTimer->setInterval(1);
    mStartupTimer->setSingleShot(true);
    mStartupTimer->start();
}

void App::startupTimerAction()
{
    // Each step has its own try block, so a failure in one is reported and the next still runs.
    try {
        modRoles::get<ifControlWindowRole>().showControlWindow();
    } catch (const std::exception &e) {
        Event_UnhandledException("std::exception", QString("showing the control window: ") + e.what());
    }
    try {
        if (modV4Globals::gMaintainOneOpenWindow && modRoles::get<ifWindowRegistryRole>().getViewerWindowCount() <= 0)
            modRoles::get<ifWindowRegistryRole>().makeNewViewerWindow();
    } catch (const std::exception &e) {
        Event_UnhandledException("std::exception", QString("opening a viewer window: ") + e.what());
    }
    try {
        reopenFloatingWindows();
    } catch (const std::exception &e) {
        Event_UnhandledException("std::exception", QString("opening the text differences or Comments window: ") + e.what());
    }
    // The debug window opened before these windows: it would otherwise lie hidden
    // behind them.
    if (winDebug *debug = winDebug::existing()) {
        debug->raise();
        debug->activateWindow();
    }
    // An update window the start-up check opened before these windows would
    // otherwise lie hidden behind them (one it opens later comes in front itself).
    if (DiriUpdateWindow *update = DiriUpdateWindow::existing()) {
        // Raised after the debug window, so it ends up in front when both exist.
        update->raise();
        update->activateWindow();
    }
    emit startupFinished();
}

bool App::Event_UnhandledException(const QString &className, const QString &text)
{
    // Logged first, so the text is kept even if showing the report throws. That second failure is
    // only logged, as reporting it here again could recurse.
    modDebug::debug(QString("App.Event_UnhandledException - %1: %2").arg(className, text));
    try {
        modRoles::get<ifStartupWindowsRole>().showErrorReport(className, text);
    } catch (const std::exception &e) {
        modDebug::debug(QString("App.Event_UnhandledException - the error report failed: ") + e.what());
    }
    return true;
}

clsFileDropTimer &App::dropTimer()
{
    return mDropTimer ? *mDropTimer : modSingletonInstances::theFileDropTimer();
}
