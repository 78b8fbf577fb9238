#include "app/App.h"
#include "app/AppEnvironment.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Globals.h"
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
        body();
        return true;
    } catch (const std::exception &e) {
        Event_UnhandledException("std::exception", QString("App.Event_Close - %1: %2").arg(step, e.what()));
        return false;
    }
}

void App::Event_Close()
{
    runQuitStep("cancelling the all-pages check", [this] {
        // cancelAutoCheck clears the flag before it returns; the bound only
        // guards against a check that keeps restarting itself.
        for (int round = 0; round < 1000 && mEnv.autocheckInProgress(); ++round) {
            IsQuiting = true;
            mEnv.cancelAutoCheck(true);
            YieldToNextThread();
        }
    });
    // Workers read the parameter records and documents whose owners write
    // their keys below; they stop before anything is torn down.
    runQuitStep("stopping the workers", [this] { mEnv.cancelAndJoinWorkers(); });

    if (!mEnv.hasPrefsStore())
        return;
    runQuitStep("storing windowsSynched", [this] { mEnv.putPref("windowsSynched", mEnv.windowsSynched()); });
    runQuitStep("coordinator preferences", [this] { mEnv.coordinatorSavePrefs(); });
    runQuitStep("update manager preferences", [this] { mEnv.updateManagerSavePrefs(); });
    runQuitStep("application preferences", [this] { saveAppPrefs(); });
    runQuitStep("writing the preferences file", [this] {
        if (!mEnv.savePrefsOK())
            mEnv.errorAlert("Oops", "Could not save application preferences");
    });
}

void App::Event_Activate()
{
    if (mControlWindowShowing)
        mEnv.showControlWindow();
    if (mAutocheckWindowShowing)
        mEnv.showAutoCheckWindow();
}

// On Linux a hidden floating window has no Dock icon to come back through:
// the floaters hide only while a document window stays on screen to click.
void App::Event_Deactivate()
{
    if (!mEnv.anyDocumentWindowVisible())
        return;
    if (mControlWindowShowing)
        mEnv.hideControlWindow();
    if (mAutocheckWindowShowing)
        mEnv.hideAutoCheckWindow();
}

void App::Event_AppearanceChanged()
{
    const bool dark = mEnv.systemAppearanceIsDark();
    if (dark == modV4Globals::gDarkModeOn)
        return;
    modV4Globals::gDarkModeOn = dark;
    mEnv.notifyDarkModeResponders();
}
