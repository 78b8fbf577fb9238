#include "app/App.h"
#include "app/AppCursors.h"
#include "app/AppEnvironment.h"
#include "app/AppPrefKeys.h"
#include "app/clsShowControlWindowTimer.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4TextHelpers.h"
#include <QDir>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QStandardPaths>
#include <exception>

// A failing step is reported like any escaped exception, and start-up goes on:
// nothing may keep the control window from appearing.
void App::runOpenStep(const char *step, const std::function<void()> &body)
{
    try {
        body();
    } catch (const std::exception &e) {
        Event_UnhandledException("std::exception", QString("App.Event_Open - %1: %2").arg(step, e.what()));
    } catch (...) {
        Event_UnhandledException("unknown", QString("App.Event_Open - %1: an unknown exception").arg(step));
    }
}

void App::Event_Open()
{
    runOpenStep("appearance", [this] { openAppearance(); });
    runOpenStep("decimal separator", [this] { setPlatformDecimalSep(getCurrentLocaleDecimalSep()); });
    runOpenStep("updater folder", [this] { openUpdaterFolder(); });
    modV4Globals::gIsCocoa = true;
    runOpenStep("cursors", [this] { openCursors(); });
    runOpenStep("preferences", [this] { openPreferences(); });
    runOpenStep("debug mode", [this] { openDebugMode(); });
    runOpenStep("application preferences", [this] { restoreAppPrefs(); });
    runOpenStep("page menu shortcuts", [this] { openPageShortcuts(); });
    runOpenStep("splash", [this] { openSplash(); });
    runOpenStep("icons", [this] { mEnv.createIconRenderer(); });

    mOpenDone = true;
    const QStringList early = std::exchange(mEarlyDocuments, {});
    for (const QString &path : early)
        Event_OpenDocument(path);
}

void App::openAppearance()
{
    if (mEnv.systemAppearanceIsDark())
        modV4Globals::gDarkModeOn = true;
}

void App::openUpdaterFolder()
{
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    setPrefFolder(QDir(support).filePath("QRVL4_Updater"));
    // A folder that cannot be made is not reported: the update manager says so
    // when it needs it.
    if (!QDir().mkpath(PrefFolder()))
        modDebug::debug("App.Event_Open - could not create " + PrefFolder());
}

void App::openCursors()
{
    modV4Globals::gCrossCursor = AppCursors::crossCursor();
    modV4Globals::gCropCursor = AppCursors::cropCursor();
}

void App::openPreferences()
{
    // An unreadable or damaged file leaves the store empty (built-in defaults);
    // the store itself reports what it could not read.
    mEnv.createPrefsStore();
}

void App::openDebugMode()
{
    const bool shiftDown = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    const bool on = shiftDown || mDebugRequested;
    modDebug::gDebuggingON = on;
    if (!on)
        return;
    modDebug::makeFileLogger(modDebug::defaultLogFilePath());
    runOpenStep("debug window", [this] { mEnv.showDebugWindow(); });
    modDebug::debugPropVal("DynaPDF Version", mEnv.pdfLibraryVersion());
    modDebug::debug("DISPLAYS:");
    for (qint64 i = 0; i < QGuiApplication::screens().size(); ++i) {
        const QRect area = QGuiApplication::screens().at(i)->availableGeometry();
        modDebug::debug("  DISPLAY " + QString::number(i));
        modDebug::debugPropVal("    AVAIL TOP", qint64(area.top()));
        modDebug::debugPropVal("    AVAIL LEFT", qint64(area.left()));
        modDebug::debugPropVal("    AVAIL HEIGHT", qint64(area.height()));
        modDebug::debugPropVal("    AVAIL WIDTH", qint64(area.width()));
    }
}

void App::restoreAppPrefs()
{
    if (!mEnv.hasPrefsStore())
        return;
    mEnv.createWindowManager();
    mEnv.setWindowsSynched(mEnv.hasPref(AppPrefKeys::kWindowsSynched)
                               && mEnv.getPref(AppPrefKeys::kWindowsSynched).toBool());
    for (const AppPrefKeys::FolderKey &folder : AppPrefKeys::folderKeys()) {
        if (!mEnv.hasPref(folder.key))
            continue;
        // A remembered folder that is gone leaves the global empty; its text
        // stays in the store until a folder is chosen again.
        folder.global() = modV4Globals::getFolderItemFromString(mEnv.getPref(folder.key).toString());
    }
    if (mEnv.hasPref(AppPrefKeys::kMaintainOneViewerWindow))
        modV4Globals::gMaintainOneOpenWindow = mEnv.getPref(AppPrefKeys::kMaintainOneViewerWindow).toBool();
    if (modDebug::gDebuggingON)
        modDebug::debugPropVal("maintainOneViewerWindow", bool(modV4Globals::gMaintainOneOpenWindow));
}

void App::openPageShortcuts()
{
    const struct {
        const char *item;
        QKeySequence keys;
    } shortcuts[] = {
        {"MoveNext", QKeySequence(Qt::Key_PageDown)},
        {"MovePrevious", QKeySequence(Qt::Key_PageUp)},
        {"MoveLast", QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        {"MoveFirst", QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
    };
    for (const auto &s : shortcuts) {
        if (!mEnv.setMenuItemShortcut(s.item, s.keys))
            modDebug::debug(QString("App.Event_Open - no menu item named %1").arg(s.item));
    }
    mEnv.installMainMenuBar();
}

void App::openSplash()
{
    // The about box ends its start-up by arming the start-up timer. When it
    // fails before that, the timer is armed here so the control window comes.
    const auto armTimerIfMissing = [this] {
        if (!mStartupTimer) {
            modDebug::debug("App.Event_Open - the start-up splash did not complete; showing the control window");
            startupComplete();
        }
    };
    try {
        mEnv.aboutBoxDoStartup();
    } catch (...) {
        armTimerIfMissing();
        throw;
    }
    armTimerIfMissing();
}
