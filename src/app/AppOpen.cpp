#include "app/App.h"
#include "app/AppCursors.h"
#include "app/AppIcons.h"
#include "app/AppPrefStore.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifMenuRole.h"
#include "foundation/roles/ifStartupWindowsRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "foundation/tqXMLPrefs.h"
#include "platform/pdflib/PdfMessages.h"
#include <QAction>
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
    // Told only now, so that a debug run's log holds it.
    runOpenStep("preferences findings", [] {
        if (modV4Globals::gThePrefs)
            modV4Globals::gThePrefs->tellWhatWasFound();
    });
    runOpenStep("application preferences", [this] { restoreAppPrefs(); });
    runOpenStep("page menu shortcuts", [this] { openPageShortcuts(); });
    runOpenStep("splash", [this] { openSplash(); });
    runOpenStep("icons", [] { AppIcons::createIconRenderer(); });

    mOpenDone = true;
    const QStringList early = std::exchange(mEarlyDocuments, {});
    for (const QString &path : early)
        Event_OpenDocument(path);
}

void App::openAppearance()
{
    if (modV4Globals::isSystemDarkMode())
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
    // An unreadable or damaged file leaves the store empty (built-in defaults) or
    // with the older copy's values; the store reports what it found once the log is
    // set up.
    modV4Globals::gThePrefs.reset();
    modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(false);
}

void App::openDebugMode()
{
    const bool shiftDown = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    const bool on = shiftDown || mDebugRequested;
    modDebug::gDebuggingON = on;
    if (!on)
        return;
    modDebug::makeFileLogger(modDebug::defaultLogFilePath());
    runOpenStep("debug window", [] { modRoles::get<ifStartupWindowsRole>().showDebugWindow(); });
    modDebug::debugPropVal("DynaPDF Version", QString::fromStdString(pdflib::libraryVersion()));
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
    if (!AppPrefStore::exists())
        return;
    ifWindowRegistryRole &registry = modRoles::get<ifWindowRegistryRole>();
    registry.createWindowManager();
    registry.setWindowsSynched(AppPrefStore::has(AppPrefKeys::kWindowsSynched)
                               && AppPrefStore::get(AppPrefKeys::kWindowsSynched).toBool());
    for (const AppPrefKeys::FolderKey &folder : AppPrefKeys::folderKeys()) {
        if (!AppPrefStore::has(folder.key))
            continue;
        // A remembered folder that is gone leaves the global empty; its text
        // stays in the store until a folder is chosen again.
        folder.global() = modV4Globals::getFolderItemFromString(AppPrefStore::get(folder.key).toString());
    }
    if (AppPrefStore::has(AppPrefKeys::kMaintainOneViewerWindow))
        modV4Globals::gMaintainOneOpenWindow = AppPrefStore::get(AppPrefKeys::kMaintainOneViewerWindow).toBool();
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
    ifMenuRole &menus = modRoles::get<ifMenuRole>();
    for (const auto &s : shortcuts) {
        if (QAction *item = menus.menuItemNamed(s.item))
            item->setShortcut(s.keys);
        else
            modDebug::debug(QString("App.Event_Open - no menu item named %1").arg(s.item));
    }
    menus.installMainMenuBar();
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
        modRoles::get<ifStartupWindowsRole>().aboutBoxDoStartup();
    } catch (...) {
        armTimerIfMissing();
        throw;
    }
    armTimerIfMissing();
}
