#include "app/App.h"
#include "app/AppPrefStore.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifFloatingWindowsRole.h"
#include "foundation/roles/ifUpdateRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Globals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <exception>

// The application never refuses to quit.
bool App::Event_CancelClose()
{
    return false;
}

// A failing step is logged and reported, and the quit goes on: one failing
// owner must not cost the user every other preference of the run.
bool App::runQuitStep(const char *step, const std::function<void()> &body)
{
    try {
        QElapsedTimer took;
        took.start();
        body();
        // Where a slow quit spends its time, in the log of a debug run.
        if (modDebug::gDebuggingON)
            modDebug::debug(QStringLiteral("App.Event_Close - %1: %2 ms").arg(QLatin1String(step)).arg(took.elapsed()));
        return true;
    } catch (const std::exception &e) {
        Event_UnhandledException("std::exception", QString("App.Event_Close - %1: %2").arg(step, e.what()));
        return false;
    }
}

// The quit sequence (Event_Close) runs once the event loop has ended, as for File > Quit.
void App::quitApplication()
{
    if (Event_CancelClose())
        return;
    QCoreApplication::exit(0);
}

void App::Event_Close()
{
    runQuitStep("cancelling the all-pages check", [this] {
        // cancelAutoCheck clears the flag before it returns; the bound only
        // guards against a check that keeps restarting itself.
        const auto manager = modSingletonInstances::thePDFManager();
        for (int round = 0; round < 1000 && manager && manager->AutocheckInProgress(); ++round) {
            mIsQuiting = true;
            manager->cancelAutoCheck(true);
            YieldToNextThread();
        }
    });
    // Workers read the parameter records and documents whose owners write
    // their keys below; they stop before anything is torn down.
    runQuitStep("stopping the workers", [] {
        if (const auto manager = modSingletonInstances::thePDFManager())
            manager->cancelAndJoinWorkers();
    });

    // It stores its own keys as it closes, before the file is written below.
    runQuitStep("closing the control window", [] { modRoles::get<ifControlWindowRole>().closeControlWindow(); });
    if (!AppPrefStore::exists())
        return;
    runQuitStep("storing windowsSynched",
                [] { AppPrefStore::put("windowsSynched", modRoles::get<ifWindowRegistryRole>().windowsSynched()); });
    runQuitStep("coordinator preferences", [] {
        if (const auto manager = modSingletonInstances::thePDFManager())
            manager->savePrefs();
    });
    runQuitStep("update manager preferences", [] { modRoles::get<ifUpdateRole>().savePrefs(); });
    runQuitStep("application preferences", [this] { saveAppPrefs(); });
    // The store tells the user of a failed write, once for the run.
    runQuitStep("writing the preferences file", [] { AppPrefStore::saveOK(); });
}

void App::Event_Activate()
{
    if (mControlWindowShowing)
        modRoles::get<ifControlWindowRole>().showControlWindow();
    if (mAutocheckWindowShowing)
        modRoles::get<ifFloatingWindowsRole>().showAutoCheckWindow(ifFloatingWindowsRole::Show::Again);
}

// The floaters stay on screen while another program is in front, as Linux
// desktops keep a program's tool windows: a file is dragged from a file
// manager onto the control window, and a hidden floater would have no Dock
// icon to come back through.
void App::Event_Deactivate()
{
}

void App::Event_AppearanceChanged()
{
    const bool dark = modV4Globals::isSystemDarkMode();
    if (dark == modV4Globals::gDarkModeOn)
        return;
    modV4Globals::gDarkModeOn = dark;
    modV4Globals::notifyDarkModeResponders();
}
